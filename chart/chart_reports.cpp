/*
 * Maps a report name to its hardcopy text or its JSON and leaves the content to the report
 * functions. ChartReportNames and ChartReportText hold the same four names, so a new report must
 * be added to both, and to ChartReportJson if it has values beyond the chart's.
 */
#include "chart/chart_reports.hpp"

#include "chart/aspects.hpp"
#include "chart/midpoints.hpp"
#include "chart/supplemental.hpp"
#include "chart/tabular_report.hpp"

namespace celestra::chart {

std::vector<std::string> ChartReportNames() {
  return {"table", "aspects", "midpoints", "supplemental"};
}

std::optional<std::string> ChartReportText(const std::string& name, const ChartData& chart,
                                           const shell::Settings& settings) {
  if (name == "table") return TableHardcopyText(chart, settings);
  if (name == "aspects") return AspectsHardcopyText(chart, settings);
  if (name == "midpoints") return MidpointsHardcopyText(chart, settings);
  if (name == "supplemental") return SupplementalReportText(chart);
  return std::nullopt;
}

Json ChartReportJson(const std::string& name, const ChartData& chart,
                     const shell::Settings& settings) {
  Json out = ChartObject(chart, settings);
  out["report"] = name;
  // update adds the report's members to the chart object and would overwrite a member of the same
  // name. An unknown name leaves just the chart, with that name in "report".
  if (name == "aspects") out.update(AspectsJson(chart, settings));
  if (name == "midpoints") out.update(MidpointsJson(chart, settings));
  if (name == "supplemental") out.update(SupplementalJson(chart));
  return out;
}

}  // namespace celestra::chart
