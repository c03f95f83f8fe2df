/*
 * Makes one chart in steps shared by the single command and the batch. PrepareChart must come
 * before CalculateChart, and that before either rendering function, since each reads what the
 * earlier ones left in MadeChart. ChartOutput is only read by these steps, so one serves every row
 * of a batch.
 */
#include "app/chart_maker.hpp"

#include "app/chart_choice_arguments.hpp"
#include "app/command_line.hpp"
#include "chart/chart_reports.hpp"
#include "chart/compute_chart.hpp"
#include "shell/output.hpp"

namespace celestra::app {

const std::set<std::string>& ChartBirthOptions() {
  static const std::set<std::string> options = [] {
    std::set<std::string> names = {"--date", "--time", "--ampm", "--zone",
                                   "--long", "--lat",  "--name"};
    names.insert(BirthLookupOptions().begin(), BirthLookupOptions().end());
    return names;
  }();
  return options;
}

const std::set<std::string>& ChartOutputOptions() {
  static const std::set<std::string> options = [] {
    std::set<std::string> names = {"--custom", "--report"};
    names.insert(ChartChoiceOptions().begin(), ChartChoiceOptions().end());
    return names;
  }();
  return options;
}

const std::set<std::string>& ChartOutputFlags() {
  static const std::set<std::string> flags = {"--json", "--quiet", "--strict-names", "--strict"};
  return flags;
}

ChartOutput ChartOutputFrom(const ParsedArguments& parsed) {
  ChartOutput output;
  output.settings = SettingsFromArguments(parsed);
  output.choices = ChartChoicesFromArguments(parsed);
  if (parsed.Has("--report")) output.report = parsed.values.at("--report");
  bool known = false;
  // The default report name goes through the same check as a typed one.
  for (const auto& name : chart::ChartReportNames()) known = known || name == output.report;
  if (!known) throw UsageError{"bad value for --report: '" + output.report + "'"};
  output.json = parsed.Flag("--json");
  output.quiet = parsed.Flag("--quiet");
  output.strict = parsed.Flag("--strict");
  output.strictNames = parsed.Flag("--strict-names");
  return output;
}

void PrepareChart(const ParsedArguments& birth, const ChartOutput& output, MadeChart& made) {
  made.typed = birth;
  // A batch row's options carry no flags, so the strict flags are added from output before the
  // birth options are resolved.
  if (output.strict) made.typed.flags.insert("--strict");
  if (output.strictNames) made.typed.flags.insert("--strict-names");
  // Must precede BirthFromArguments, which reads the typed forms that this writes into made.typed.
  made.resolved = ResolveBirthOptions(made.typed);
  made.nameNote = BirthFromArguments(made.typed, made.chart.birth);
}

void CalculateChart(const ChartOutput& output, MadeChart& made) {
  made.chart.PointCount = output.settings.pointCountDefault;
  made.chart.ChartSlot = 0;
  made.chart.FreshChartFlag = 1;  // the reports are those of a first display
  chart::ComputeChart(made.chart, output.settings, output.choices);
  // Copied so that the names set below belong to this chart alone. ComputeChart has to run first,
  // as ChosenHouseSystemName is given the computed chart.
  made.settings = output.settings;
  made.settings.houseSystemName =
      chart::ChosenHouseSystemName(made.chart, output.settings, output.choices);
  if (output.choices.ayanamsa) made.settings.zodiacName = "SIDEREAL";
}

std::string MadeChartJson(const MadeChart& made, const ChartOutput& output, bool oneLine) {
  if (!oneLine) {
    std::string text = chart::ChartReportDocument(output.report, made.chart, made.settings);
    if (made.resolved.Used())
      text = AddJsonMember(text, ResolvedBirthJson(made.resolved, made.typed));
    return text;
  }
  chart::Json json = chart::ChartReportJson(output.report, made.chart, made.settings);
  // ResolvedBirthJson gives a bare member, so braces make it an object that can be parsed and
  // merged.
  if (made.resolved.Used())
    json.update(chart::Json::parse("{" + ResolvedBirthJson(made.resolved, made.typed) + "}"));
  // Without an indent dump writes no line breaks, so the newline added here ends the chart's
  // single line.
  return json.dump() + "\n";
}

std::string MadeChartText(const MadeChart& made, const ChartOutput& output) {
  return shell::ReportTextForStdout(
      *chart::ChartReportText(output.report, made.chart, made.settings));
}

}  // namespace celestra::app
