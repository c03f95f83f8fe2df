/*
 * Finds the first moment after a date when the Sun or Moon is back at its natal longitude and
 * casts the chart of that moment for the birth place or another. RunReturnCommand reads the
 * options and the place they give, then the natal chart, which fills in what the place lacks. The
 * zone of a --place is settled last, because its offset depends on the moment found. NaN marks a
 * longitude or zone that was not given, since 0 is a valid value for both.
 */
#include "app/return_command.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "app/command_line.hpp"
#include "app/derived_chart.hpp"
#include "app/exit_status.hpp"
#include "app/time_zone.hpp"
#include "base/failure.hpp"
#include "chart/birth_data.hpp"
#include "chart/chart_at_instant.hpp"
#include "chart/format_position.hpp"
#include "engine/calendar.hpp"
#include "engine/crossing.hpp"
#include "platform/cp437.hpp"
#include "platform/standard_streams.hpp"
#include "shell/console.hpp"
#include "shell/failure_handler.hpp"
#include "shell/format.hpp"

namespace celestra::app {
namespace {

constexpr const char* kCommand = "celestra return";

// The offset of zone `name` at a universal instant, as a typed zone HH.MM west positive: the
// local time is found by applying the offset twice, which settles it outside the hour of a
// change.
float ZoneEnteredAt(const std::string& name, double julianDay) {
  // The first pass takes the universal time for local time. For a zone five hours west it yields
  // -18000, and the second pass looks the offset up again at the clock time five hours earlier,
  // which matters when a change lies between the two.
  int seconds = 0;
  for (int pass = 0; pass < 2; ++pass) {
    const double local = julianDay + seconds / 86400.0;
    // Julian days begin at noon, so midnight falls on a half: a local 2451545.25 gives
    // floor(2451545.75) - 0.5 = 2451544.5, and the remaining 0.75 day is minute 1080, or 18:00.
    const double midnight = std::floor(local + 0.5) - 0.5;
    const engine::CalendarDate date = engine::CalendarFromJulianDay(midnight);
    const int minutes = std::clamp(static_cast<int>((local - midnight) * 1440.0), 0, 1439);
    // `earlier` is used whatever the kind of local time, so an hour that occurs twice is read by
    // the first of its two offsets.
    seconds = ResolveLocalTime(name,
                               CivilDate{static_cast<int>(date.year), static_cast<int>(date.month),
                                         static_cast<int>(date.day)},
                               minutes)
                  .earlier.seconds;
  }
  double value = 0;
  // Writing the offset as a typed zone and reading it back gives the number --zone would take,
  // with west positive: -18000 seconds becomes 5.
  shell::ParseNumber(TypedZone(seconds), value);
  return static_cast<float>(value);
}

// The place of the return: the birth place, or --long and --lat (with --zone, else the birth
// zone), or --place with its own zone at the moment of the return.
struct ReturnPlace {
  chart::ChartPlace place;
  std::string zoneName;  // the zone of --place
  std::string title;     // the place chosen by name
};

// The place the options give with a record number; its zone and coordinates are the birth's
// where they are not given.
std::optional<ReturnPlace> ReturnPlaceFrom(const ParsedArguments& parsed, bool byRecord) {
  // Without a record number these options give no separate place of return, and the caller keeps
  // the place of the birth.
  if (!byRecord) return std::nullopt;
  ReturnPlace out;
  out.place.zoneEntered = std::nanf("");  // the birth zone unless given
  if (parsed.Has("--place")) {
    for (const char* option : {"--long", "--lat", "--zone"})
      if (parsed.Has(option)) throw UsageError{std::string(option) + " does not go with --place"};
    const Place place = ChoosePlace(parsed);
    // The entered coordinates are in the typed form that DmsToDecimal reads, not in decimal
    // degrees, so the gazetteer's values are first written in that form and then parsed.
    double value = 0;
    shell::ParseNumber(TypedLongitude(place.longitude), value);
    out.place.longitudeEntered = static_cast<float>(value);
    shell::ParseNumber(TypedLatitude(place.latitude), value);
    out.place.latitudeEntered = static_cast<float>(value);
    // Only the zone's name can be kept here; its offset waits for the moment of the return.
    out.zoneName = place.zone;
    out.title = PlaceTitle(place);
    return out;
  }
  if (parsed.Has("--pick")) throw UsageError{"--pick needs --place"};
  if (parsed.Has("--long") != parsed.Has("--lat"))
    throw UsageError{parsed.Has("--long") ? "--long needs --lat" : "--lat needs --long"};
  if (!parsed.Has("--long") && !parsed.Has("--zone")) return std::nullopt;
  // Marking the longitude is enough for both coordinates, since the check above lets them come
  // only as a pair. It stays NaN when --zone is given alone, and the birth coordinates are then
  // used.
  out.place.longitudeEntered = std::nanf("");
  if (parsed.Has("--long")) {
    out.place.longitudeEntered = NumberArgument(parsed, "--long");
    out.place.latitudeEntered = NumberArgument(parsed, "--lat");
    if (std::fabs(chart::DmsToDecimal(out.place.longitudeEntered)) > 180)
      throw UsageError{"bad value for --long: '" + parsed.values.at("--long") +
                       "' (expected -180.00 to 180.00)"};
    if (std::fabs(chart::DmsToDecimal(out.place.latitudeEntered)) > 90)
      throw UsageError{"bad value for --lat: '" + parsed.values.at("--lat") +
                       "' (expected -90.00 to 90.00)"};
  }
  if (parsed.Has("--zone")) out.place.zoneEntered = NumberArgument(parsed, "--zone");
  return out;
}

}  // namespace

int RunReturnCommand(const std::vector<std::string>& args, const std::string&) {
  DerivedOptions options;
  std::string positional;
  int body = 1;
  double after = 0;
  try {
    options = ParseDerivedOptions(args, {"--after"}, {"--solar", "--lunar"}, true);
    const auto& parsed = options.parsed;
    if (parsed.positional.size() > 1)
      throw UsageError{"unexpected argument '" + parsed.positional[1] + "'"};
    if (!parsed.positional.empty()) positional = parsed.positional[0];
    // Equal flags mean both or neither, so one comparison catches the two mistakes and the message
    // tells them apart.
    if (parsed.Flag("--solar") == parsed.Flag("--lunar"))
      throw UsageError{parsed.Flag("--solar") ? "--solar and --lunar exclude each other"
                                              : "missing --solar or --lunar"};
    // The number serves as the index into Position, as the body to search for and as the choice of
    // step and span.
    body = parsed.Flag("--solar") ? 1 : 2;
    if (!parsed.Has("--after")) throw UsageError{"missing --after YYYY-MM-DD"};
    after = IsoDateArgument("--after", parsed.values.at("--after"));
  } catch (const UsageError& error) {
    return ReportUsageError("return", error.message);
  }
  std::optional<ReturnPlace> given;
  try {
    given = ReturnPlaceFrom(options.parsed, !positional.empty());
  } catch (const UsageError& error) {
    return ReportUsageError("return", error.message);
  } catch (const DataError& error) {
    platform::StandardError() << kCommand << ": " << error.message << "\n";
    return kExitMissingData;
  }
  NatalChart natal;
  if (const int status = ReadNatalChart(kCommand, positional, options,
                                        {"--place", "--pick", "--long", "--lat", "--zone"}, natal))
    return status;
  ReturnPlace where{chart::PlaceOf(natal.chart.birth), "", ""};
  if (given) {
    const chart::ChartPlace birthPlace = where.place;
    where = *given;
    if (std::isnan(where.place.longitudeEntered)) {
      where.place.longitudeEntered = birthPlace.longitudeEntered;
      where.place.latitudeEntered = birthPlace.latitudeEntered;
    }
    // For a --place this is a provisional value during the search, replaced once the moment is
    // known.
    if (std::isnan(where.place.zoneEntered)) where.place.zoneEntered = birthPlace.zoneEntered;
  }

  const double natalLongitude = natal.chart.Position[static_cast<std::size_t>(body)];
  chart::ChartData returned;
  double moment = 0;
  try {
    // The search uses the same place, settings and choices as the final chart, so the chart shows
    // the body where the search found it.
    auto longitude = [&](double t) {
      return chart::BodyLongitudeAt(t, where.place, options.settings, options.choices, body);
    };
    // Both move forward at less than 1.02 (Sun) and 15.4 (Moon) degrees a day: a step of a day
    // or a quarter day moves far less than 90 degrees, so no return falls between two steps.
    const double step = body == 1 ? 1.0 : 0.25;
    // The span must exceed a full circuit, because the date may fall just after a return: the Sun
    // needs about 365.25 days and the Moon about 27.3.
    const double span = body == 1 ? 380.0 : 32.0;
    const auto found =
        engine::FirstCrossing(longitude, natalLongitude, after, after + span, step, 1e-7);
    if (!found) {
      platform::StandardError() << kCommand << ": no return found within " << span << " days after "
                                << options.parsed.values.at("--after") << "\n";
      return kExitCalculationFailure;
    }
    // Rounding to a whole second makes the chart that of the instant printed by IsoSecond.
    moment = std::round(*found * 86400.0) / 86400.0;
    if (!where.zoneName.empty()) {
      // An unreadable time zone is missing data, not a failed calculation, so it is caught here
      // and gets its own exit status.
      try {
        where.place.zoneEntered = ZoneEnteredAt(where.zoneName, moment);
      } catch (const std::exception& error) {
        platform::StandardError() << kCommand << ": the time zone " << where.zoneName
                                  << " cannot be read: " << error.what() << "\n";
        return kExitMissingData;
      }
    }
    returned =
        chart::ChartAt(natal.chart.birth, moment, where.place, options.settings, options.choices);
  } catch (const Failure& failure) {
    platform::StandardError() << shell::CalculationFailureMessage(failure) << "\n";
    return kExitCalculationFailure;
  }
  const std::string kind = body == 1 ? "SOLAR" : "LUNAR";
  const std::string pointText =
      chart::FormatPosition(static_cast<float>(natalLongitude), body).brief;
  std::vector<std::string> heading = {
      kind + " RETURN AFTER " + options.parsed.values.at("--after") + ": " + IsoSecond(moment) +
      " (" + (body == 1 ? "SUN" : "MOON") + " BACK AT " + pointText + ")"};
  // Only --place sets a title. It is converted first so that UpperCase sees one byte for each
  // character instead of UTF-8 sequences.
  if (!where.title.empty())
    heading.push_back("FOR " + shell::UpperCase(platform::Utf8ToCp437(where.title)));
  chart::Json members;
  members["returnUtc"] = IsoSecond(moment);
  members["returnKind"] = body == 1 ? "solar" : "lunar";
  members["natalLongitude"] = chart::JsonNumber(static_cast<float>(natalLongitude));
  members["natal"] = chart::Json{{"record", natal.record ? chart::Json(*natal.record) : nullptr},
                                 {"name", chart::NameJson(natal.chart.birth)},
                                 {"utc", IsoSecond(chart::ChartInstant(natal.chart))}};
  return PrintDerivedChart(kCommand, options, returned, heading, members);
}

}  // namespace celestra::app
