/*
 * Holds the table of batch subcommands and finds an entry in it by name. Each entry ties the word
 * typed on the command line to its usage line, its summary and the function that runs it, so a
 * caller can look the name up, test the pointer for null and call run with the arguments. The
 * table is built once, on the first request, and is constant after that, so pointers and
 * references into it hold until the program ends. No option is parsed here: the texts only
 * describe them.
 */
#include "app/batch_commands.hpp"

#include "app/chart_command.hpp"
#include "app/compare_commands.hpp"
#include "app/db_command.hpp"
#include "app/parmedit_command.hpp"
#include "app/picture_options.hpp"
#include "app/place_command.hpp"
#include "app/progress_command.hpp"
#include "app/return_command.hpp"
#include "app/row_resolution.hpp"
#include "app/sensitivity_command.hpp"
#include "app/transits_command.hpp"
#include "chart/chart_reports.hpp"

namespace celestra::app {

namespace {

// The chart command's usage, with the report names from their table.
const std::string& ChartUsage() {
  // Built on the first call and kept, because the table stores this text as a string_view, which
  // points at the characters and does not own them. The report names are joined with "|" at run
  // time, so a change to that list reaches the usage without an edit here. Neighbouring literals
  // are glued together with nothing between them, so the space at the end of a piece is part of
  // the text.
  static const std::string usage =
      "chart --date MM.DD.YYYY --time HH.MM --ampm AM|PM --zone HH.MM --long DDD.MM "
      "--lat DD.MM [--name \"FIRST LAST\" [--strict-names]] [--custom P1,P2,...] "
      "[--report " +
      chart::ChartReportNameList("|") +
      "] [--json] [--wheel FILE] [--grid FILE] "
      "[--size PX] [--theme light|dark] [--save [--sex M|F] [--remarks TEXT]] [--houses NAME] "
      "[--polar-fallback porphyry] [--ayanamsa NAME] | chart --batch FILE|- [--custom "
      "P1,P2,...] "
      "[--houses NAME] [--polar-fallback porphyry] [--ayanamsa NAME] [--report NAME] [--json]";
  // The reference has to lead to the static string. Returned by value, the text would be a
  // temporary that dies once the table is initialised, and the chart entry's usage would point at
  // freed memory.
  return usage;
}

}  // namespace

// A table of data, one entry a command, however long it grows.
// NOLINTNEXTLINE(readability-function-size)
const std::vector<BatchCommand>& BatchCommands() {
  // The fields of an entry follow the order of BatchCommand: name, usage, summary, run. Usage and
  // summary stand side by side with the same type, so swapping them would compile and show the
  // wrong text. ChartUsage is called while this initialisation runs, so its string is complete
  // before the table is and is destroyed after it. A new command needs one entry here, under a
  // name no other entry has, since the lookup stops at the first match.
  static const std::vector<BatchCommand> commands = {
      {"chart", ChartUsage(),
       "prints a chart report (or the chart and the report's values as JSON) without any "
       "dialogue; birth data may also "
       "be given as --place \"NAME[, REGION|COUNTRY]\" [--pick N] [--strict] --tz AREA/CITY "
       "--date YYYY-MM-DD --time HH:MM (24-hour) [--fold earlier|later] [--quiet]; --save also "
       "saves it into CHART.ZOD as a new record, whose number it writes on standard error; "
       "--houses chooses the house system (placidus koch equal-west equal-east campanus "
       "porphyry whole-sign regiomontanus alcabitius morinus topocentric meridian vehlow "
       "horizontal krusinski carter sripati apc), --polar-fallback porphyry gives Porphyry "
       "cusps where Placidus or Koch cannot exist, --ayanamsa makes the chart sidereal by a "
       "named mean ayanamsa (fagan-bradley lahiri deluce raman krishnamurti djwhal-khul "
       "yukteshwar jn-bhasin sassanian galactic-center); "
       "--wheel writes the chart wheel (FILE.svg, FILE.pdf, or FILE.png with --size PX; FILE.png "
       "alone is the program's own graphics page, 640x480) and --grid the aspect grid; --batch "
       "makes the chart of each row of a file as db import "
       "reads it, one report (or JSON object a line) per row in their order",
       RunChartCommand},
      {"progress",
       "progress N|BIRTH --to YYYY-MM-DD [--method secondary|solar-arc] [--custom P1,P2,...] "
       "[--houses NAME] [--polar-fallback porphyry] [--ayanamsa NAME] [--report NAME] [--json] "
       "[--wheel FILE [--size PX] [--theme light|dark]]",
       "prints the secondary progression of saved chart N or of the birth data to the date "
       "(the chart a day after birth for each tropical year of age, at the birth place, its "
       "angles and cusps by the solar arc in right ascension), or the solar-arc directions "
       "(every natal point moved by the progressed Sun's arc)",
       RunProgressCommand},
      {"return",
       "return N|BIRTH --solar|--lunar --after YYYY-MM-DD [--place NAME [--pick N]|--long DDD.MM "
       "--lat DD.MM [--zone HH.MM]] [--custom P1,P2,...] [--houses NAME] [--polar-fallback "
       "porphyry] [--ayanamsa NAME] [--report NAME] [--json] [--wheel FILE [--size PX] "
       "[--theme light|dark]]",
       "prints the chart of the first solar or lunar return after 0h universal time of the "
       "date, found to the second, for saved chart N or the birth data given as the chart "
       "command takes them; with N, --place or --long and --lat make it for another place "
       "(default the birth place and zone)",
       RunReturnCommand},
      {"sensitivity",
       "sensitivity N|BIRTH --window MINUTES [--custom P1,P2,...] [--houses NAME] "
       "[--polar-fallback porphyry] [--ayanamsa NAME] [--json] [--quiet]",
       "lists every moment within MINUTES (1 to 1440) either side of the birth time of saved "
       "chart N or of the birth data at which the sign of the ASC, the MC, the Moon or a cusp, "
       "or the house of a point, changes (found by the chart of every minute, each change "
       "refined to the second), and the stretches between them",
       RunSensitivityCommand},
      {"place", "place QUERY [--json] [--limit N]",
       "lists the places of the gazetteer that QUERY (\"NAME[, REGION|COUNTRY]\") names by their "
       "own or other names, best first, with coordinates, population and time zone",
       RunPlaceCommand},
      {"db",
       "db list [--json] | db show N [--custom P1,P2,...] [--houses NAME] "
       "[--polar-fallback porphyry] [--json] [--wheel FILE [--size PX] "
       "[--theme light|dark]] | db export [--json] | "
       "db import FILE|- [--skip-bad] [--strict] [--strict-names] [--custom P1,P2,...] [--quiet] | "
       "db recover "
       "[--discard]",
       "prints the names index, a saved chart as its table, or every saved chart as CSV "
       "(or each as JSON); saves the charts of a CSV file, JSON lines or a JSON document; "
       "completes a change cut "
       "short",
       RunDbCommandWithPictures},
      {"transits",
       "transits N --start MM.DD.YYYY|YYYY-MM-DD [--long DDD.MM|--place NAME [--pick N] "
       "[--strict]] "
       "[--months M|--years Y] [--major] [--start-planet P] [--exact] [--events] [--ics FILE] "
       "[--custom P1,P2,...] [--json] [--quiet] | transits N --wheel FILE --on YYYY-MM-DD "
       "[--size PX] [--theme light|dark] [--custom P1,P2,...]",
       "prints the transits list of saved chart N as a file would hold it (or as JSON), for the "
       "longitude of --long or --place, else the chart's own; --exact gives each hit its "
       "exact moment, --events adds the ingresses and stations of the transiting planets, "
       "--ics writes the hits and events as an iCalendar file, --years lists up to 100 years; "
       "--wheel --on draws the transit bi-wheel of that day (12:00 universal time) around the "
       "chart",
       RunTransitsCommand},
      {"compare",
       "compare A B [--synastry|--transits] [--custom P1,P2,...] [--json] [--wheel FILE "
       "[--size PX] [--theme light|dark]] | compare A B --composite|--davison [--custom "
       "P1,P2,...] [--houses NAME] [--polar-fallback porphyry] [--ayanamsa NAME] [--report "
       "NAME] [--json] [--wheel FILE [--size PX] [--theme light|dark]]",
       "prints the comparison listing of saved chart B against saved chart A as chart #1 "
       "(or as JSON); --wheel also draws the bi-wheel, A inside, B's points outside; "
       "--composite prints the composite chart (the nearer midpoint of each pair of points, "
       "the ASC and cusps from the midpoint of the MCs at the middle latitude) and --davison "
       "the chart of the middle moment at the middle place, as the chart command prints a chart",
       RunCompareCommand},
      {"search",
       "search --all | --records N,N,... --among|--against-all [--opposite-sex] "
       "[--male-years FROM-TO] [--female-years FROM-TO] [--min-harmonious N] [--min-total N] "
       "[--min-compat X] [--threads N] [--shard I/N] [--custom P1,P2,...] [--json] [--quiet] | "
       "search --merge [--json] FILE...",
       "prints the compatible-charts report of CHART.ZOD as a file would hold it, or the "
       "part of it for shard I of N of the primaries after a header line naming the shard "
       "(or as JSON); --merge joins the shards' reports in the order of their headers into "
       "the report of the whole search",
       RunSearchCommand},
      {"parmedit",
       "parmedit [--keys FILE] | parmedit --show [--json] | parmedit --set NAME=VALUE ...",
       "edits CUSTOM.ZOD: on the full screen, or shows or sets the settings by name "
       "(house, zodiac, adjustment, ascendant, midheaven, nodes, fortune, hardcopy, "
       "transits-planet, transits-months, foreground, background, paging)",
       RunParmeditCommand},
  };
  // A reference keeps one table for the whole program. With a copy, the pointer that
  // FindBatchCommand returns would dangle as soon as its loop was left.
  return commands;
}

// The result points into the static table, so the caller does not own it and must not delete it.
// The comparison is exact and case-sensitive: "db" finds its entry, while "DB" and an empty string
// give null.
const BatchCommand* FindBatchCommand(const std::string& name) {
  // The loop variable has to be a reference, because the address returned is that of the element
  // itself; with a copy it would be the address of a local that is gone on return.
  for (const auto& command : BatchCommands())
    if (command.name == name) return &command;
  // An unknown name is an ordinary result here: nothing is printed or thrown. The caller must test
  // for null before it reads usage or calls run.
  return nullptr;
}

}  // namespace celestra::app
