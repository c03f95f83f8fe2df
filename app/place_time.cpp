#include "app/place_time.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace celestra::app {

int MeanTimeSeconds(double degreesEast) {
  // 15 degrees an hour: 4 minutes of time a degree.
  return static_cast<int>(std::lround(degreesEast * 4)) * 60;
}

bool WellDocumentedBefore1970(const std::string& countryCode) {
  static constexpr const char* kCountries[] = {"AT", "AU", "BE", "CA", "CH", "DE", "DK",
                                               "ES", "FI", "FR", "GB", "IE", "IS", "IT",
                                               "LU", "NL", "NO", "NZ", "PT", "SE", "US"};
  for (const char* code : kCountries)
    if (countryCode == code) return true;
  return false;
}

LocalTimeZone ResolvePlaceTime(const std::string& name, const CivilDate& date, int minutes,
                               int meanTimeSeconds) {
  LocalTimeZone zone = ResolveLocalTime(name, date, minutes);
  const auto meanTime = FirstMeanTimePeriod(name);
  if (!meanTime) return zone;
  // Where the calendar then kept the other side of the date line (Russian Alaska before 1867),
  // the zone's mean time is a day from the longitude's: the place's mean time keeps its day.
  constexpr long long kDay = 86400;
  meanTimeSeconds += static_cast<int>(
      kDay * std::llround(static_cast<double>(meanTime->seconds - meanTimeSeconds) / kDay));
  const long long local = ClockSeconds(date, minutes);
  // Every reading of the local time that falls in the period it was read by, earliest first.
  std::vector<ZoneOffset> readings;
  if (local - meanTimeSeconds < meanTime->end)
    readings.push_back({meanTimeSeconds, false, "LMT", true});
  const bool twice = zone.kind == LocalTimeZone::Kind::kAmbiguous;
  if (zone.kind != LocalTimeZone::Kind::kSkipped) {
    for (const ZoneOffset* offset : {&zone.earlier, twice ? &zone.later : nullptr})
      if (offset != nullptr && local - offset->seconds >= meanTime->end)
        readings.push_back(*offset);
  }
  std::stable_sort(readings.begin(), readings.end(),
                   [](const ZoneOffset& a, const ZoneOffset& b) { return a.seconds > b.seconds; });
  LocalTimeZone result;
  if (readings.size() == 1) {
    result.earlier = result.later = readings.front();
    return result;
  }
  if (readings.size() > 1) {
    result.kind = LocalTimeZone::Kind::kAmbiguous;
    result.earlier = readings.front();
    result.later = readings.back();
    return result;
  }
  // No reading: a gap. Either one of the zone's own later changes, or the step from the
  // place's mean time to the zone's first offset.
  const bool fromMeanTime =
      zone.earlier.abbreviation == "LMT" && zone.earlier.seconds == meanTime->seconds;
  if (zone.kind == LocalTimeZone::Kind::kSkipped && !fromMeanTime) return zone;
  result.kind = LocalTimeZone::Kind::kSkipped;
  result.earlier = {meanTimeSeconds, false, "LMT", true};
  result.later = meanTime->next;
  return result;
}

}  // namespace celestra::app
