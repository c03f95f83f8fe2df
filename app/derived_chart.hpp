#pragma once
// What the commands of derived charts (progressions, returns, composite and Davison charts,
// birth-time sensitivity) share: the natal chart named by a record number or given as birth
// data, and the printing of a derived chart as the chart command prints a chart.
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/birth_arguments.hpp"
#include "app/birth_resolution.hpp"
#include "app/picture_options.hpp"
#include "chart/chart_choices.hpp"
#include "chart/chart_data.hpp"
#include "chart/chart_json.hpp"
#include "shell/custom_parameters.hpp"

namespace celestra::app {

// The options every such command takes beside its own.
struct DerivedOptions {
  ParsedArguments parsed;
  shell::Settings settings;
  chart::ChartChoices choices;
  PictureRequest wheel;
  std::string report = "table";
  bool json = false;
  bool quiet = false;
};

// Parses the command line: `valued` and `flags` are the command's own options; the custom
// parameters, --houses, --polar-fallback, --ayanamsa, --json, --quiet, --report and (when
// `pictures`) --wheel, --size and --theme are added. Throws UsageError.
DerivedOptions ParseDerivedOptions(const std::vector<std::string>& args,
                                   std::set<std::string> valued, std::set<std::string> flags,
                                   bool pictures);

// The natal chart: the saved chart of the record number `positional` names, or else the birth
// data of the options (typed, or by place and zone). Its birth data are the typed ones; the
// chart is computed afresh from them with the options' house system and zodiac. A record
// number sets the options' zodiac to the one the chart was saved in (the first record read
// does, for a command of two), unless --ayanamsa or --custom chose one.
struct NatalChart {
  std::optional<int> record;
  ResolvedBirth resolved;
  chart::ChartData chart;
};

// The birth-data options, typed and by place and zone.
const std::set<std::string>& BirthOptionNames();

// Reads the natal chart; returns an exit status after a message on standard error (`command`
// names the command, "celestra return"). A record number refuses the birth-data options
// except those in `allowedWithRecord`.
int ReadNatalChart(const std::string& command, const std::string& positional,
                   DerivedOptions& options, const std::set<std::string>& allowedWithRecord,
                   NatalChart& natal);

// A record number's text: a whole number from 1 on; nothing for another text.
std::optional<int> RecordNumberText(const std::string& text);

// Prints a derived chart as the chart command prints one: `heading` (program text, one line
// each) above the report, or the chart object with `members` added at its end; the wheel when
// asked for. Returns an exit status.
int PrintDerivedChart(const std::string& command, const DerivedOptions& options,
                      chart::ChartData& chart, const std::vector<std::string>& heading,
                      const chart::Json& members);

// An instant as ISO 8601 universal time to the second ("2027-07-04T08:12:45Z") and to the
// minute ("2027-07-04T08:13Z"); a typed YYYY-MM-DD date as the Julian Day of its 0h.
std::string IsoSecond(double julianDay);
std::string IsoMinute(double julianDay);
double IsoDateArgument(const std::string& option, const std::string& text);

}  // namespace celestra::app
