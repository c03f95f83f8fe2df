#include "app/chart_command.hpp"

#include <iostream>

#include "app/birth_arguments.hpp"
#include "app/birth_resolution.hpp"
#include "app/chart_choice_arguments.hpp"
#include "app/command_line.hpp"
#include "app/exit_status.hpp"
#include "app/picture_options.hpp"
#include "chart/chart_json.hpp"
#include "chart/chart_reports.hpp"
#include "chart/compute_chart.hpp"
#include "database/command_save.hpp"
#include "engine/failure.hpp"
#include "platform/cp437.hpp"
#include "platform/program_text.hpp"
#include "shell/failure_handler.hpp"
#include "shell/format.hpp"
#include "shell/output.hpp"

namespace celestra::app {
namespace {

constexpr const char* kCommand = "celestra chart";

// --sex M|F and --remarks TEXT (at most 20 characters, as the save dialogue takes them) go with
// --save. Returns the line for standard error when the remarks are written otherwise.
std::string CheckSaveOptions(const ParsedArguments& parsed) {
  for (const char* option : {"--sex", "--remarks"})
    if (parsed.Has(option) && !parsed.Flag("--save"))
      throw UsageError{std::string(option) + " goes with --save"};
  if (parsed.Has("--sex")) {
    const std::string sex = shell::UpperCase(parsed.values.at("--sex"));
    if (sex != "M" && sex != "F")
      throw UsageError{"bad value for --sex: '" + parsed.values.at("--sex") +
                       "' (expected M or F)"};
  }
  if (!parsed.Has("--remarks")) return "";
  const std::string& given = parsed.values.at("--remarks");
  const platform::ProgramText remarks =
      platform::ToProgramText(given, "'" + given + "'", parsed.Flag("--strict-names"));
  if (!remarks.problem.empty()) throw UsageError{"bad value for --remarks: " + remarks.problem};
  if (remarks.text.size() > 20)
    throw UsageError{"bad value for --remarks: longer than 20 characters"};
  return remarks.WrittenOtherwise() ? platform::WrittenOtherwiseNote("--remarks", given, remarks)
                                    : "";
}

// The birth data as typed (after the place and zone were resolved into their typed forms), as
// an import row holds them.
database::ImportRow TypedRow(const ParsedArguments& parsed) {
  database::ImportRow row;
  auto copy = [&](const char* option, const char* field) {
    auto it = parsed.values.find(option);
    if (it != parsed.values.end()) row.values[field] = it->second;
  };
  copy("--date", "date");
  copy("--time", "time");
  copy("--ampm", "ampm");
  copy("--zone", "zone");
  copy("--long", "longitude");
  copy("--lat", "latitude");
  copy("--sex", "sex");
  copy("--remarks", "remarks");
  if (parsed.Has("--name")) {
    const std::string& full = parsed.values.at("--name");
    const std::size_t space = full.find(' ');
    row.values["firstName"] = full.substr(0, space);
    row.values["lastName"] = space == std::string::npos ? "" : full.substr(space + 1);
  }
  return row;
}

}  // namespace

int RunChartCommand(const std::vector<std::string>& args, const std::string&) {
  chart::ChartData chart;
  shell::Settings settings;
  std::string report = "table";
  bool json = false;
  PictureRequest wheel;
  PictureRequest grid;
  ResolvedBirth resolved;
  ParsedArguments parsed;
  bool save = false;
  chart::ChartChoices choices;
  try {
    std::set<std::string> valued = {"--date", "--time",   "--ampm",   "--zone", "--long",   "--lat",
                                    "--name", "--custom", "--report", "--sex",  "--remarks"};
    valued.insert(BirthLookupOptions().begin(), BirthLookupOptions().end());
    valued.insert(ChartChoiceOptions().begin(), ChartChoiceOptions().end());
    for (const auto& name : PictureOptionNames(true)) valued.insert(name);
    parsed = ParseArguments(args, valued, {"--json", "--quiet", "--save", "--strict-names"});
    if (!parsed.positional.empty())
      throw UsageError{"unexpected argument '" + parsed.positional[0] + "'"};
    resolved = ResolveBirthOptions(parsed);
    if (resolved.Used() && parsed.flags.count("--quiet") == 0)
      std::cerr << "celestra chart: " << ResolutionNote(resolved, parsed) << "\n";
    const std::string nameNote = BirthFromArguments(parsed, chart.birth);
    if (!nameNote.empty()) std::cerr << "celestra chart: " << nameNote << "\n";
    settings = SettingsFromArguments(parsed);
    choices = ChartChoicesFromArguments(parsed);
    if (parsed.Has("--report")) report = parsed.values.at("--report");
    bool known = false;
    for (const auto& name : chart::ChartReportNames()) known = known || name == report;
    if (!known) throw UsageError{"bad value for --report: '" + report + "'"};
    json = parsed.flags.count("--json") != 0;
    wheel = PictureRequestFrom(parsed, "--wheel", true);
    grid = PictureRequestFrom(parsed, "--grid", false);
    save = parsed.Flag("--save");
    // A saved chart is made as the dialogue makes it, in CUSTOM.ZOD's house system and zodiac.
    for (const std::string& option : ChartChoiceOptions())
      if (save && parsed.Has(option)) throw UsageError{option + " does not go with --save"};
    const std::string remarksNote = CheckSaveOptions(parsed);
    if (!remarksNote.empty()) std::cerr << kCommand << ": " << remarksNote << "\n";
  } catch (const UsageError& error) {
    return ReportUsageError("chart", error.message);
  } catch (const DataError& error) {
    std::cerr << "celestra chart: " << error.message << "\n";
    return kExitMissingData;
  }
  chart.PointCount = settings.pointCountDefault;
  chart.ChartSlot = 0;
  chart.FreshChartFlag = 1;  // the reports are those of a first display
  try {
    chart::ComputeChart(chart, settings, choices);
  } catch (const Failure& failure) {
    std::cerr << shell::CalculationFailureMessage(failure) << "\n";
    return kExitCalculationFailure;
  }
  if (save) {
    std::int32_t record = 0;
    const int status = database::SaveCommandChart(kCommand, TypedRow(parsed), settings, record);
    if (status != kExitOk) return status;
    std::cerr << kCommand << ": saved as record " << record << "\n";
  }
  if (const std::string note = PolarFallbackNote(chart); !note.empty())
    std::cerr << "celestra chart: " << note << "\n";
  settings.houseSystemName = chart::ChosenHouseSystemName(chart, settings, choices);
  if (choices.ayanamsa) settings.zodiacName = "SIDEREAL";
  if (wheel.Wanted()) {
    const std::string place =
        resolved.place
            ? resolved.place->name +
                  (resolved.place->countryCode.empty() ? "" : ", " + resolved.place->countryCode)
            : "";
    if (const int status = WriteChartWheel(kCommand, wheel, chart, settings, place)) return status;
  }
  if (grid.Wanted()) {
    if (const int status = WriteAspectGrid(kCommand, grid, chart, settings)) return status;
  }
  if (json) {
    std::string text = chart::JsonDocument(chart::ChartReportJson(report, chart, settings));
    if (resolved.Used()) text = AddJsonMember(text, ResolvedBirthJson(resolved, parsed));
    shell::WriteStandardOutput(text);
  } else {
    shell::WriteStandardOutput(
        shell::ReportTextForStdout(*chart::ChartReportText(report, chart, settings)));
  }
  return kExitOk;
}

}  // namespace celestra::app
