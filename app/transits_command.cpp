#include "app/transits_command.hpp"

#include <iostream>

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
  if (!shell::ParseNumber(text, value) || !shell::IsInt32(value) || value < low || value > high) {
    throw UsageError{"bad value for " + name + ": '" + text + "' (expected a whole number " +
                     std::to_string(low) + " to " + std::to_string(high) + ")"};
  }
  return static_cast<int>(value);
}

// A natal point's longitude: chart points 1..14, house cusps as 15 + house.
float NatalLongitude(const chart::ChartData& natal, int point) {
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
  const listings::TransitPeriod period = listings::PeriodOf(start, months);
  chart::Json hits = chart::Json::array();
  for (const auto& hit : result.hits) {
    const auto date = engine::CalendarFromJulianDay(hit.julianDay);
    char iso[32];
    std::snprintf(iso, sizeof iso, "%04d-%02d-%02d", static_cast<int>(date.year),
                  static_cast<int>(date.month), static_cast<int>(date.day));
    const int aspect = hit.point.aspect;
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
  out["months"] = months;
  out["westLongitudeDegrees"] = chart::JsonNumber(start.Longitude);
  out["startPlanet"] = chart::PointJson(engine::TransitOrderToChartPoint(startPlanet));
  out["majorAspectsOnly"] = majorOnly;
  out["zodiac"] = chart::JsonText(settings.zodiacName);
  out["complete"] = !result.premature;
  out["hits"] = std::move(hits);
  return out;
}

// The day of --on, YYYY-MM-DD, as the dialogue's date text MM.DD.YYYY.
std::string OnDateText(const std::string& text) {
  const bool shaped = text.size() == 10 && text[4] == '-' && text[7] == '-' &&
                      text.find_first_not_of("0123456789-") == std::string::npos;
  float month = 0, day = 0, year = 0;
  const std::string typed =
      shaped ? text.substr(5, 2) + "." + text.substr(8, 2) + "." + text.substr(0, 4) : "";
  if (!shaped || !chart::ParseDateText(typed, month, day, year) || month < 1 || month > 12 ||
      day < 1 || day > 31)
    throw UsageError{"bad value for --on: '" + text + "' (expected YYYY-MM-DD)"};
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
  chart::ChartData sky = natal;  // its first chart is the natal one
  chart::BirthData& at = sky.birth;
  at = chart::BirthData{};
  float month = 0, day = 0, year = 0;
  chart::ParseDateText(date, month, day, year);
  chart::StoreDate(at, date, month, day, year, 0);
  at.TimeEntered = 12;
  at.AmPm = "PM";
  at.ZoneEntered = 0;
  at.LongitudeEntered = natal.birth.LongitudeEntered;
  at.LatitudeEntered = natal.birth.LatitudeEntered;
  chart::ConvertBirthData(at, false);
  sky.ChartSlot = 1;
  sky.SavedChartMode = 0;
  sky.FreshChartFlag = 1;
  sky.PointCount = settings.pointCountDefault;
  try {
    chart::ComputeChart(sky, settings);
  } catch (const Failure& failure) {
    std::cerr << shell::CalculationFailureMessage(failure) << "\n";
    return kExitCalculationFailure;
  }
  std::vector<std::string> centre = graphics::BirthLines(natal.birth);
  centre.resize(std::min<std::size_t>(centre.size(), 2));
  centre.push_back("transits");
  centre.push_back(date + " 12:00 UT");
  return WriteBiWheel(kCommand, wheel, natal, sky, sky, settings, true, std::move(centre));
}

}  // namespace

int RunTransitsCommand(const std::vector<std::string>& args, const std::string&) {
  chart::ChartData chart;
  shell::Settings settings;
  int record = 0, months = 0, startPlanet = 0;
  bool majorOnly = false;
  bool json = false;
  bool quiet = false;
  chart::BirthData start;
  bool longitudeGiven = false;
  PictureRequest wheel;
  std::string wheelDate;
  bool list = true;
  TransitExtras extras;
  try {
    std::set<std::string> valued = PictureOptionNames(false);
    valued.insert({"--start", "--long", "--months", "--start-planet", "--custom", "--place",
                   "--pick", "--on", "--ics", "--years"});
    auto parsed = ParseArguments(
        args, valued, {"--major", "--quiet", "--json", "--strict", "--exact", "--events"});
    if (parsed.positional.size() != 1)
      throw UsageError{parsed.positional.empty()
                           ? "missing record number N"
                           : "unexpected argument '" + parsed.positional[1] + "'"};
    record = WholeArgument("record number", parsed.positional[0], 1, 2147483647);
    settings = SettingsFromArguments(parsed);
    shell::DeriveSettings(settings);
    if (parsed.Has("--years") && parsed.Has("--months"))
      throw UsageError{"--years and --months exclude each other"};
    extras.exact = parsed.Flag("--exact");
    extras.events = parsed.Flag("--events");
    if (parsed.Has("--years"))
      extras.years = WholeArgument("--years", parsed.values["--years"], 1, 100);
    if (parsed.Has("--ics")) {
      extras.icsFile = parsed.values["--ics"];
      if (extras.icsFile.empty()) throw UsageError{"bad value for --ics: an empty name"};
      RefuseDatabaseFile("--ics", extras.icsFile);
    }
    months = extras.years != 0        ? 12 * extras.years
             : parsed.Has("--months") ? WholeArgument("--months", parsed.values["--months"], 1, 12)
                                      : listings::MonthsFrom(settings.params.transitsMonths());
    startPlanet = parsed.Has("--start-planet")
                      ? WholeArgument("--start-planet", parsed.values["--start-planet"], 1, 10)
                      : listings::StartPlanetFrom(settings.params.transitsPlanet());
    majorOnly = parsed.flags.count("--major") != 0;
    json = parsed.flags.count("--json") != 0;
    quiet = parsed.flags.count("--quiet") != 0;
    // With --wheel and --on the bi-wheel is drawn; the list comes too when --start asks for it.
    wheel = PictureRequestFrom(parsed, "--wheel", false);
    if (wheel.Wanted() != parsed.Has("--on"))
      throw UsageError{wheel.Wanted() ? "--wheel needs --on YYYY-MM-DD, the day of the transits"
                                      : "--on goes with --wheel FILE"};
    if (wheel.Wanted()) wheelDate = OnDateText(parsed.values.at("--on"));
    list = !wheel.Wanted() || parsed.Has("--start");
    if (!list) {
      for (const char* option :
           {"--long", "--place", "--months", "--start-planet", "--years", "--ics"})
        if (parsed.Has(option)) throw UsageError{std::string(option) + " goes with --start"};
      if (json) throw UsageError{"--json goes with --start"};
      for (const char* flag : {"--exact", "--events"})
        if (parsed.Flag(flag)) throw UsageError{std::string(flag) + " goes with --start"};
    }
    if (list) {
      if (!parsed.Has("--start")) throw UsageError{"missing --start"};
      ResolvedBirth resolved = ResolveStartOptions(parsed);
      if (resolved.Used() && parsed.flags.count("--quiet") == 0)
        std::cerr << "celestra transits: " << ResolutionNote(resolved, parsed) << "\n";
      const std::string date = parsed.values["--start"];
      float month = 0, day = 0, year = 0;
      if (!chart::ParseDateText(date, month, day, year))
        throw UsageError{"bad value for --start: '" + date + "' (expected MM.DD.YYYY)"};
      CheckTypedDate("--start", date);
      CheckTypedLongitude("--long", parsed);
      chart::StoreDate(start, date, month, day, year, 0);
      // Without --long or --place the list is for the saved chart's own longitude.
      longitudeGiven = parsed.Has("--long");
      if (longitudeGiven) start.LongitudeEntered = NumberArgument(parsed, "--long");
    }
  } catch (const UsageError& error) {
    return ReportUsageError("transits", error.message);
  } catch (const DataError& error) {
    std::cerr << "celestra transits: " << error.message << "\n";
    return kExitMissingData;
  }

  platform::Screen screen;
  platform::Printer printer;
  platform::Files files(screen, printer);
  std::optional<database::ChartRecord> saved;
  const int read = WithDatabaseHeld(kCommand, [&] {
    database::ChartFile chartFile(files, 1);
    try {
      chartFile.OpenExisting(steps::kChartFileOpen);
    } catch (const Failure& failure) {
      if (failure.code == platform::errors::kFileNotFound)
        std::cerr << kCommand << ": CHART.ZOD file not present.\n";
      else
        std::cerr << kCommand << ": cannot open CHART.ZOD: " << FileErrorText(failure.code)
                  << " (error " << failure.code << ")\n";
      return kExitMissingData;
    }
    try {
      saved = chartFile.ReadSavedChart(record, steps::kChartFileRead);
    } catch (const Failure& failure) {
      std::cerr << kCommand << ": cannot read CHART.ZOD: " << FileErrorText(failure.code)
                << " (error " << failure.code << ")\n";
      return kExitMissingData;
    }
    files.CloseAll();
    if (!saved) {
      std::cerr << kCommand << ": record " << record << " is not a saved chart\n";
      return kExitMissingData;
    }
    return kExitOk;
  });
  if (read != 0) return read;
  chart.SavedChartMode = 1;
  chart.ChartSlot = 0;
  database::LoadChartFromRecord(*saved, chart, settings);
  if (wheel.Wanted()) {
    if (const int status = WriteTransitWheel(wheel, wheelDate, chart, settings)) return status;
    if (!list) return kExitOk;
  }
  if (!longitudeGiven) start.LongitudeEntered = chart.birth.LongitudeEntered;
  chart::ConvertBirthData(start, true);

  try {
    listings::EngineEphemeris ephemeris(listings::ZodiacOf(chart, settings));
    auto points = listings::SortedSensitivePoints(
        listings::NatalPointsOf(chart, settings),
        majorOnly ? listings::kMajorAspectCount : listings::kAllAspectCount);
    // Progress counts the transiting planets, each searched over the whole period.
    auto meter = platform::ProgressMeter::OnStandardError(
        "transits", "planets", static_cast<std::uint64_t>(11 - startPlanet), quiet);
    listings::TransitSearchHooks hooks;
    hooks.planetStarted = [&, started = 0](int) mutable {
      meter.Update(static_cast<std::uint64_t>(started++));
    };
    auto result = listings::SearchTransits(ephemeris, points, listings::PeriodOf(start, months),
                                           startPlanet, hooks);
    meter.Finish();
    listings::SortHits(result.hits);
    if (extras.Any()) {
      const listings::TransitPeriod period = listings::PeriodOf(start, months);
      std::vector<std::optional<double>> exact(result.hits.size());
      if (extras.exact || !extras.icsFile.empty())
        exact = ExactHitInstants(ephemeris, period, result.hits);
      std::vector<listings::TransitEvent> events;
      if (extras.events)
        events = listings::FindTransitEvents(ephemeris, listings::PeriodStart(period),
                                             listings::PeriodEnd(period), startPlanet);
      if (!extras.icsFile.empty()) {
        const std::string name = chart::NameJson(chart.birth).get<std::string>();
        if (!WriteTextFile(kCommand, extras.icsFile, IcsText(result.hits, exact, events, name)))
          return kExitOutputFailure;
      }
      if (json) {
        chart::Json out =
            TransitsJson(record, chart, settings, start, months, startPlanet, majorOnly, result);
        if (extras.years != 0) out["years"] = extras.years;
        if (extras.exact)
          for (std::size_t i = 0; i < result.hits.size(); ++i)
            out["hits"][i]["exactUtc"] = ExactJson(exact[i]);
        if (extras.events) {
          chart::Json list = chart::Json::array();
          for (const auto& event : events) list.push_back(EventJson(event));
          out["events"] = std::move(list);
        }
        shell::WriteStandardOutput(chart::JsonDocument(out));
      } else {
        std::string text =
            (extras.years != 0
                 ? YearsHeader(extras.years, start.DateTextCopy, chart.birth.FirstName,
                               chart.birth.LastName)
                 : listings::TransitsHeader(months, start.DateTextCopy, chart.birth.FirstName,
                                            chart.birth.LastName)) +
            "\r\n";
        if (extras.exact) text += ExactTimesLine(start.Longitude) + "\r\n";
        text += "\r\n";
        for (std::size_t i = 0; i < result.hits.size(); ++i) {
          const std::string line = listings::HitLine(result.hits[i]);
          text += (extras.exact ? ExactHitLine(line, exact[i], start.Longitude) : line) + "\r\n";
        }
        if (extras.events) text += EventsText(events, start.Longitude);
        shell::WriteStandardOutput(shell::ReportTextForStdout(text));
      }
    } else if (json) {
      shell::WriteStandardOutput(chart::JsonDocument(
          TransitsJson(record, chart, settings, start, months, startPlanet, majorOnly, result)));
    } else {
      shell::WriteStandardOutput(shell::ReportTextForStdout(listings::TransitsListText(
          months, start.DateTextCopy, chart.birth.FirstName, chart.birth.LastName, result.hits)));
    }
    if (result.premature) std::cerr << "Premature termination\n";
  } catch (const Failure& failure) {
    std::cerr << shell::CalculationFailureMessage(failure) << "\n";
    return kExitCalculationFailure;
  }
  return kExitOk;
}

}  // namespace celestra::app
