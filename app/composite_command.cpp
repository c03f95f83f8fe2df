/*
 * Builds one chart out of two saved ones and prints it. The arguments are parsed and checked
 * first, then both records are read, and a chart is cast for the middle moment and place between
 * them. That chart is the Davison result as it stands; for a composite it is reworked together
 * with the two natal charts. A usage error, a failed read or a failed calculation ends the run
 * with its own status before the printing step.
 */
#include "app/composite_command.hpp"

#include <algorithm>

#include "app/command_line.hpp"
#include "app/derived_chart.hpp"
#include "app/exit_status.hpp"
#include "base/failure.hpp"
#include "chart/chart_at_instant.hpp"
#include "chart/composite.hpp"
#include "platform/standard_streams.hpp"
#include "shell/failure_handler.hpp"
#include "shell/format.hpp"

namespace celestra::app {
namespace {

constexpr const char* kCommand = "celestra compare";

// A text of nothing but spaces makes the search return npos and comes back empty.
std::string Trimmed(std::string text) {
  const std::size_t end = text.find_last_not_of(' ');
  text.erase(end == std::string::npos ? 0 : end + 1);
  return text;
}

// The outer trim removes the joining space when the last name is blank, so "ANN" and "" give
// "ANN".
std::string FullName(const chart::BirthData& birth) {
  return Trimmed(Trimmed(birth.FirstName) + " " + Trimmed(birth.LastName));
}

// The record number is dereferenced untested, so it must be set.
chart::Json NatalRef(const NatalChart& natal) {
  return chart::Json{{"record", *natal.record},
                     {"name", chart::NameJson(natal.chart.birth)},
                     {"utc", IsoSecond(chart::ChartInstant(natal.chart))}};
}

}  // namespace

// Words after "--" are plain arguments, so the scan stops there.
bool AsksForDerivedComparison(const std::vector<std::string>& args) {
  for (const auto& word : args) {
    if (word == "--") return false;
    if (word == "--composite" || word == "--davison") return true;
  }
  return false;
}

int RunDerivedComparison(const std::vector<std::string>& args) {
  DerivedOptions options;
  bool composite = false;
  try {
    options = ParseDerivedOptions(args, {}, {"--composite", "--davison"}, true);
    const auto& parsed = options.parsed;
    if (parsed.Flag("--composite") && parsed.Flag("--davison"))
      throw UsageError{"--composite and --davison exclude each other"};
    if (parsed.positional.size() != 2)
      throw UsageError{"expected two record numbers, the first chart and the one compared"};
    for (const auto& name : BirthOptionNames())
      if (parsed.Has(name)) throw UsageError{name + " does not go with record numbers"};
    composite = parsed.Flag("--composite");
  } catch (const UsageError& error) {
    return ReportUsageError("compare", error.message);
  }
  std::array<NatalChart, 2> natal;
  // A nonzero status ends the loop at once, so the second record is not read when the first fails.
  for (std::size_t i = 0; i < 2; ++i)
    if (const int status =
            ReadNatalChart(kCommand, options.parsed.positional[i], options, {}, natal[i]))
      return status;
  const chart::Middle middle = chart::MiddleOf(natal[0].chart, natal[1].chart);
  chart::BirthData named;
  // The two names share one name pair: ANN LEE and BOB RAY become "ANN LEE &" and "BOB RAY".
  named.FirstName = FullName(natal[0].chart.birth) + " &";
  named.LastName = FullName(natal[1].chart.birth);
  chart::ChartData derived;
  try {
    // Both kinds need this chart: the composite takes it over by move as its starting point.
    derived =
        chart::ChartAt(named, middle.utcJulianDay, middle.place, options.settings, options.choices);
    if (composite)
      derived = chart::CompositeOf(natal[0].chart, natal[1].chart, std::move(derived),
                                   options.settings, options.choices);
  } catch (const Failure& failure) {
    platform::StandardError() << shell::CalculationFailureMessage(failure) << "\n";
    return kExitCalculationFailure;
  }
  const std::string place = "LAT " + shell::FormatUsing("+##.##", middle.place.latitudeEntered) +
                            " LONG " + shell::FormatUsing("+###.##", middle.place.longitudeEntered);
  std::vector<std::string> heading;
  if (composite) {
    heading = {"COMPOSITE CHART OF RECORDS " + options.parsed.positional[0] + " AND " +
                   options.parsed.positional[1] + ": THE NEARER MIDPOINT OF EACH POINT;",
               "THE MC THE MIDPOINT OF THE TWO MCS, THE ASC AND THE CUSPS FROM IT AT THE",
               "MIDDLE LATITUDE; THE DATE AND PLACE SHOWN ARE THE MIDDLE ONES"};
  } else {
    heading = {"DAVISON CHART OF RECORDS " + options.parsed.positional[0] + " AND " +
                   options.parsed.positional[1] + ": THE CHART OF THE MIDDLE MOMENT",
               IsoSecond(middle.utcJulianDay) + " AT THE MIDDLE PLACE, " + place};
  }
  chart::Json members;
  members["derived"] = composite ? "composite" : "davison";
  members["middleUtc"] = IsoSecond(middle.utcJulianDay);
  members["charts"] = chart::Json::array({NatalRef(natal[0]), NatalRef(natal[1])});
  return PrintDerivedChart(kCommand, options, derived, heading, members);
}

}  // namespace celestra::app
