/*
 * Runs the transits command: it reads the options, loads one saved chart, searches a period for
 * the moments when transiting planets aspect its points, and writes the result as text or JSON,
 * optionally with an iCalendar file and a bi-wheel picture. RunTransitsCommand drives the steps in
 * a fixed order, because the start longitude may have to come from the loaded chart.
 * TransitsOptions carries the parsed request through them, and its start date is completed only
 * after the chart is read. Usage errors and missing data end the run with their own exit statuses
 * before any search begins, and a calculation failure has a status of its own.
 */
#include "app/transits_command.hpp"

#include "app/birth_arguments.hpp"
#include "app/birth_ranges.hpp"
#include "app/birth_resolution.hpp"
#include "app/command_line.hpp"
#include "app/db_command.hpp"
#include "app/exit_status.hpp"
#include "app/picture_options.hpp"
#include "app/transit_extras.hpp"
#include "base/failure.hpp"
#include "chart/birth_data.hpp"
#include "chart/chart_json.hpp"
#include "chart/compute_chart.hpp"
#include "database/chart_file.hpp"
#include "engine/calendar.hpp"
#include "engine/transit_order.hpp"
#include "listings/transits_list.hpp"
#include "listings/transits_output.hpp"
#include "platform/cp437.hpp"
#include "platform/printer.hpp"
#include "platform/progress_meter.hpp"
#include "platform/screen.hpp"
#include "platform/standard_streams.hpp"
#include "shell/failure_handler.hpp"
#include "shell/format.hpp"
#include "shell/output.hpp"
#include "shell/steps.hpp"
#include "shell/tables.hpp"

namespace celestra::app {
namespace {

constexpr const char* kCommand = "celestra transits";

// A whole number option within [low, high]; throws UsageError naming the option.
int WholeArgument(const std::string& name, const std::string& text, int low, int high) {
  double value = 0;
  // ParseNumber has to succeed before the other tests can use `value`. The bounds are themselves
  // ints, so a value that passes them cannot overflow the cast below.
  if (!shell::ParseNumber(text, value) || !shell::IsInt32(value) || value < low || value > high) {
    throw UsageError{"bad value for " + name + ": '" + text + "' (expected a whole number " +
                     std::to_string(low) + " to " + std::to_string(high) + ")"};
  }
  return static_cast<int>(value);
}

// A natal point's longitude: chart points 1..14, house cusps as 15 + house.
float NatalLongitude(const chart::ChartData& natal, int point) {
  // A house cusp is coded 15 above its house number, so point 16 reads Cusp[1]. Points up to
  // kPointCount index Position directly.
  return point > chart::kPointCount ? natal.Cusp[static_cast<std::size_t>(point - 15)]
                                    : natal.Position[static_cast<std::size_t>(point)];
}

// "lower", "upper", or null for a point that has no second side.
chart::Json SideName(int side) {
  if (side == listings::kSideLower) return "lower";
  if (side == listings::kSideUpper) return "upper";
  return nullptr;
}

// The list as data: the period, the natal chart and each hit with its date, half day, transiting
// planet, aspect and natal point.
chart::Json TransitsJson(int record, const chart::ChartData& natal, const shell::Settings& settings,
                         const chart::BirthData& start, int months, int startPlanet, bool majorOnly,
                         const listings::TransitSearchResult& result) {
  // PeriodOf is called here with the same start and months as the search, so the reported start
  // day and length match the period that was searched.
  const listings::TransitPeriod period = listings::PeriodOf(start, months);
  chart::Json hits = chart::Json::array();
  for (const auto& hit : result.hits) {
    const auto date = engine::CalendarFromJulianDay(hit.julianDay);
    char iso[32];
    std::snprintf(iso, sizeof iso, "%04d-%02d-%02d", static_cast<int>(date.year),
                  static_cast<int>(date.month), static_cast<int>(date.day));
    // Aspects are numbered from 1 and the text table from 0, so aspect 1 takes AspectTexts[0]. The
    // first three characters of the text serve as its short name.
    const int aspect = hit.point.aspect;
    // Exactly one entry is pushed per hit, in the order of result.hits. WriteTransitsResult relies
    // on this when it adds exact moments by index. The hit's planet is a number in transit order
    // and is converted to a chart point before it is named.
    hits.push_back(chart::Json{
        {"date", iso},
        {"julianDay", chart::JsonNumber(hit.julianDay)},
        {"halfDay", hit.halfDay == 1 ? "AM" : "PM"},
        {"planet", chart::PointJson(engine::TransitOrderToChartPoint(hit.planet))},
        {"aspect", shell::Tables().AspectTexts[static_cast<std::size_t>(aspect - 1)].substr(0, 3)},
        {"aspectAngle", chart::JsonNumber(listings::AspectAngle(aspect))},
        {"natalPoint", chart::PointJson(hit.point.natalPoint)},
        {"natalLongitude", chart::JsonNumber(NatalLongitude(natal, hit.point.natalPoint))},
        {"sensitiveLongitude", chart::JsonNumber(hit.point.longitude)},
        {"side", SideName(hit.point.side)},
        {"text", chart::JsonText(listings::HitLine(hit))}});
  }
  chart::Json out;
  out["record"] = record;
  out["name"] = chart::NameJson(natal.birth);
  out["start"] = chart::JsonText(start.DateTextCopy);
  out["startJulianDay"] = chart::JsonNumber(period.startJulianDay);
  out["days"] = period.days;
  // This is the number of months even when the period was given in years: --years 2 shows 24 here,
  // and WriteTransitsResult adds a separate "years" entry.
  out["months"] = months;
  out["westLongitudeDegrees"] = chart::JsonNumber(start.Longitude);
  out["startPlanet"] = chart::PointJson(engine::TransitOrderToChartPoint(startPlanet));
  out["majorAspectsOnly"] = majorOnly;
  out["zodiac"] = chart::JsonText(settings.zodiacName);
  // False when the search ended early, so a reader of the JSON can tell a partial list from a full
  // one.
  out["complete"] = !result.premature;
  out["hits"] = std::move(hits);
  return out;
}

// The day of --on, YYYY-MM-DD, as the dialogue's date text MM.DD.YYYY.
std::string OnDateText(const std::string& text) {
  // Only the length, the two dashes and the character set are tested here. A dash in a digit's
  // place still passes and is left to the parsing below.
  const bool shaped = text.size() == 10 && text[4] == '-' && text[7] == '-' &&
                      text.find_first_not_of("0123456789-") == std::string::npos;
  float month = 0, day = 0, year = 0;
  // The pieces are reordered: 2027-01-14 becomes 01.14.2027. Text of the wrong shape is never cut
  // up, since substr could throw on a short string.
  const std::string typed =
      shaped ? text.substr(5, 2) + "." + text.substr(8, 2) + "." + text.substr(0, 4) : "";
  // The order of the tests matters: month and day hold parsed values only once ParseDateText has
  // succeeded.
  if (!shaped || !chart::ParseDateText(typed, month, day, year) || month < 1 || month > 12 ||
      day < 1 || day > 31)
    throw UsageError{"bad value for --on: '" + text + "' (expected YYYY-MM-DD)"};
  // The range test above lets through a day such as 2027-02-30. The error is caught and thrown
  // again so that the message quotes the option as it was typed, not the rearranged text.
  try {
    CheckTypedDate("--on", typed);  // a day the month has, in the program's calendar
  } catch (const UsageError&) {
    throw UsageError{"bad value for --on: '" + text +
                     "' (expected YYYY-MM-DD, a day of the calendar)"};
  }
  return typed;
}

// The transit bi-wheel: the natal chart inside, the planets of 12:00 universal time on `date`
// (at the chart's own place) outside, with the aspects the transits make to the chart.
int WriteTransitWheel(const PictureRequest& wheel, const std::string& date,
                      const chart::ChartData& natal, const shell::Settings& settings) {
  // A full copy, so that the natal chart passed in stays unchanged while the transit positions are
  // computed into this one.
  chart::ChartData sky = natal;  // its first chart is the natal one
  chart::BirthData& at = sky.birth;
  // `at` refers to the copy's birth data. Clearing it drops the natal date, time and zone, and the
  // fields set below are the only ones filled in again.
  at = chart::BirthData{};
  float month = 0, day = 0, year = 0;
  // The result needs no test, because `date` comes from OnDateText, which has already parsed the
  // same text.
  chart::ParseDateText(date, month, day, year);
  chart::StoreDate(at, date, month, day, year, 0);
  // 12 PM with a zone of 0 is noon universal time, matching the "12:00 UT" label written in the
  // centre of the wheel.
  at.TimeEntered = 12;
  at.AmPm = "PM";
  at.ZoneEntered = 0;
  at.LongitudeEntered = natal.birth.LongitudeEntered;
  at.LatitudeEntered = natal.birth.LatitudeEntered;
  // Must come after the entered date, time, zone and place are all set, since it converts those
  // entries for the calculation.
  chart::ConvertBirthData(at, false);
  // The natal chart was loaded with slot 0. Slot 1 makes this calculation the second chart, beside
  // the natal one already in the copy.
  sky.ChartSlot = 1;
  sky.SavedChartMode = 0;
  sky.FreshChartFlag = 1;
  sky.PointCount = settings.pointCountDefault;
  try {
    chart::ComputeChart(sky, settings);
  } catch (const Failure& failure) {
    platform::StandardError() << shell::CalculationFailureMessage(failure) << "\n";
    return kExitCalculationFailure;
  }
  std::vector<std::string> centre = graphics::BirthLines(natal.birth);
  // Keeps at most the first two birth lines. The min stops resize from padding a shorter list with
  // empty lines.
  centre.resize(std::min<std::size_t>(centre.size(), 2));
  centre.push_back("transits");
  centre.push_back(date + " 12:00 UT");
  return WriteBiWheel(kCommand, wheel, natal, sky, sky, settings, true, std::move(centre));
}

// What the command line asks for.
struct TransitsOptions {
  shell::Settings settings;
  // `months` is the length of the period however it was asked for, and `startPlanet` counts in
  // transit order from 1 to 10, not in chart point numbers.
  int record = 0, months = 0, startPlanet = 0;
  bool majorOnly = false;
  bool json = false;
  bool quiet = false;
  chart::BirthData start;
  // When false, start.LongitudeEntered is still to be filled from the saved chart, which is not
  // loaded while the options are parsed.
  bool longitudeGiven = false;
  PictureRequest wheel;
  // Held as MM.DD.YYYY after OnDateText, and empty when no wheel is wanted.
  std::string wheelDate;
  bool list = true;
  TransitExtras extras;
};

// The command's options; throws UsageError, or DataError for a place or zone that cannot be had.
void ParseTransitsOptions(const std::vector<std::string>& args, TransitsOptions& o) {
  std::set<std::string> valued = PictureOptionNames(false);
  valued.insert({"--start", "--long", "--months", "--start-planet", "--custom", "--place", "--pick",
                 "--on", "--ics", "--years"});
  auto parsed = ParseArguments(args, valued,
                               {"--major", "--quiet", "--json", "--strict", "--exact", "--events"});
  if (parsed.positional.size() != 1)
    throw UsageError{parsed.positional.empty()
                         ? "missing record number N"
                         : "unexpected argument '" + parsed.positional[1] + "'"};
  o.record = WholeArgument("record number", parsed.positional[0], 1, 2147483647);
  // The settings must be read before the period and start planet are chosen below, because they
  // supply the defaults for both.
  o.settings = SettingsFromArguments(parsed);
  shell::DeriveSettings(o.settings);
  if (parsed.Has("--years") && parsed.Has("--months"))
    throw UsageError{"--years and --months exclude each other"};
  o.extras.exact = parsed.Flag("--exact");
  o.extras.events = parsed.Flag("--events");
  if (parsed.Has("--years"))
    o.extras.years = WholeArgument("--years", parsed.values["--years"], 1, 100);
  if (parsed.Has("--ics")) {
    o.extras.icsFile = parsed.values["--ics"];
    // An empty name is refused because an empty icsFile later means that no calendar file was
    // asked for.
    if (o.extras.icsFile.empty()) throw UsageError{"bad value for --ics: an empty name"};
    RefuseDatabaseFile("--ics", o.extras.icsFile);
  }
  // --years comes first, then --months, then the default from the settings. For example, --years 3
  // gives 36 months, beyond the 12 that --months itself accepts.
  o.months = o.extras.years != 0      ? 12 * o.extras.years
             : parsed.Has("--months") ? WholeArgument("--months", parsed.values["--months"], 1, 12)
                                      : listings::MonthsFrom(o.settings.params.transitsMonths());
  o.startPlanet = parsed.Has("--start-planet")
                      ? WholeArgument("--start-planet", parsed.values["--start-planet"], 1, 10)
                      : listings::StartPlanetFrom(o.settings.params.transitsPlanet());
  o.majorOnly = parsed.flags.count("--major") != 0;
  o.json = parsed.flags.count("--json") != 0;
  o.quiet = parsed.flags.count("--quiet") != 0;
  // With --wheel and --on the bi-wheel is drawn; the list comes too when --start asks for it.
  o.wheel = PictureRequestFrom(parsed, "--wheel", false);
  // The two options are valid only together. The test is true when exactly one of them is present,
  // and the message names the one that lacks its partner.
  if (o.wheel.Wanted() != parsed.Has("--on"))
    throw UsageError{o.wheel.Wanted() ? "--wheel needs --on YYYY-MM-DD, the day of the transits"
                                      : "--on goes with --wheel FILE"};
  if (o.wheel.Wanted()) o.wheelDate = OnDateText(parsed.values.at("--on"));
  o.list = !o.wheel.Wanted() || parsed.Has("--start");
  // With a wheel alone there is no list for these options to act on, so they are refused rather
  // than silently ignored.
  if (!o.list) {
    for (const char* option :
         {"--long", "--place", "--months", "--start-planet", "--years", "--ics"})
      if (parsed.Has(option)) throw UsageError{std::string(option) + " goes with --start"};
    if (o.json) throw UsageError{"--json goes with --start"};
    for (const char* flag : {"--exact", "--events"})
      if (parsed.Flag(flag)) throw UsageError{std::string(flag) + " goes with --start"};
  }
  if (o.list) {
    // Reached only without a wheel, since a wheel request turns the list on only when --start is
    // present.
    if (!parsed.Has("--start")) throw UsageError{"missing --start"};
    ResolvedBirth resolved = ResolveStartOptions(parsed);
    // The note on how the place was resolved goes to standard error, so standard output holds
    // nothing but the list or the JSON.
    if (resolved.Used() && parsed.flags.count("--quiet") == 0)
      platform::StandardError() << "celestra transits: " << ResolutionNote(resolved, parsed)
                                << "\n";
    const std::string date = parsed.values["--start"];
    float month = 0, day = 0, year = 0;
    if (!chart::ParseDateText(date, month, day, year))
      throw UsageError{"bad value for --start: '" + date + "' (expected MM.DD.YYYY)"};
    CheckTypedDate("--start", date);
    CheckTypedLongitude("--long", parsed);
    chart::StoreDate(o.start, date, month, day, year, 0);
    // Without --long or --place the list is for the saved chart's own longitude.
    o.longitudeGiven = parsed.Has("--long");
    if (o.longitudeGiven) o.start.LongitudeEntered = NumberArgument(parsed, "--long");
  }
}

// Saved chart `record`, read while the database is held; returns the exit status after a
// message when it cannot be had.
int ReadSavedRecord(int record, std::optional<database::ChartRecord>& saved) {
  platform::Screen screen;
  platform::Printer printer;
  platform::Files files(screen, printer);
  // The lambda's result becomes the exit status. It returns kExitOk only after `saved` has been
  // found to hold a record, which lets the caller dereference it.
  return WithDatabaseHeld(kCommand, [&] {
    database::ChartFile chartFile(files, 1);
    try {
      chartFile.OpenExisting(steps::kChartFileOpen);
    } catch (const Failure& failure) {
      // A missing database gets a plain message of its own, while other failures to open are
      // reported with their error text and code. Both give the same exit status.
      if (failure.code == platform::errors::kFileNotFound)
        platform::StandardError() << kCommand << ": CHART.ZOD file not present.\n";
      else
        platform::StandardError() << kCommand
                                  << ": cannot open CHART.ZOD: " << FileErrorText(failure.code)
                                  << " (error " << failure.code << ")\n";
      return kExitMissingData;
    }
    try {
      saved = chartFile.ReadSavedChart(record, steps::kChartFileRead);
    } catch (const Failure& failure) {
      platform::StandardError() << kCommand
                                << ": cannot read CHART.ZOD: " << FileErrorText(failure.code)
                                << " (error " << failure.code << ")\n";
      return kExitMissingData;
    }
    // Closed before the record is tested, so the files are shut both when the record exists and
    // when it does not.
    files.CloseAll();
    if (!saved) {
      platform::StandardError() << kCommand << ": record " << record << " is not a saved chart\n";
      return kExitMissingData;
    }
    return kExitOk;
  });
}

// Writes the list (with the exact moments, the events and the iCalendar file when asked) or
// its JSON; returns the exit status.
int WriteTransitsResult(const TransitsOptions& o, const chart::ChartData& chart,
                        listings::EngineEphemeris& ephemeris,
                        const listings::TransitSearchResult& result) {
  if (o.extras.Any()) {
    const listings::TransitPeriod period = listings::PeriodOf(o.start, o.months);
    // Sized to the hits even if no moments are computed, so that exact[i] is a valid, empty entry
    // for each hit when only --events or --years was given.
    std::vector<std::optional<double>> exact(result.hits.size());
    // The calendar file needs the moments too, so they are computed for --ics alone. The list and
    // JSON still show them only with --exact.
    if (o.extras.exact || !o.extras.icsFile.empty())
      exact = ExactHitInstants(ephemeris, period, result.hits);
    std::vector<listings::TransitEvent> events;
    // Events are searched only with --events, so a calendar file made without that option contains
    // hits alone.
    if (o.extras.events)
      events = listings::FindTransitEvents(ephemeris, listings::PeriodStart(period),
                                           listings::PeriodEnd(period), o.startPlanet);
    // Written before anything goes to standard output, so a failed file write ends the command
    // without printing a list.
    if (!o.extras.icsFile.empty()) {
      const std::string name = chart::NameJson(chart.birth).get<std::string>();
      if (!WriteTextFile(kCommand, o.extras.icsFile, IcsText(result.hits, exact, events, name)))
        return kExitOutputFailure;
    }
    if (o.json) {
      chart::Json out = TransitsJson(o.record, chart, o.settings, o.start, o.months, o.startPlanet,
                                     o.majorOnly, result);
      if (o.extras.years != 0) out["years"] = o.extras.years;
      // exact[i] belongs to hits[i] because both follow the order of result.hits.
      if (o.extras.exact)
        for (std::size_t i = 0; i < result.hits.size(); ++i)
          out["hits"][i]["exactUtc"] = ExactJson(exact[i]);
      if (o.extras.events) {
        chart::Json list = chart::Json::array();
        for (const auto& event : events) list.push_back(EventJson(event));
        out["events"] = std::move(list);
      }
      shell::WriteStandardOutput(chart::JsonDocument(out));
    } else {
      // The text is built with CR LF line ends and passed through ReportTextForStdout as a whole.
      // The header differs only in whether the period is named in years or months.
      std::string text =
          (o.extras.years != 0
               ? YearsHeader(o.extras.years, o.start.DateTextCopy, chart.birth.FirstName,
                             chart.birth.LastName)
               : listings::TransitsHeader(o.months, o.start.DateTextCopy, chart.birth.FirstName,
                                          chart.birth.LastName)) +
          "\r\n";
      if (o.extras.exact) text += ExactTimesLine(o.start.Longitude) + "\r\n";
      text += "\r\n";
      for (std::size_t i = 0; i < result.hits.size(); ++i) {
        const std::string line = listings::HitLine(result.hits[i]);
        text += (o.extras.exact ? ExactHitLine(line, exact[i], o.start.Longitude) : line) + "\r\n";
      }
      if (o.extras.events) text += EventsText(events, o.start.Longitude);
      shell::WriteStandardOutput(shell::ReportTextForStdout(text));
    }
  } else if (o.json) {
    shell::WriteStandardOutput(chart::JsonDocument(TransitsJson(
        o.record, chart, o.settings, o.start, o.months, o.startPlanet, o.majorOnly, result)));
  } else {
    shell::WriteStandardOutput(shell::ReportTextForStdout(listings::TransitsListText(
        o.months, o.start.DateTextCopy, chart.birth.FirstName, chart.birth.LastName, result.hits)));
  }
  return kExitOk;
}

}  // namespace

int RunTransitsCommand(const std::vector<std::string>& args, const std::string&) {
  TransitsOptions o;
  chart::ChartData chart;
  try {
    ParseTransitsOptions(args, o);
  } catch (const UsageError& error) {
    return ReportUsageError("transits", error.message);
  } catch (const DataError& error) {
    platform::StandardError() << "celestra transits: " << error.message << "\n";
    return kExitMissingData;
  }

  std::optional<database::ChartRecord> saved;
  // The options are fully checked by now, so a usage error is reported without opening the
  // database.
  if (const int read = ReadSavedRecord(o.record, saved); read != 0) return read;
  chart.SavedChartMode = 1;
  chart.ChartSlot = 0;
  database::LoadChartFromRecord(*saved, chart, o.settings);
  // The wheel comes before the list. If it fails, its status ends the command and no list is
  // written, even when --start was given.
  if (o.wheel.Wanted()) {
    if (const int status = WriteTransitWheel(o.wheel, o.wheelDate, chart, o.settings))
      return status;
    if (!o.list) return kExitOk;
  }
  // This has to follow the loading of the chart, which supplies the fallback longitude, and
  // precede ConvertBirthData, which needs the entry in place.
  if (!o.longitudeGiven) o.start.LongitudeEntered = chart.birth.LongitudeEntered;
  chart::ConvertBirthData(o.start, true);

  try {
    // One ephemeris, built for the chart's zodiac, serves the search as well as the later exact
    // moments and events, so all of them are measured in the same zodiac.
    listings::EngineEphemeris ephemeris(listings::ZodiacOf(chart, o.settings));
    auto points = listings::SortedSensitivePoints(
        listings::NatalPointsOf(chart, o.settings),
        o.majorOnly ? listings::kMajorAspectCount : listings::kAllAspectCount);
    // Progress counts the transiting planets, each searched over the whole period.
    auto meter = platform::ProgressMeter::OnStandardError(
        "transits", "planets", static_cast<std::uint64_t>(11 - o.startPlanet), o.quiet);
    listings::TransitSearchHooks hooks;
    // The counter lives in the lambda, which must be mutable to change it. The post-increment
    // reports planets already finished: 0 when the first one starts, 1 when the second does.
    hooks.planetStarted = [&, started = 0](int) mutable {
      meter.Update(static_cast<std::uint64_t>(started++));
    };
    auto result = listings::SearchTransits(ephemeris, points, listings::PeriodOf(o.start, o.months),
                                           o.startPlanet, hooks);
    meter.Finish();
    // Sorting must happen before the output step, which pairs exact moments with hits by index.
    listings::SortHits(result.hits);
    if (const int status = WriteTransitsResult(o, chart, ephemeris, result); status != kExitOk)
      return status;
    // A search that ended early still has its hits written. The notice goes to standard error,
    // after the list.
    if (result.premature) platform::StandardError() << "Premature termination\n";
  } catch (const Failure& failure) {
    platform::StandardError() << shell::CalculationFailureMessage(failure) << "\n";
    return kExitCalculationFailure;
  }
  return kExitOk;
}

}  // namespace celestra::app
