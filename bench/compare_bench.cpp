// Timings of the compatibility search over a chart file of 10,000 generated charts: one pair
// scored on one core, the file decoded once, and the search on one thread and on every
// processor the process may use, as comparisons per second and per second and core.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "compare/compatibility_search.hpp"
#include "platform/cpus.hpp"
#include "tests/support/generated_charts.hpp"

namespace {

using namespace celestra;

constexpr int kCharts = 10000;

// The chart file written to disk once; every benchmark reads it back from there.
const std::string& ChartFileBytes() {
  static const std::string bytes = [] {
    const std::string path = "/tmp/celestra-compare-bench-CHART.ZOD";
    {
      std::ofstream out(path, std::ios::binary);
      out << compare::testing::ChartFileBytes(compare::testing::GeneratedChartRecords(kCharts, 1));
    }
    std::ifstream in(path, std::ios::binary);
    std::string read((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(path.c_str());
    return read;
  }();
  return bytes;
}

std::vector<compare::SearchRecord> Decode(const std::string& bytes) {
  const std::size_t count = bytes.size() / database::kRecordLength;
  std::vector<compare::SearchRecord> records(count + 1);
  for (std::size_t n = 1; n <= count; ++n)
    records[n] = compare::DecodeSearchRecord(database::ChartRecord(
        bytes.substr((n - 1) * database::kRecordLength, database::kRecordLength)));
  return records;
}

const std::vector<compare::SearchRecord>& Charts() {
  static const std::vector<compare::SearchRecord> records = Decode(ChartFileBytes());
  return records;
}

const compare::ComparisonSwitches kSwitches{true, true, true};

// Minimums that about one pair in a thousand reaches, so that the time is the comparisons'.
// (The screen's examples, 2400, 2700 and 1.5, are reached by most pairs of random charts.)
compare::CompatibilityCriteria StrictCriteria() {
  compare::CompatibilityCriteria criteria;
  criteria.minHarmonious = 6000;
  criteria.minTotal = 7000;
  criteria.minCompatibility = 3;
  return criteria;
}

unsigned Threads(const benchmark::State& state) {
  return state.range(0) > 0 ? static_cast<unsigned>(state.range(0)) : platform::UsableCpuCount();
}

void SetRates(benchmark::State& state, double comparisons, unsigned threads) {
  state.counters["comparisons/s"] = benchmark::Counter(comparisons, benchmark::Counter::kIsRate);
  state.counters["per_core/s"] =
      benchmark::Counter(comparisons / threads, benchmark::Counter::kIsRate);
  state.counters["threads"] = threads;
}

void BM_DecodeChartFile(benchmark::State& state) {
  const std::string& bytes = ChartFileBytes();
  for (auto _ : state) benchmark::DoNotOptimize(Decode(bytes));
  state.SetItemsProcessed(state.iterations() * kCharts);
}
BENCHMARK(BM_DecodeChartFile)->Unit(benchmark::kMillisecond);

// One comparison as the search makes it for every pair (the four indexes), on one core; and
// with the three strongest aspects, as it is made again for a match.
template <bool kStrongest>
void BM_ComparePair(benchmark::State& state) {
  const auto& charts = Charts();
  std::size_t primary = 1;
  std::size_t secondary = 2;
  for (auto _ : state) {
    compare::StrongestAspects strongest;
    auto indexes = compare::ComputeIndexes(charts[secondary].points, charts[primary].points,
                                           kSwitches, kStrongest ? &strongest : nullptr);
    benchmark::DoNotOptimize(indexes);
    benchmark::DoNotOptimize(strongest);
    if (++secondary == charts.size()) {
      secondary = 1;
      primary = primary % kCharts + 1;
    }
  }
  SetRates(state, static_cast<double>(state.iterations()), 1);
}
BENCHMARK_TEMPLATE(BM_ComparePair, false);
BENCHMARK_TEMPLATE(BM_ComparePair, true);

// Batches of 16 secondaries against one primary each, as the search walks them.
class Batches {
 public:
  // The next batch; returns its primary.
  const compare::ComparisonChart& Next(compare::SecondaryBatch& batch) {
    const auto& charts = Charts();
    batch.Clear();
    for (int lane = 0; lane < compare::kBatchLanes; ++lane) {
      batch.Add(charts[secondary_].points, kSwitches);
      if (++secondary_ == charts.size()) secondary_ = 1;
    }
    primary_ = primary_ % kCharts + 1;
    return charts[primary_].points;
  }

 private:
  std::size_t primary_ = 0;
  std::size_t secondary_ = 1;
};

// The batch in `lanes` lanes; for 1, pair after pair with the plain walk, as the search
// compared them before it had lanes.
void BatchIndexes(int lanes, const compare::SecondaryBatch& batch,
                  const compare::ComparisonChart& primary, compare::CommunicationIndexes* indexes) {
  if (lanes > 1) {
    compare::detail::ComputeBatchIndexesInLanes(lanes, batch, primary, kSwitches, indexes);
    return;
  }
  for (int lane = 0; lane < batch.count; ++lane)
    indexes[lane] = compare::detail::ComputeIndexesPlainly(
        *batch.chart[static_cast<std::size_t>(lane)], primary, kSwitches, nullptr);
}

// Seconds for `batches` batches in `lanes` lanes.
double BatchSeconds(int lanes, int batches) {
  Batches walk;
  compare::SecondaryBatch batch;
  compare::CommunicationIndexes indexes[compare::kBatchLanes];
  const auto start = std::chrono::steady_clock::now();
  for (int n = 0; n < batches; ++n) {
    const auto& primary = walk.Next(batch);
    BatchIndexes(lanes, batch, primary, indexes);
    benchmark::DoNotOptimize(indexes);
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One primary against 16 secondaries, on one core: 16 (AVX-512) or 8 (AVX2) secondaries in
// lanes, or (1) pair after pair with the plain walk, as the search compared them before; a width
// the processor lacks runs as the next narrower one. "speedup" is the time of the same batches pair
// after pair over their time in these lanes, measured right after, alternately, in the same
// process.
void BM_CompareBatch(benchmark::State& state) {
  const int lanes = static_cast<int>(state.range(0));
  Batches walk;
  compare::SecondaryBatch batch;
  compare::CommunicationIndexes indexes[compare::kBatchLanes];
  for (auto _ : state) {
    const auto& primary = walk.Next(batch);
    BatchIndexes(lanes, batch, primary, indexes);
    benchmark::DoNotOptimize(indexes);
  }
  SetRates(state, static_cast<double>(state.iterations()) * compare::kBatchLanes, 1);
  double inLanes = 0;
  double pairByPair = 0;
  for (int round = 0; round < 5; ++round) {
    inLanes += BatchSeconds(lanes, 2000);
    pairByPair += BatchSeconds(1, 2000);
  }
  state.counters["speedup"] = pairByPair / inLanes;
}
BENCHMARK(BM_CompareBatch)->Arg(16)->Arg(8)->Arg(1);

// 100 selected primaries against the whole file (DB): about a million comparisons.
void BM_SearchAgainstDatabase(benchmark::State& state) {
  const auto& charts = Charts();
  compare::SearchSelection selection;
  selection.pairing = compare::Pairing::kAgainstDatabase;
  for (int n = 1; n <= 100; ++n) selection.records.push_back(n * 97);
  const unsigned threads = Threads(state);
  for (auto _ : state)
    benchmark::DoNotOptimize(compare::SearchReportText(charts, selection, StrictCriteria(),
                                                       kSwitches, static_cast<int>(threads)));
  SetRates(state, static_cast<double>(state.iterations()) * 100 * (kCharts - 1), threads);
}
BENCHMARK(BM_SearchAgainstDatabase)->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);

// Every ordered pair of the file (ALL): 10,000 x 9,999 comparisons, on every core.
void BM_SearchAllPairs(benchmark::State& state) {
  const auto& charts = Charts();
  compare::SearchSelection selection;
  const unsigned threads = Threads(state);
  for (auto _ : state)
    benchmark::DoNotOptimize(compare::SearchReportText(charts, selection, StrictCriteria(),
                                                       kSwitches, static_cast<int>(threads)));
  SetRates(state, static_cast<double>(state.iterations()) * kCharts * (kCharts - 1.0), threads);
}
BENCHMARK(BM_SearchAllPairs)
    ->Arg(1)
    ->Arg(0)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

}  // namespace
