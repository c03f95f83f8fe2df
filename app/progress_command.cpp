/*
 * Casts the chart of a birth progressed or directed to a date and hands it to PrintDerivedChart
 * with a heading and JSON members. Both methods start from the chart of the same progressed
 * instant: the secondary one prints that chart with its angles moved, the solar arc one takes only
 * its Sun and moves the natal chart. The date is compared with the birth only after the natal
 * chart is read, as the birth instant is not known before.
 */
#include "app/progress_command.hpp"

#include <cmath>
#include <cstdio>

#include "app/command_line.hpp"
#include "app/derived_chart.hpp"
#include "app/exit_status.hpp"
#include "base/failure.hpp"
#include "chart/chart_at_instant.hpp"
#include "chart/progressions.hpp"
#include "engine/chart_point.hpp"
#include "platform/standard_streams.hpp"
#include "shell/failure_handler.hpp"

namespace celestra::app {
namespace {

constexpr const char* kCommand = "celestra progress";

// The sign is always written: 12.3456 at four decimals gives "+12.3456". The headings cut it from
// the age with substr(1), which is possible because a date before the birth has been refused and
// the age is never negative.
std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%+.*f", decimals, value);
  return text;
}

}  // namespace

int RunProgressCommand(const std::vector<std::string>& args, const std::string&) {
  DerivedOptions options;
  std::string positional;
  double to = 0;
  bool solarArc = false;
  try {
    options = ParseDerivedOptions(args, {"--to", "--method"}, {}, true);
    const auto& parsed = options.parsed;
    if (parsed.positional.size() > 1)
      throw UsageError{"unexpected argument '" + parsed.positional[1] + "'"};
    if (!parsed.positional.empty()) positional = parsed.positional[0];
    if (!parsed.Has("--to")) throw UsageError{"missing --to YYYY-MM-DD"};
    to = IsoDateArgument("--to", parsed.values.at("--to"));
    if (parsed.Has("--method")) {
      const std::string& method = parsed.values.at("--method");
      if (method != "secondary" && method != "solar-arc")
        throw UsageError{"bad value for --method: '" + method +
                         "' (expected secondary or solar-arc)"};
      solarArc = method == "solar-arc";
    }
  } catch (const UsageError& error) {
    return ReportUsageError("progress", error.message);
  }
  NatalChart natal;
  if (const int status = ReadNatalChart(kCommand, positional, options, {}, natal)) return status;
  const double birth = chart::ChartInstant(natal.chart);
  if (to < birth) {
    platform::StandardError() << shell::UsageErrorLine(
        "progress", "bad value for --to: '" + options.parsed.values.at("--to") +
                        "' (expected a date after the birth)");
    return kExitBadArguments;
  }
  // A day stands for a tropical year: a date 30 such years after the birth gives a moment 30 days
  // after it. The age below is counted in the same years.
  const double moment = chart::ProgressedInstant(birth, to);
  const double age = (to - birth) / chart::kTropicalYearDays;
  chart::ChartData derived;
  double arc = 0;
  try {
    // The birth's own place is kept, so the progressed chart differs from the natal one in its
    // time only.
    chart::ChartData progressed =
        chart::ChartAt(natal.chart.birth, moment, chart::PlaceOf(natal.chart.birth),
                       options.settings, options.choices);
    if (solarArc) {
      arc = progressed.Position[engine::kSun] - natal.chart.Position[engine::kSun];
      // The Sun may have passed 0 degrees since birth: from 350 natal to 20 progressed the
      // difference is -330, and adding 360 gives the true arc of 30.
      if (arc < 0) arc += 360;
      derived = chart::DirectBySolarArc(natal.chart, arc, options.settings, options.choices);
    } else {
      // This moves the angles and cusps of `progressed` itself, so it has to come before the chart
      // is moved into `derived`.
      arc = chart::ProgressAngles(natal.chart, progressed, options.settings, options.choices);
      derived = std::move(progressed);
    }
  } catch (const Failure& failure) {
    platform::StandardError() << shell::CalculationFailureMessage(failure) << "\n";
    return kExitCalculationFailure;
  }
  const std::string toText = options.parsed.values.at("--to");
  std::vector<std::string> heading;
  if (solarArc) {
    heading = {"SOLAR ARC DIRECTIONS TO " + toText + " (AGE " + Fixed(age, 2).substr(1) +
                   " YEARS): ARC " + Fixed(arc, 4) + " DEGREES,",
               "THE PROGRESSED SUN OF " + IsoSecond(moment) + " LESS THE NATAL SUN;",
               "EVERY POINT AND THE MC MOVED BY THE ARC, THE ASC AND THE CUSPS THOSE OF",
               "THE DIRECTED MC AT THE BIRTH LATITUDE"};
  } else {
    heading = {"SECONDARY PROGRESSION TO " + toText + " (AGE " + Fixed(age, 2).substr(1) +
                   " YEARS): THE CHART OF " + IsoSecond(moment),
               "A DAY AFTER BIRTH FOR EACH TROPICAL YEAR; ANGLES AND CUSPS BY THE SOLAR ARC",
               "IN RIGHT ASCENSION (" + Fixed(arc, 4) + " DEGREES) ADDED TO THE NATAL RAMC"};
  }
  chart::Json members;
  members["progressedUtc"] = IsoSecond(moment);
  members["method"] = solarArc ? "solar-arc" : "secondary";
  members["to"] = toText;
  members["ageYears"] = age;
  members["solarArcDegrees"] = arc;
  // The arc is measured along the ecliptic for one method and along the equator for the other, so
  // solarArcDegrees cannot be compared between them without this member.
  members["solarArcIn"] = solarArc ? "longitude" : "right ascension";
  // "record" is null when the birth does not come from a numbered record.
  members["natal"] = chart::Json{{"record", natal.record ? chart::Json(*natal.record) : nullptr},
                                 {"name", chart::NameJson(natal.chart.birth)},
                                 {"utc", IsoSecond(birth)}};
  return PrintDerivedChart(kCommand, options, derived, heading, members);
}

}  // namespace celestra::app
