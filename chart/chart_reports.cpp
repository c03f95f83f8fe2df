/*
 * Keeps one fixed table of chart reports and answers from it by name: a linear search finds the
 * row, and its function pointers produce the text, the JSON values or the screen. The text, JSON
 * and document functions work on a chart the caller has already filled. An unknown name gives no
 * text, while the JSON forms still return the chart object carrying that name.
 */
#include "chart/chart_reports.hpp"

#include "chart/aspects.hpp"
#include "chart/calculate_charts.hpp"
#include "chart/midpoints.hpp"
#include "chart/supplemental.hpp"
#include "chart/tabular_report.hpp"
#include "shell/main_loop.hpp"

namespace celestra::chart {

const std::vector<ChartReport>& ChartReports() {
  // Built on the first call and kept for the whole run, so the row pointers from FindChartReport
  // stay valid. The lambdas capture nothing, which lets them convert to plain function pointers.
  static const std::vector<ChartReport> reports = {
      {"table", TableHardcopyText, nullptr,
       [](ChartSession& session) { DisplayChart(session, 0); }},
      {"aspects", AspectsHardcopyText, AspectsJson, ShowAspects},
      {"midpoints", MidpointsHardcopyText, MidpointsJson, ShowMidpoints},
      {"supplemental",
       [](const ChartData& chart, const shell::Settings&) { return SupplementalReportText(chart); },
       [](const ChartData& chart, const shell::Settings&) { return SupplementalJson(chart); },
       [](ChartSession& session) {
         ShowSupplemental(session.console(), session.chart.JulianDay, session.chart.Ramc,
                          shell::kPressAnyKey, shell::kContinueSuffix);
       }},
  };
  return reports;
}

const ChartReport* FindChartReport(std::string_view name) {
  for (const auto& report : ChartReports())
    if (report.name == name) return &report;
  return nullptr;
}

// The separator is added only once the list has text, so none leads or trails.
std::string ChartReportNameList(std::string_view separator) {
  std::string list;
  for (const auto& report : ChartReports())
    list += (list.empty() ? "" : std::string(separator)) + std::string(report.name);
  return list;
}

std::vector<std::string> ChartReportNames() {
  std::vector<std::string> names;
  for (const auto& report : ChartReports()) names.emplace_back(report.name);
  return names;
}

std::optional<std::string> ChartReportText(const std::string& name, const ChartData& chart,
                                           const shell::Settings& settings) {
  const ChartReport* report = FindChartReport(name);
  if (report == nullptr) return std::nullopt;
  return report->text(chart, settings);
}

Json ChartReportJson(const std::string& name, const ChartData& chart,
                     const shell::Settings& settings) {
  Json out = ChartObject(chart, settings);
  out["report"] = name;
  // update overwrites members with equal keys, so a report's value wins over the chart object's,
  // and it throws unless the report returns an object.
  const ChartReport* report = FindChartReport(name);
  if (report != nullptr && report->json != nullptr) out.update(report->json(chart, settings));
  return out;
}

std::string ChartReportDocument(const std::string& name, const ChartData& chart,
                                const shell::Settings& settings) {
  const ChartReport* report = FindChartReport(name);
  // False for both the table and an unknown name; a null Json then stands for no values.
  const bool values = report != nullptr && report->json != nullptr;
  return ChartDocument(chart, settings, name, values ? report->json(chart, settings) : Json());
}

}  // namespace celestra::chart
