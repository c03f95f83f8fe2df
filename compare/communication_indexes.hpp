#pragma once
// The scoring of a pair of charts: every aspect between a point of chart 2 and a point of
// chart 1 gets a score from the aspect, the two points' weights and the pair rules; the scores
// add up to the harmonious and inharmonious indexes, their ratio and the total. In search mode
// the three strongest aspects are kept as well.
#include <array>
#include <cstdint>
#include <string>

#include "chart/chart_data.hpp"
#include "shell/custom_parameters.hpp"

namespace celestra::compare {

// The points of one chart a comparison reads.
struct ComparisonChart {
  std::array<float, chart::kPointCount + 1> position{};  // chart points 1..15
  int pointCount = 12;                                   // 12, or 14 with the Moon's nodes
  bool timeUnknown = false;                              // birth time typed as PM 0.00
};

// The custom settings that decide which points take part.
struct ComparisonSwitches {
  bool ascendant = true;
  bool midheaven = true;
  bool nodes = false;
};
ComparisonSwitches SwitchesFrom(const shell::Settings& settings);

// One aspect found between chart-2 point `point2` and chart-1 point `point1`.
struct ScoredAspect {
  int point2 = 0;
  int point1 = 0;
  int aspect = 0;        // 1..9 in aspect-table order; 0 for an empty slot
  float separation = 0;  // along the shorter arc, 0..180
  float orb = 0;         // distance from the aspect's exact angle
  float score = 0;
};

// The three aspects with the largest absolute scores, strongest first. An aspect displaces a
// slot only when its absolute score is strictly greater.
struct StrongestAspects {
  std::array<ScoredAspect, 3> slots{};
  void Offer(const ScoredAspect& aspect);
};

struct CommunicationIndexes {
  float harmoniousIndex = 0;
  float inharmoniousIndex = 0;
  float compatibilityIndex = 0;
  float totalIndex = 0;
};

// The inharmonious sum that stands in for "no negative score", so that the ratio stays finite.
inline constexpr float kNoInharmoniousScore = 1.7E-9f;

// The weight of a chart point (1..13).
float PointWeight(int point);
// The score of aspect `aspect` (1..9) between chart-2 point i and chart-1 point j at actual orb
// `orb`: (orb limit - orb) x aspect base x weight(i) x weight(j), the base after the pair rules.
float AspectScore(int i, int j, int aspect, float orb);
// The points 1..n of a chart that a comparison walks: 12 while the Moon's nodes are off.
int ComparedPointCount(int pointCount, const ComparisonSwitches& switches);
// Whether the pair (chart-2 point i, chart-1 point j) is scored at all: never the south node,
// and among the angles and nodes not the ASC or MID of a chart without birth time nor a point
// switched off.
bool PairCompared(int i, int j, const ComparisonChart& chart2, const ComparisonChart& chart1,
                  const ComparisonSwitches& switches);
// The aspect (1..9) a separation lies within, its limit included, or 0.
int AspectAt(float separation, float& orb);
// The indexes from the two sums: 1.7E-9 for an inharmonious sum of exactly 0, then the ratio
// and the total.
CommunicationIndexes FinishIndexes(float harmonious, float inharmonious);

// Scores every pair of the two charts. With `strongest` (search mode) the three strongest
// aspects are kept in it; the caller clears it before each comparison.
CommunicationIndexes ComputeIndexes(const ComparisonChart& chart2, const ComparisonChart& chart1,
                                    const ComparisonSwitches& switches,
                                    StrongestAspects* strongest = nullptr);

// Up to kBatchLanes secondaries (chart 2) side by side, each point a row across them, with how
// many points each lane compares and whether its birth time is unknown (its ASC and MID then
// not compared with chart 1's angles and nodes). The search compares one primary with a whole
// batch at once.
inline constexpr int kBatchLanes = 16;
inline constexpr int kBatchRows = 14;  // points 1..13, row 0 unused
struct SecondaryBatch {
  int count = 0;
  int rows = 0;  // the most points any lane compares
  alignas(64) float position[kBatchRows][kBatchLanes] = {};
  alignas(64) std::int32_t points[kBatchLanes] = {};  // 0 for a lane not in use
  alignas(64) std::int32_t noTime[kBatchLanes] = {};
  std::array<const ComparisonChart*, kBatchLanes> chart{};
  // Adds a lane; the chart must outlive the batch. False when the batch is full.
  bool Add(const ComparisonChart& chart2, const ComparisonSwitches& switches);
  void Clear();
};

// The indexes of every lane of `batch` against chart 1, into indexes[0..count): each equal to
// what ComputeIndexes gives for that pair.
void ComputeBatchIndexes(const SecondaryBatch& batch, const ComparisonChart& chart1,
                         const ComparisonSwitches& switches, CommunicationIndexes* indexes);

// The walks behind ComputeIndexes, for the tests that hold them to the same result.
namespace detail {
// One pair after the other, as the rules read.
CommunicationIndexes ComputeIndexesPlainly(const ComparisonChart& chart2,
                                           const ComparisonChart& chart1,
                                           const ComparisonSwitches& switches,
                                           StrongestAspects* strongest);
// 4 or 8 chart-1 points at a time (8 only where the processor has the wide registers).
CommunicationIndexes ComputeIndexesInLanes(int lanes, const ComparisonChart& chart2,
                                           const ComparisonChart& chart1,
                                           const ComparisonSwitches& switches,
                                           StrongestAspects* strongest);
bool EightLanesAvailable();
// A batch 16 secondaries at a time (AVX-512), 8 at a time (AVX2) or, for 1, pair after pair;
// a width the processor lacks goes to the next narrower one.
void ComputeBatchIndexesInLanes(int lanes, const SecondaryBatch& batch,
                                const ComparisonChart& chart1, const ComparisonSwitches& switches,
                                CommunicationIndexes* indexes);
bool SixteenLanesAvailable();
}  // namespace detail

// "SUN   TRI   MOO": chart-2 point, aspect, chart-1 point, three spaces between.
std::string StrongAspectDescription(const ScoredAspect& aspect);

// The chart in memory as chart 2, and its first-chart copies as chart 1.
ComparisonChart CurrentChart(const chart::ChartData& chart);
ComparisonChart FirstChart(const chart::ChartData& chart);
// Compares the chart in memory with the first chart. While the Moon's nodes are off both point
// counts are set to 12 first, and stay so.
CommunicationIndexes CompareWithFirstChart(chart::ChartData& chart, const shell::Settings& settings,
                                           StrongestAspects* strongest = nullptr);

}  // namespace celestra::compare
