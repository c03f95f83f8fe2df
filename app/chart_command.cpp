#include "app/chart_command.hpp"

#include <iostream>

#include "app/birth_arguments.hpp"
#include "app/birth_resolution.hpp"
#include "app/command_line.hpp"
#include "app/exit_status.hpp"
#include "chart/chart_json.hpp"
#include "chart/chart_reports.hpp"
#include "chart/compute_chart.hpp"
#include "engine/failure.hpp"
#include "graphics/wheel.hpp"
#include "platform/cp437.hpp"
#include "shell/failure_handler.hpp"
#include "shell/output.hpp"

namespace celestra::app {
namespace {}  // namespace

int RunChartCommand(const std::vector<std::string>& args, const std::string&) {
  chart::ChartData chart;
  shell::Settings settings;
  std::string report = "table";
  bool json = false;
  std::string wheelFile;
  ResolvedBirth resolved;
  ParsedArguments parsed;
  try {
    std::set<std::string> valued = {"--date", "--time", "--ampm",   "--zone",   "--long",
                                    "--lat",  "--name", "--custom", "--report", "--wheel"};
    valued.insert(BirthLookupOptions().begin(), BirthLookupOptions().end());
    parsed = ParseArguments(args, valued, {"--json", "--quiet"});
    if (!parsed.positional.empty())
      throw UsageError{"unexpected argument '" + parsed.positional[0] + "'"};
    resolved = ResolveBirthOptions(parsed);
    if (resolved.Used() && parsed.flags.count("--quiet") == 0)
      std::cerr << "celestra chart: " << ResolutionNote(resolved, parsed) << "\n";
    BirthFromArguments(parsed, chart.birth);
    settings = SettingsFromArguments(parsed);
    if (parsed.Has("--report")) report = parsed.values["--report"];
    bool known = false;
    for (const auto& name : chart::ChartReportNames()) known = known || name == report;
    if (!known) throw UsageError{"bad value for --report: '" + report + "'"};
    json = parsed.flags.count("--json") != 0;
    if (parsed.Has("--wheel")) {
      wheelFile = parsed.values["--wheel"];
      if (wheelFile.empty()) throw UsageError{"--wheel needs a file name"};
      RefuseDatabaseFile("--wheel", wheelFile);
    }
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
    chart::ComputeChart(chart, settings);
  } catch (const Failure& failure) {
    std::cerr << shell::CalculationFailureMessage(failure) << "\n";
    return kExitCalculationFailure;
  }
  if (!wheelFile.empty() &&
      !graphics::WriteWheelPng(chart, graphics::WheelOptionsFor(chart, settings), wheelFile)) {
    std::cerr << "celestra chart: cannot write " << wheelFile << "\n";
    return kExitOutputFailure;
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
