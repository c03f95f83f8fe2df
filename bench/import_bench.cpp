// The import of 10,000 charts from the CSV of their birth data into an empty directory, and the
// compatibility search over every pair of what it saved.

#include <benchmark/benchmark.h>

#include <string>

#include "app/db_command.hpp"
#include "app/import_command.hpp"
#include "compare/compatibility_search.hpp"
#include "tests/support/generated_charts.hpp"
#include "tests/support/scratch_directory.hpp"

namespace {

using namespace celestra;

constexpr int kCharts = 10000;

const std::string& GeneratedFile() {
  static const std::string bytes =
      compare::testing::ChartFileBytes(compare::testing::GeneratedChartRecords(kCharts, 1));
  return bytes;
}

// Runs `db import` on the CSV of the generated charts in a fresh directory; returns the chart
// file it wrote (empty after a failure).
std::string ImportIntoEmptyDirectory(const std::string& csv) {
  const testing::ScratchWorkingDirectory dir("celestra-import-bench");
  dir.Write("charts.csv", csv);
  if (app::RunImport({"charts.csv", "--quiet"}) != 0) return "";
  return dir.Read("CHART.ZOD");
}

void BM_ImportCharts(benchmark::State& state) {
  const std::string csv = app::ExportCsv(GeneratedFile());
  for (auto _ : state) {
    if (ImportIntoEmptyDirectory(csv) != GeneratedFile()) state.SkipWithError("import differs");
  }
  state.counters["charts/s"] = benchmark::Counter(static_cast<double>(kCharts),
                                                  benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ImportCharts)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

// The search over every pair of the imported file (ALL), on every processor.
void BM_ImportThenSearchAll(benchmark::State& state) {
  const std::string csv = app::ExportCsv(GeneratedFile());
  compare::CompatibilityCriteria criteria;
  criteria.minHarmonious = 6000;
  criteria.minTotal = 7000;
  criteria.minCompatibility = 3;
  for (auto _ : state) {
    const std::string imported = ImportIntoEmptyDirectory(csv);
    if (imported != GeneratedFile()) {
      state.SkipWithError("import differs");
      break;
    }
    std::vector<compare::SearchRecord> records(kCharts + 1);
    for (int n = 1; n <= kCharts; ++n)
      records[static_cast<std::size_t>(n)] =
          compare::DecodeSearchRecord(database::ChartRecord(imported.substr(
              static_cast<std::size_t>(n - 1) * database::kRecordLength, database::kRecordLength)));
    const std::string report = compare::SearchReportText(records, compare::SearchSelection{},
                                                         criteria, {true, true, true});
    if (report.find("MATCH") == std::string::npos) state.SkipWithError("no pair reported");
    benchmark::DoNotOptimize(report);
  }
}
BENCHMARK(BM_ImportThenSearchAll)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace
