/*
 * Carries a derived-chart command from its arguments to its printed result. ParseDerivedOptions
 * turns the arguments into a DerivedOptions, ReadNatalChart uses it to compute a natal chart from
 * a record or from typed birth data, and PrintDerivedChart writes the chart the command made. The
 * DerivedOptions is shared state: reading a record may store that record's zodiac in it, so the
 * same object has to go on to later reads and to the printing. Bad options throw UsageError while
 * parsing, but ReadNatalChart turns its own errors into a message and an exit status. The ISO
 * helpers convert between Julian Days and date text.
 */
#include "app/derived_chart.hpp"

#include <cmath>
#include <cstdio>

#include "app/chart_choice_arguments.hpp"
#include "app/command_line.hpp"
#include "app/db_command.hpp"
#include "app/exit_status.hpp"
#include "base/failure.hpp"
#include "chart/birth_data.hpp"
#include "chart/chart_at_instant.hpp"
#include "chart/chart_reports.hpp"
#include "database/chart_file.hpp"
#include "engine/calendar.hpp"
#include "engine/time_scales.hpp"
#include "listings/transits_list.hpp"
#include "platform/standard_streams.hpp"
#include "shell/failure_handler.hpp"
#include "shell/format.hpp"
#include "shell/output.hpp"

namespace celestra::app {

const std::set<std::string>& BirthOptionNames() {
  // Built once, on the first call, so the returned reference stays valid for the whole run.
  static const std::set<std::string> names = [] {
    std::set<std::string> all = {"--date", "--time", "--ampm", "--zone",
                                 "--long", "--lat",  "--name"};
    all.insert(BirthLookupOptions().begin(), BirthLookupOptions().end());
    return all;
  }();
  return names;
}

// The two sets are taken by value because the shared options are merged into them before parsing;
// the caller's own sets stay as they were.
DerivedOptions ParseDerivedOptions(const std::vector<std::string>& args,
                                   std::set<std::string> valued, std::set<std::string> flags,
                                   bool pictures) {
  valued.insert(BirthOptionNames().begin(), BirthOptionNames().end());
  valued.insert(ChartChoiceOptions().begin(), ChartChoiceOptions().end());
  valued.insert({"--custom", "--report"});
  if (pictures)
    for (const auto& name : PictureOptionNames(false)) valued.insert(name);
  flags.insert({"--json", "--quiet", "--strict-names"});
  DerivedOptions options;
  options.parsed = ParseArguments(args, valued, flags);
  options.settings = SettingsFromArguments(options.parsed);
  options.choices = ChartChoicesFromArguments(options.parsed);
  options.json = options.parsed.Flag("--json");
  options.quiet = options.parsed.Flag("--quiet");
  if (options.parsed.Has("--report")) {
    options.report = options.parsed.values.at("--report");
    bool known = false;
    // An unknown report name is refused here, before any data is read, because PrintDerivedChart
    // dereferences the report text without a check.
    for (const auto& name : chart::ChartReportNames()) known = known || name == options.report;
    if (!known) throw UsageError{"bad value for --report: '" + options.report + "'"};
  }
  if (pictures) options.wheel = PictureRequestFrom(options.parsed, "--wheel", true);
  return options;
}

std::optional<int> RecordNumberText(const std::string& text) {
  // The limit of ten characters keeps std::stoll from overflowing and still admits 2147483647.
  // Leading zeros count towards it: "0000000012" gives 12, but the same number with eleven digits
  // is refused.
  if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  const long long n = std::stoll(text);
  if (n < 1 || n > 2147483647) return std::nullopt;
  return static_cast<int>(n);
}

namespace {

// The birth data of record `record` of CHART.ZOD, read under the database lock, and the
// zodiac the chart was saved in, as the transits list takes it (with its name in `zodiacName`).
int ReadRecordBirth(const std::string& command, int record, const shell::Settings& settings,
                    chart::BirthData& birth, chart::SavedZodiac& zodiac, std::string& zodiacName) {
  // Only the file read happens under the lock; the bytes are kept here and decoded after the
  // database is released.
  std::string bytes;
  const int status = WithDatabaseHeld(command, [&] {
    return ReadDatabaseFile(command, database::kChartFileName, bytes) ? kExitOk : kExitMissingData;
  });
  if (status != kExitOk) return status;
  // Whole division leaves a partial record at the end of the file out of the count.
  const std::size_t count = bytes.size() / database::kRecordLength;
  if (static_cast<std::size_t>(record) > count) {
    platform::StandardError() << command << ": record " << record << " is not a saved chart\n";
    return kExitMissingData;
  }
  // Record numbers start at 1 and offsets at 0, so record 3 begins after two record lengths.
  const database::ChartRecord saved(bytes.substr(
      static_cast<std::size_t>(record - 1) * database::kRecordLength, database::kRecordLength));
  if (database::IsBlankHead(saved) || !database::HasShowableNumbers(saved)) {
    platform::StandardError() << command << ": record " << record << " is not a saved chart\n";
    return kExitMissingData;
  }
  chart::ChartData loaded;
  loaded.SavedChartMode = 1;
  // Loading works on a copy, so the record's settings do not spill into the command's; only the
  // zodiac and its name are handed back.
  shell::Settings recordSettings = settings;
  database::LoadChartFromRecord(saved, loaded, recordSettings);
  birth = loaded.birth;
  const listings::TransitZodiac kept = listings::ZodiacOf(loaded, recordSettings);
  zodiac = chart::SavedZodiac{kept.sidereal, kept.deltaDegMin};
  zodiacName = recordSettings.zodiacName;
  return kExitOk;
}

}  // namespace

int ReadNatalChart(const std::string& command, const std::string& positional,
                   DerivedOptions& options, const std::set<std::string>& allowedWithRecord,
                   NatalChart& natal) {
  chart::BirthData birth;
  try {
    if (!positional.empty()) {
      natal.record = RecordNumberText(positional);
      if (!natal.record)
        throw UsageError{"bad value for the record number: '" + positional +
                         "' (expected a whole number from 1)"};
      // Each birth option given beside a record number is an error unless the calling command
      // allows it, so typed data is not silently ignored.
      for (const auto& name : BirthOptionNames())
        if (options.parsed.Has(name) && allowedWithRecord.count(name) == 0)
          throw UsageError{name + " does not go with a record number"};
    } else {
      natal.resolved = ResolveBirthOptions(options.parsed);
      // --quiet silences this note on how the birth data were resolved, but not the note about the
      // name below.
      if (natal.resolved.Used() && !options.quiet)
        platform::StandardError() << command << ": "
                                  << ResolutionNote(natal.resolved, options.parsed) << "\n";
      const std::string nameNote = BirthFromArguments(options.parsed, birth);
      if (!nameNote.empty()) platform::StandardError() << command << ": " << nameNote << "\n";
    }
  } catch (const UsageError& error) {
    // The usage report gets the command without its program name: "celestra return" becomes
    // "return". Without a space, find gives npos, and adding 1 wraps to 0, which keeps the whole
    // text.
    return ReportUsageError(command.substr(command.find(' ') + 1), error.message);
  } catch (const DataError& error) {
    platform::StandardError() << command << ": " << error.message << "\n";
    return kExitMissingData;
  }
  if (natal.record) {
    chart::SavedZodiac zodiac;
    std::string zodiacName;
    if (const int status =
            ReadRecordBirth(command, *natal.record, options.settings, birth, zodiac, zodiacName))
      return status;
    // The saved chart's zodiac holds for the derived charts too, unless the command line chose
    // one; the first record read decides it for every chart of the command.
    if (!options.choices.ayanamsa && !options.parsed.Has("--custom") &&
        !options.choices.savedZodiac) {
      options.choices.savedZodiac = zodiac;
      options.settings.zodiacName = zodiacName;
    }
  }
  try {
    natal.chart = chart::ChartOfBirth(birth, options.settings, options.choices);
  } catch (const Failure& failure) {
    platform::StandardError() << shell::CalculationFailureMessage(failure) << "\n";
    return kExitCalculationFailure;
  }
  return kExitOk;
}

int PrintDerivedChart(const std::string& command, const DerivedOptions& options,
                      chart::ChartData& chart, const std::vector<std::string>& heading,
                      const chart::Json& members) {
  // A copy, because the house system and zodiac names are changed below for this chart's output
  // only.
  shell::Settings settings = options.settings;
  if (const std::string note = PolarFallbackNote(chart); !note.empty())
    platform::StandardError() << command << ": " << note << "\n";
  settings.houseSystemName = chart::ChosenHouseSystemName(chart, settings, options.choices);
  if (options.choices.ayanamsa) settings.zodiacName = "SIDEREAL";
  if (options.wheel.Wanted()) {
    // The wheel is written before the report, so when it fails the command returns with nothing of
    // the report on standard output.
    if (const int status = WriteChartWheel(command, options.wheel, chart, settings)) return status;
  }
  if (options.json) {
    chart::Json out = chart::ChartReportJson(options.report, chart, settings);
    // Members are assigned by key, so one named like a member of the report replaces it.
    for (const auto& [key, value] : members.items()) out[key] = value;
    shell::WriteStandardOutput(chart::JsonDocument(out));
  } else {
    std::string text;
    for (const auto& line : heading) text += line + "\r\n";
    if (!heading.empty()) text += "\r\n";
    text += *chart::ChartReportText(options.report, chart, settings);
    shell::WriteStandardOutput(shell::ReportTextForStdout(text));
  }
  return kExitOk;
}

namespace {

void Split(double julianDay, long long& dayNumber, long long& seconds, long long unit) {
  // A Julian Day begins at noon; adding 0.5 makes whole numbers fall on midnight. Rounding to
  // whole units comes before the split, so 23:59:45 at a unit of 60 carries into 00:00 of the next
  // day and never shows as 24:00.
  const long long units = std::llround((julianDay + 0.5) * (86400.0 / static_cast<double>(unit)));
  const long long perDay = 86400 / unit;
  // Rounds down for negative values too, where plain division would round towards zero. With 1440
  // units a day, -1 gives day -1 and 86340 seconds, which is 23:59.
  dayNumber = units >= 0 ? units / perDay : -((-units + perDay - 1) / perDay);
  seconds = (units - dayNumber * perDay) * unit;
}

std::string IsoText(double julianDay, long long unit) {
  if (!std::isfinite(julianDay)) return "";
  long long dayNumber = 0, seconds = 0;
  Split(julianDay, dayNumber, seconds, unit);
  // Undoes the half-day shift of Split: day number 2451545 becomes 2451544.5, the midnight that
  // begins 1 January 2000.
  const engine::CalendarDate date =
      engine::CalendarFromJulianDay(static_cast<double>(dayNumber) - 0.5);
  char text[48];
  if (unit == 60)
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02lld:%02lldZ", static_cast<int>(date.year),
                  static_cast<int>(date.month), static_cast<int>(date.day), seconds / 3600,
                  seconds / 60 % 60);
  else
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02lld:%02lld:%02lldZ",
                  static_cast<int>(date.year), static_cast<int>(date.month),
                  static_cast<int>(date.day), seconds / 3600, seconds / 60 % 60, seconds % 60);
  return text;
}

}  // namespace

std::string IsoSecond(double julianDay) {
  return IsoText(julianDay, 1);
}

std::string IsoMinute(double julianDay) {
  return IsoText(julianDay, 60);
}

double IsoDateArgument(const std::string& option, const std::string& text) {
  const bool shaped = text.size() == 10 && text[4] == '-' && text[7] == '-' &&
                      text.find_first_not_of("0123456789-") == std::string::npos;
  // The fields are converted only when the shape fits; otherwise they stay 0 and the text is
  // refused below.
  const int year = shaped ? std::stoi(text.substr(0, 4)) : 0;
  const int month = shaped ? std::stoi(text.substr(5, 2)) : 0;
  const int day = shaped ? std::stoi(text.substr(8, 2)) : 0;
  bool valid = shaped && month >= 1 && month <= 12 && day >= 1 && day <= 31;
  double julianDay = 0;
  if (valid) {
    julianDay = engine::JulianDayOfDate(year, month, day);
    // The range check lets through days a month lacks, such as 30 February. Converting the Julian
    // Day back gives another date for these, so the month or day no longer matches.
    const engine::CalendarDate back = engine::CalendarFromJulianDay(julianDay);
    valid = static_cast<int>(back.month) == month && static_cast<int>(back.day) == day;
  }
  if (!valid)
    throw UsageError{"bad value for " + option + ": '" + text +
                     "' (expected YYYY-MM-DD, a day of the calendar)"};
  return julianDay;
}

}  // namespace celestra::app
