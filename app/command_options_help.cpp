/*
 * Supplies the option lines that a batch command's --help prints. One table maps each command's
 * name to its options in printing order; it is built once and then lent out by reference, so
 * callers copy nothing. Entries that several commands share are constants, which keeps their
 * wording the same, while an option whose meaning differs by command is written in place. The
 * texts only describe: the commands parse their options from lists of their own, so an option
 * added or renamed there has to be changed here as well.
 */
#include "app/command_options_help.hpp"

#include <map>

#include "chart/chart_reports.hpp"

namespace celestra::app {
namespace {

// A table of data, one entry a command, however long it grows.
// NOLINTNEXTLINE(readability-function-size)
const std::map<std::string, std::vector<OptionHelp>>& Table() {
  // Built on the first call, not at start-up: only a command's help reads it.
  static const auto table = [] {
    // The texts several commands share.
    // --report and the names it takes.
    const std::string kReportForm = "--report " + chart::ChartReportNameList("|");
    // Listed by every command here except place and parmedit. At 18 characters the form still fits
    // beside its text, as OptionLines allows up to 20.
    const OptionHelp kCustom{
        "--custom P1,P2,...",
        "the custom parameters in CUSTOM.ZOD's own form (missing values are 0) "
        "instead of the file's"};
    // Every command in the table lists this one. For `chart` the entry of --batch adds the
    // different rule for many charts: one object a line.
    const OptionHelp kJson{"--json", "print the values as one JSON document instead of the text"};
    // The wording covers both a progress line and a note on a place, so it serves commands that
    // write just one of them; `search`, for instance, uses the flag only for its progress meter.
    const OptionHelp kQuiet{
        "--quiet",
        "no progress line, and no note of what a place or zone gave, on standard "
        "error"};
    // The file's ending chooses the kind of picture. `transits` and `compare` do not use this
    // constant: their --wheel draws a bi-wheel and has its own text.
    const OptionHelp kWheel{
        "--wheel FILE",
        "also write the chart wheel: FILE.svg, FILE.pdf, or FILE.png with --size "
        "(FILE.png alone is the program's own graphics page)"};
    // The range and the default are only stated here, not enforced; a change of the limits needs
    // this text changed by hand.
    const OptionHelp kSize{"--size PX",
                           "the width of a vector picture in pixels, 64 to 8192 (default 800)"};
    // Listed directly after --size by each command that draws a wheel, since both shape a vector
    // picture.
    const OptionHelp kTheme{"--theme light|dark", "the colours of a vector picture"};
    // The names are separated by blanks because Wrapped breaks lines only there; joined by bars or
    // commas alone they would form one word wider than the screen. Unlike the report names, which
    // come from ChartReportNameList, they are typed out, so a new house system must be added here
    // too.
    const OptionHelp kHouses{"--houses NAME",
                             "the house system instead of CUSTOM.ZOD's: placidus koch equal-west "
                             "equal-east campanus porphyry whole-sign regiomontanus alcabitius "
                             "morinus topocentric meridian vehlow horizontal krusinski carter "
                             "sripati apc"};
    // Placidus and Koch divide the time a degree takes to rise or culminate, and near the poles
    // some degrees never rise or set. The option goes with --houses in each command that has
    // either. Its form is 25 characters long, so its text starts on the next line.
    const OptionHelp kPolar{"--polar-fallback porphyry",
                            "Porphyry cusps (and a note) where Placidus or Koch cannot exist"};
    // An ayanamsa is the angle between the tropical and the sidereal zodiac at a date. `db` offers
    // the house options without this one. These names too are kept by hand and separated by blanks
    // for the line breaks.
    const OptionHelp kAyanamsa{"--ayanamsa NAME",
                               "make the chart sidereal by a named mean ayanamsa: fagan-bradley "
                               "lahiri deluce raman krishnamurti djwhal-khul yukteshwar jn-bhasin "
                               "sassanian galactic-center"};
    // The form shows quotation marks because a name with a region holds blanks and must reach the
    // program as one word. `return` and `transits` write their own --place, since there it does
    // not mean the place of birth.
    const OptionHelp kPlace{"--place \"NAME[, REGION|COUNTRY]\"",
                            "the place of birth by name: its longitude, latitude and time zone"};
    // Belongs to --place: the three commands that list it, chart, return and transits, each list a
    // --place as well.
    const OptionHelp kPick{"--pick N", "the N-th of the places a name fits"};
    // The text also tells the rule without the flag: a name that fits several places is accepted
    // when one of them is by far the largest.
    const OptionHelp kStrict{"--strict",
                             "refuse a place name that fits several places even when one of them "
                             "is by far the largest"};
    // The PC character set is code page 437: it has é, for example, but no ł. Listed by the two
    // commands that take names in, chart and db.
    const OptionHelp kStrictNames{"--strict-names",
                                  "refuse letters the PC character set lacks instead of writing "
                                  "them with its own"};
    // Each key must equal the command's name in the table of batch commands: CommandHelpText looks
    // it up by that name, and a key that differs leaves the options out of the help without an
    // error. The order inside each list is the order printed. A text split over several literals
    // is joined by the language with nothing between, so each piece but the last must end with its
    // own blank.
    return std::map<std::string, std::vector<OptionHelp>>{
        {"chart",
         {{"--date MM.DD.YYYY|YYYY-MM-DD",
           "the birth date, month first as the dialogue takes it, or in ISO form"},
          {"--time HH.MM|HH:MM", "the birth time on the 12-hour clock (with --ampm) or 24-hour"},
          {"--ampm AM|PM", "the half of the day of a 12-hour --time"},
          {"--zone HH.MM", "the time zone in hours and minutes, west positive"},
          {"--long DDD.MM", "the longitude in degrees and minutes, west positive"},
          {"--lat DD.MM", "the latitude in degrees and minutes, north positive"},
          {"--name \"FIRST LAST\"", "the name in the chart's title"},
          kStrictNames,
          kPlace,
          kPick,
          kStrict,
          {"--tz AREA/CITY", "the time zone by its IANA name, summer time included"},
          {"--fold earlier|later", "which of a repeated or skipped local hour is meant"},
          kCustom,
          {kReportForm, "the report printed (default table)"},
          kJson,
          kQuiet,
          kWheel,
          {"--grid FILE", "also write the aspect grid (FILE.svg, FILE.pdf or FILE.png)"},
          kSize,
          kTheme,
          {"--save", "also save the chart into CHART.ZOD as a new record, as the dialogue does"},
          {"--sex M|F", "the sex saved with the chart"},
          {"--remarks TEXT", "the remark saved with the chart (at most 20 characters)"},
          kHouses,
          kPolar,
          kAyanamsa,
          {"--batch FILE|-",
           "the chart of each row of FILE (- standard input) as db import reads it, one report "
           "or JSON object a line each; the birth options come from the rows"}}},
        {"progress",
         {{"--to YYYY-MM-DD", "the date the chart is progressed or directed to"},
          {"--method secondary|solar-arc",
           "a day after birth for each year of age (the default), or every point moved by the "
           "progressed Sun's arc"},
          kCustom,
          kHouses,
          kPolar,
          kAyanamsa,
          {kReportForm, "the report printed (default table)"},
          kJson,
          kWheel,
          kSize,
          kTheme}},
        {"return",
         {{"--solar", "the return of the Sun to its place in the chart"},
          {"--lunar", "the return of the Moon to its place in the chart"},
          {"--after YYYY-MM-DD", "the first return after 0h universal time of this day"},
          {"--place \"NAME[, REGION|COUNTRY]\"",
           "the place of the return chart by name (default the birth place)"},
          kPick,
          {"--long DDD.MM", "the longitude of the return chart, west positive (with --lat)"},
          {"--lat DD.MM", "the latitude of the return chart, north positive (with --long)"},
          {"--zone HH.MM", "the time zone the return chart is given in, west positive"},
          kCustom,
          kHouses,
          kPolar,
          kAyanamsa,
          {kReportForm, "the report printed (default table)"},
          kJson,
          kWheel,
          kSize,
          kTheme}},
        {"sensitivity",
         {{"--window MINUTES", "how far either side of the birth time to look, 1 to 1440"},
          kCustom,
          kHouses,
          kPolar,
          kAyanamsa,
          kJson,
          kQuiet}},
        {"place", {kJson, {"--limit N", "list at most N places (default 10, at most 1000)"}}},
        {"db",
         {kJson,
          kCustom,
          kHouses,
          kPolar,
          kWheel,
          kSize,
          kTheme,
          {"--skip-bad", "import the good rows and list the others, instead of importing nothing"},
          kStrict,
          kStrictNames,
          kQuiet,
          {"--discard", "set a journal that cannot be applied aside (a copy is kept)"}}},
        {"transits",
         {{"--start MM.DD.YYYY|YYYY-MM-DD", "the first day of the list"},
          {"--long DDD.MM", "the longitude of the list, west positive (default: the chart's own)"},
          {"--place \"NAME[, REGION|COUNTRY]\"", "the longitude of the list by a place's name"},
          kPick,
          kStrict,
          {"--months M", "the months listed, 1 to 12 (default from CUSTOM.ZOD)"},
          {"--major", "the major aspects only"},
          {"--start-planet P",
           "the first transiting planet, 1 to 10 in the list's order (default from CUSTOM.ZOD)"},
          kCustom,
          kJson,
          kQuiet,
          {"--wheel FILE", "draw the transit bi-wheel of the day of --on around the chart instead"},
          {"--on YYYY-MM-DD", "the day of the transit bi-wheel (12:00 universal time)"},
          kSize,
          kTheme,
          {"--exact",
           "give each hit the moment it is exact, in the list's local mean time and in "
           "universal time"},
          {"--events", "add the sign ingresses and stations of the transiting planets"},
          {"--ics FILE", "also write the hits (and events) as an iCalendar file"},
          {"--years Y", "list Y years, 1 to 100, instead of --months"}}},
        {"compare",
         {{"--synastry", "the synastry listing with the four indexes (the default)"},
          {"--transits", "the listing of chart B as transits to chart A"},
          kCustom,
          kJson,
          {"--wheel FILE",
           "also draw the bi-wheel: chart A inside, B's points outside (with --composite or "
           "--davison the wheel of that chart)"},
          kSize,
          kTheme,
          {"--composite", "print the composite chart of A and B instead of the listing"},
          {"--davison", "print the chart of the middle moment at the middle place instead"},
          kHouses,
          kPolar,
          kAyanamsa,
          {kReportForm, "the report of the composite or Davison chart (default table)"}}},
        {"search",
         {{"--all", "every chart compared with every other one"},
          {"--records N,N,...", "only these records as the primaries (at most 100)"},
          {"--among", "the records of --records compared among themselves"},
          {"--against-all", "the records of --records compared with every chart"},
          {"--opposite-sex", "only pairs whose sex fields differ"},
          {"--male-years FROM-TO", "the birth years of the men taken (either end may be empty)"},
          {"--female-years FROM-TO",
           "the birth years of the others (every chart not marked M) taken"},
          {"--min-harmonious N", "the least harmonious index of a pair reported"},
          {"--min-total N", "the least total index of a pair reported"},
          {"--min-compat X", "the least compatibility index of a pair reported"},
          {"--threads N", "the worker threads (default: one for each processor)"},
          {"--shard I/N", "only the I-th of N equal parts of the primaries"},
          kCustom,
          kJson,
          kQuiet,
          {"--merge", "join the reports of the shards named after it into the whole search's"}}},
        {"parmedit",
         {{"--keys FILE", "run the full-screen editor headless, typing the keys of FILE"},
          {"--show", "print every setting by name, with its value and meaning"},
          kJson,
          {"--set NAME=VALUE", "change a setting and write CUSTOM.ZOD (may be given many times)"}}},
    };
  }();
  // A static local is set up once, even with several threads calling, and lives until the program
  // ends, so references into the table stay valid.
  return table;
}

}  // namespace

const std::vector<OptionHelp>& CommandOptionHelp(const std::string& command) {
  // Gives an unknown name something lasting to refer to. The caller's loop then runs zero times.
  static const std::vector<OptionHelp> none;
  // Both calls of Table return the same object, so the iterator and the end it is compared with
  // belong together.
  auto it = Table().find(command);
  return it == Table().end() ? none : it->second;
}

}  // namespace celestra::app
