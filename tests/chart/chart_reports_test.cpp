// The table of chart reports: every name the JSON Schema allows has its report, and each report
// has its text, its screen and (all but the table) its JSON values.
#include "chart/chart_reports.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace celestra::chart {
namespace {

TEST(ChartReports, TheSchemaNamesEveryReportInTheTablesOrder) {
  std::ifstream in(CELESTRA_SOURCE_DIR "/docs/schema/chart.json");
  ASSERT_TRUE(in) << "docs/schema/chart.json";
  const Json schema = Json::parse(std::string(std::istreambuf_iterator<char>(in), {}));
  const Json names = schema["allOf"][1]["properties"]["report"]["enum"];
  ASSERT_TRUE(names.is_array()) << schema.dump();
  EXPECT_EQ(names.get<std::vector<std::string>>(), ChartReportNames());
  EXPECT_EQ(ChartReportNameList("|"), "table|aspects|midpoints|supplemental");
}

TEST(ChartReports, EachHasItsTextScreenAndValues) {
  ASSERT_FALSE(ChartReports().empty());
  EXPECT_EQ(ChartReports().front().name, "table");
  for (const auto& report : ChartReports()) {
    EXPECT_NE(report.text, nullptr) << report.name;
    EXPECT_NE(report.show, nullptr) << report.name;
    EXPECT_EQ(report.json == nullptr, report.name == "table") << report.name;
    EXPECT_EQ(FindChartReport(report.name), &report);
  }
  EXPECT_EQ(FindChartReport("wheel"), nullptr);
  EXPECT_EQ(FindChartReport(""), nullptr);
  EXPECT_FALSE(ChartReportText("Table", ChartData{}, shell::Settings{}).has_value());
}

}  // namespace
}  // namespace celestra::chart
