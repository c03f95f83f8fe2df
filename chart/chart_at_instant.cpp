/*
 * Turns an instant, given as a Julian Day of universal time, into a computed chart at a place, and
 * does the same for a typed birth. BirthAt rebuilds what would have been typed for the instant and
 * ChartAt passes it to ComputeChart; BodyLongitudeAt takes the same path in the single-body mode.
 * ComputeChart adds the 12 hours of a PM time, so UniversalHours must reach it without them.
 */
#include "chart/chart_at_instant.hpp"

#include <cmath>
#include <cstdio>

#include "chart/birth_data.hpp"
#include "chart/compute_chart.hpp"
#include "engine/calendar.hpp"
#include "engine/chart_point.hpp"
#include "engine/time_scales.hpp"

namespace celestra::chart {

ChartPlace PlaceOf(const BirthData& birth) {
  return ChartPlace{birth.LongitudeEntered, birth.LatitudeEntered, birth.ZoneEntered};
}

// Holds for a computed chart; before ComputeChart the hours of a PM time still lack their 12.
double ChartInstant(const ChartData& chart) {
  return chart.JulianDay + static_cast<double>(chart.birth.UniversalHours) / 24.0;
}

BirthData BirthAt(const BirthData& named, double utcJulianDay, const ChartPlace& place) {
  const double zoneHours = DmsToDecimal(place.zoneEntered);
  const double local = utcJulianDay - zoneHours / 24.0;
  // Rounding before the split lets 23:59:40 carry into 00:00 of the next day. The 0.5 moves the
  // day's start from noon, where a Julian Day begins, to midnight.
  const long long minutes = std::llround((local + 0.5) * 1440.0);
  // Integer division rounds toward zero, so negative minutes are floored by hand: -1 gives day -1
  // and minute 1439.
  const long long dayNumber = minutes >= 0 ? minutes / 1440 : -((-minutes + 1439) / 1440);
  const long long minuteOfDay = minutes - dayNumber * 1440;
  const engine::CalendarDate date =
      engine::CalendarFromJulianDay(static_cast<double>(dayNumber) - 0.5);

  BirthData birth;
  birth.FirstName = named.FirstName;
  birth.LastName = named.LastName;
  birth.Sex = named.Sex;
  birth.Remarks = named.Remarks;
  char text[40];
  std::snprintf(text, sizeof text, "%02d.%02d.%04d", static_cast<int>(date.month),
                static_cast<int>(date.day), static_cast<int>(date.year));
  StoreDate(birth, text, static_cast<float>(date.month), date.day, static_cast<float>(date.year),
            0);
  const int hour = static_cast<int>(minuteOfDay / 60);
  const int minute = static_cast<int>(minuteOfDay % 60);
  const bool pm = hour >= 12;
  // Hours 0 and 12 are both typed as 12; ConvertBirthData takes that 12 off again.
  const int clockHour = hour % 12 == 0 ? 12 : hour % 12;
  birth.TimeEntered = static_cast<float>(clockHour) + static_cast<float>(minute) / 100.0f;
  birth.AmPm = pm ? "PM" : "AM";
  birth.ZoneEntered = place.zoneEntered;
  birth.LongitudeEntered = place.longitudeEntered;
  birth.LatitudeEntered = place.latitudeEntered;
  ConvertBirthData(birth, false);
  const double midnight = engine::JulianDayOfDate(date.year, date.month, date.day);
  // Replaces the minute-rounded hours of ConvertBirthData with exact ones, counted from midnight
  // of the local date. Noon UTC in a zone 5 hours east is 5 PM, stored as 12 - 12 = 0.
  birth.UniversalHours = static_cast<float>((utcJulianDay - midnight) * 24.0 - (pm ? 12.0 : 0.0));
  return birth;
}

ChartData ChartAt(const BirthData& named, double utcJulianDay, const ChartPlace& place,
                  const shell::Settings& settings, const ChartChoices& choices) {
  ChartData chart;
  chart.birth = BirthAt(named, utcJulianDay, place);
  chart.PointCount = settings.pointCountDefault;
  chart.FreshChartFlag = 1;
  ComputeChart(chart, settings, choices);
  return chart;
}

ChartData ChartOfBirth(const BirthData& birth, const shell::Settings& settings,
                       const ChartChoices& choices) {
  ChartData chart;
  chart.birth = birth;
  // Derives the hours from the typed time again, so a birth whose hours already hold the PM 12
  // does not get it twice.
  ConvertBirthData(chart.birth, false);
  chart.PointCount = settings.pointCountDefault;
  chart.FreshChartFlag = 1;
  ComputeChart(chart, settings, choices);
  return chart;
}

}  // namespace celestra::chart

namespace celestra::chart {

double BodyLongitudeAt(double utcJulianDay, const ChartPlace& place,
                       const shell::Settings& settings, const ChartChoices& choices, int body) {
  ChartData chart;
  chart.birth = BirthAt(BirthData{}, utcJulianDay, place);
  chart.TransitStartMode = 1;
  // The single-planet calculation refreshes the Sun with any planet.
  chart.BodyIndex = body == 1 ? 3 : body;
  ComputeChart(chart, settings, choices);
  return body == 1 ? std::fabs(chart.EngineLongitude[engine::kSun])
                   : chart.Position[static_cast<std::size_t>(body)];
}

}  // namespace celestra::chart
