#include "compare/communication_indexes.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "chart/aspect_table.hpp"
#include "chart/aspects.hpp"
#include "compare/scoring_tables.hpp"
#include "compare/search_kernels.hpp"
#include "shell/tables.hpp"

namespace celestra::compare {
using namespace scoring;
namespace {

// The pair rules give each aspect its base value; the base depends only on the two points.
float BaseValue(int i, int j, const std::string& abbreviation) {
  float mCjn = 1, mOpp = 1, mSqr = 1, mSsq = 1, mSes = 1, mInc = 1;
  auto either = [i, j](int point) { return i == point || j == point; };
  if (i == j) mOpp = -1;
  if (either(4) && !either(9)) {
    mSqr = -0.8f;
    mSsq = mSes = mInc = -1;
  }
  if (either(5) || either(7)) mSqr = mSsq = mSes = mInc = 1.5f;
  if (i == j) {
    mCjn = 0.3f;
    mSqr = i == 5 ? 2.0f : 1.5f;
  }
  if (either(3) || either(7) || either(8)) mOpp = -1;
  if ((i == 1 && j == kAsc) || (i == kAsc && j == 1) || (i == kAsc && j == kAsc)) {
    mOpp = 1.5f;
  } else if ((i == 4 && j == 5) || (i == 5 && j == 4)) {
    mCjn = 1.5f;
    mOpp = 1.5f;
  }
  if (abbreviation == "CJN") return 7 * mCjn;
  if (abbreviation == "OPP") return 6 * mOpp;
  if (abbreviation == "TRI") return 3;
  if (abbreviation == "SQR") return -4 * mSqr;
  if (abbreviation == "SXT") return 3;
  if (abbreviation == "SSQ") return -2.5f * mSsq;
  if (abbreviation == "SES") return -2.5f * mSes;
  if (abbreviation == "INC") return -2 * mInc;
  if (abbreviation == "QTL") return 2.5f;
  return 0;
}

// The aspects a separation lies within, tried in table order (the limit counts as inside).
template <typename Found>
void TryEveryAspect(float separation, bool firstOnly, Found&& found) {
  const ScoringTables& t = Tables();
  for (int k = 1; k <= kAspects; ++k) {
    const float orb = std::fabs(separation - t.angle[k]);
    if (orb <= t.orb[k]) {
      found(k, orb);
      if (firstOnly) return;
    }
  }
}

}  // namespace

namespace scoring {

const ScoringTables& Tables() {
  static const ScoringTables tables = [] {
    ScoringTables t;
    const float weights[] = {0, 5, 5, 1, 4, 3, 2.5f, 2, 1, 1.5f, 1, 3, 1, 2};
    std::copy(std::begin(weights), std::end(weights), t.weight.begin());
    const auto& aspects = chart::Aspects();
    t.orb[0] = -1;
    for (int k = 1; k <= kAspects; ++k) {
      t.angle[k] = static_cast<float>(aspects.Entry(k).angle);
      t.orb[k] = static_cast<float>(aspects.Entry(k).orb);
    }
    for (int degree = 0; degree <= 180; ++degree) {
      std::int8_t found = 0;
      for (int k = 1; k <= kAspects; ++k) {
        const bool reaches = t.angle[k] - t.orb[k] < static_cast<float>(degree + 1) &&
                             t.angle[k] + t.orb[k] >= static_cast<float>(degree);
        if (!reaches) continue;
        found = found == 0 ? static_cast<std::int8_t>(k) : kAmbiguous;
      }
      t.bucket[static_cast<std::size_t>(degree)] = found;
    }
    for (int i = 1; i <= kNorthNode; ++i)
      for (int j = 1; j <= kNorthNode; ++j)
        for (int k = 1; k <= kAspects; ++k)
          t.base[i][j][k] = t.laneBase[i][k][j - 1] =
              BaseValue(i, j, aspects.Entry(k).abbreviation);
    for (int k = 1; k <= kAspects; ++k) {
      std::fill(std::begin(t.laneAngle[k]), std::end(t.laneAngle[k]), t.angle[k]);
      std::fill(std::begin(t.laneOrb[k]), std::end(t.laneOrb[k]), t.orb[k]);
    }
    for (int k = 1; k <= kAspects; ++k)
      for (int m = k + 1; m <= kAspects; ++m)
        if (std::fabs(t.angle[k] - t.angle[m]) <= t.orb[k] + t.orb[m]) t.windowsOverlap = true;
    std::array<int, kSteps> stepAspect{};
    for (int step = 0; step * kStepWidth <= 180; ++step) {
      const float from = static_cast<float>(step * kStepWidth);
      for (int k = 1; k <= kAspects; ++k) {
        if (!(t.angle[k] - t.orb[k] < from + kStepWidth && t.angle[k] + t.orb[k] >= from)) continue;
        if (stepAspect[static_cast<std::size_t>(step)] != 0) t.oneAspectPerStep = false;
        stepAspect[static_cast<std::size_t>(step)] = k;
      }
    }
    for (int k = 1; k <= kAspects; ++k)
      if (t.angle[k] - t.orb[k] < 0 && stepAspect[0] != k) t.oneAspectPerStep = false;
    for (int step = 0; step < kSteps; ++step) {
      const int k = stepAspect[static_cast<std::size_t>(step)];
      t.stepAngle[step] = t.angle[k];
      t.stepOrb[step] = t.orb[k];
      for (int i = 1; i <= kNorthNode; ++i)
        for (int j = 1; j <= kNorthNode; ++j) t.stepBase[i][j][step] = t.base[i][j][k];
    }
    return t;
  }();
  return tables;
}

// Kept out of line: it is the rare case.
[[gnu::noinline]] PlainFindings FindPlainly(float separation, bool firstOnly) {
  PlainFindings found;
  TryEveryAspect(separation, firstOnly, [&](int k, float orb) {
    found.aspect[static_cast<std::size_t>(found.count)] = k;
    found.orb[static_cast<std::size_t>(found.count)] = orb;
    ++found.count;
  });
  return found;
}

void FinishBatch(const SecondaryBatch& batch, const float* harmonious, const float* inharmonious,
                 CommunicationIndexes* indexes) {
  for (int lane = 0; lane < batch.count; ++lane)
    indexes[lane] = FinishIndexes(harmonious[lane], inharmonious[lane]);
}

}  // namespace scoring

namespace {

// The sums and the strongest slots of one walk, and the plain scoring of one pair.
template <bool kSearch>
struct Tally {
  const ScoringTables& t;
  StrongestAspects* strongest;
  float harmonious = 0;
  float inharmonious = 0;
  float threshold = 0;  // the absolute score of the third slot

  Tally(const ScoringTables& tables, StrongestAspects* slots) : t(tables), strongest(slots) {
    if constexpr (kSearch) threshold = std::fabs(strongest->slots[2].score);
  }

  // A score of 0 (or -0) leaves both sums as they are, exactly as adding nothing; so a pair
  // without an aspect may be added as 0.
  void Sum(float score) {
    harmonious += score > 0 ? score : 0.0f;
    inharmonious += score < 0 ? score : 0.0f;
  }
  // Only an aspect stronger than the third slot can enter the slots.
  void Keep(int i, int j, int k, float separation, float orb, float score) {
    if (!(std::fabs(score) > threshold)) return;
    strongest->Offer({i, j, k, separation, orb, score});
    threshold = std::fabs(strongest->slots[2].score);
  }
  void Add(int i, int j, int k, float separation, float orb, float score) {
    Sum(score);
    if constexpr (kSearch) Keep(i, j, k, separation, orb, score);
  }

  // One pair of longitudes: the separation, its aspect and its score.
  void Pair(int i, int j, float a, float b) {
    float separation = std::fabs(a - b);
    // The shorter arc: 360 - s exactly when s > 180.
    separation = std::min(separation, 360 - separation);
    const int k = separation >= 0 ? t.bucket[static_cast<std::size_t>(static_cast<int>(separation))]
                                  : kAmbiguous;
    if (k == kAmbiguous) {
      const PlainFindings found = FindPlainly(separation, kSearch);
      for (int n = 0; n < found.count; ++n) {
        const int f = found.aspect[static_cast<std::size_t>(n)];
        const float orb = found.orb[static_cast<std::size_t>(n)];
        Add(i, j, f, separation, orb,
            (t.orb[f] - orb) * t.base[i][j][f] * t.weight[i] * t.weight[j]);
      }
      return;
    }
    const float orb = std::fabs(separation - t.angle[k]);
    const float raw = (t.orb[k] - orb) * t.base[i][j][k] * t.weight[i] * t.weight[j];
    // Outside the orb the score is +0: the bits of the raw value masked away.
    const std::uint32_t keep = 0u - static_cast<std::uint32_t>(orb <= t.orb[k]);
    Add(i, j, k, separation, orb, std::bit_cast<float>(std::bit_cast<std::uint32_t>(raw) & keep));
  }
};

// The pair walk, one pair after the other.
template <bool kSearch>
CommunicationIndexes Walk(const ComparisonChart& chart2, const ComparisonChart& chart1,
                          const ComparisonSwitches& switches, StrongestAspects* strongest) {
  const ScoringTables& t = Tables();
  // The south node (14) is never compared, so the walk ends at the north node.
  const int n2 = std::min(ComparedPointCount(chart2.pointCount, switches), kNorthNode);
  const int n1 = std::min(ComparedPointCount(chart1.pointCount, switches), kNorthNode);
  const int planets1 = std::min(n1, kAsc - 1);
  Tally<kSearch> tally(t, strongest);
  for (int i = 1; i <= n2; ++i) {
    const float a = chart2.position[static_cast<std::size_t>(i)];
    // Planets of chart 1 always take part; the angles and nodes only by the pair rules.
    for (int j = 1; j <= planets1; ++j)
      tally.Pair(i, j, a, chart1.position[static_cast<std::size_t>(j)]);
    for (int j = kAsc; j <= n1; ++j)
      if (i < kAsc || PairCompared(i, j, chart2, chart1, switches))
        tally.Pair(i, j, a, chart1.position[static_cast<std::size_t>(j)]);
  }
  return FinishIndexes(tally.harmonious, tally.inharmonious);
}

// The same walk N chart-1 points at a time, in GCC's vector types (4 lanes: registers every
// processor's baseline has, on every path; the three strongest aspects are kept here too). Every
// aspect window is tested in every lane; as no two windows overlap, at most one holds the lane's
// score and the others add 0. A pair that is not compared gets weight 0 and so scores 0. The scores
// come out of the lanes in pair order and are summed and kept one by one as in the plain walk, so
// the result is the same to the last bit: each lane does the plain walk's single-precision
// operations in the same order.
template <int N>
struct Lanes {
  using Float [[gnu::vector_size(N * sizeof(float))]] = float;
  using Int [[gnu::vector_size(N * sizeof(std::int32_t))]] = std::int32_t;
};

template <int N, bool kSearch>
[[gnu::always_inline]] inline CommunicationIndexes WalkLanes(const ComparisonChart& chart2,
                                                             const ComparisonChart& chart1,
                                                             const ComparisonSwitches& switches,
                                                             StrongestAspects* strongest) {
  using Float = typename Lanes<N>::Float;
  using Int = typename Lanes<N>::Int;
  const ScoringTables& t = Tables();
  const int n2 = std::min(ComparedPointCount(chart2.pointCount, switches), kNorthNode);
  const int n1 = std::min(ComparedPointCount(chart1.pointCount, switches), kNorthNode);
  alignas(32) float first[kLanes] = {};
  // Row 0: the weights of chart 1's points against a planet of chart 2; rows 1-3 against its
  // ASC, MID and north node, 0 where the pair rules leave the pair out.
  alignas(32) float weights[4][kLanes] = {};
  for (int j = 1; j <= n1; ++j) {
    first[j - 1] = chart1.position[static_cast<std::size_t>(j)];
    weights[0][j - 1] = weights[1][j - 1] = weights[2][j - 1] = weights[3][j - 1] =
        t.weight[static_cast<std::size_t>(j)];
  }
  for (int row = 1; row <= 3; ++row)
    for (int j = kAsc; j <= n1; ++j)
      if (!PairCompared(kAsc - 1 + row, j, chart2, chart1, switches)) weights[row][j - 1] = 0;
  // (Written out rather than as helpers: a helper taking or returning a wide vector would have
  // the plain processor's calling convention.)
  Tally<kSearch> tally(t, strongest);
  float harmonious = 0;
  float inharmonious = 0;
  const int blocks = (n1 + N - 1) / N;
  for (int i = 1; i <= n2; ++i) {
    const float a = chart2.position[static_cast<std::size_t>(i)];
    const float* w = weights[i < kAsc ? 0 : i - (kAsc - 1)];
    const float wi = t.weight[static_cast<std::size_t>(i)];
    for (int b = 0; b < blocks; ++b) {
      const float* bases = &t.laneBase[i][0][0] + N * b;
      Float p;
      std::memcpy(&p, first + N * b, sizeof p);
      const Float d = reinterpret_cast<Float>(reinterpret_cast<Int>(a - p) & 0x7fffffff);
      const Float c = 360 - d;
      const Float separation = c < d ? c : d;
      // Whether any lane's mask is set: the mask words or-ed together.
      std::uint64_t words[N / 2];
      const Int outside = separation < 0;
      std::memcpy(words, &outside, sizeof words);
      std::uint64_t any = 0;
      for (std::uint64_t word : words) any |= word;
      if (any != 0) {
        // A longitude outside the circle: these pairs one by one.
        tally.harmonious = harmonious;
        tally.inharmonious = inharmonious;
        for (int lane = 0; lane < N; ++lane) {
          const int j = N * b + lane + 1;
          if (j <= n1 && w[j - 1] != 0)
            tally.Pair(i, j, a, chart1.position[static_cast<std::size_t>(j)]);
        }
        harmonious = tally.harmonious;
        inharmonious = tally.inharmonious;
        continue;
      }
      Int found = {};
      for (int k = 1; k <= kAspects; ++k) {
        const float limit = t.orb[static_cast<std::size_t>(k)];
        const Float orb = reinterpret_cast<Float>(
            reinterpret_cast<Int>(separation - t.angle[static_cast<std::size_t>(k)]) & 0x7fffffff);
        Float base;
        std::memcpy(&base, bases + k * kLanes, sizeof base);
        const Float value = (limit - orb) * base;
        found |= (orb <= limit) & reinterpret_cast<Int>(value);
      }
      Float wj;
      std::memcpy(&wj, w + N * b, sizeof wj);
      const Float score = reinterpret_cast<Float>(found) * wi * wj;
      const Float zero = {};
      const Float positive = score > 0 ? score : zero;
      const Float negative = score < 0 ? score : zero;
      for (int lane = 0; lane < N; ++lane) {
        harmonious += positive[lane];
        inharmonious += negative[lane];
      }
      if constexpr (kSearch) {
        const Int stronger = (reinterpret_cast<Int>(score) & 0x7fffffff) >
                             reinterpret_cast<Int>(zero + tally.threshold);
        std::memcpy(words, &stronger, sizeof words);
        any = 0;
        for (std::uint64_t word : words) any |= word;
        if (any == 0) continue;
        for (int lane = 0; lane < N; ++lane) {
          if (!(std::fabs(score[lane]) > tally.threshold)) continue;
          float orb = 0;
          const int k = AspectAt(separation[lane], orb);
          tally.Keep(i, N * b + lane + 1, k, separation[lane], orb, score[lane]);
        }
      }
    }
  }
  return FinishIndexes(harmonious, inharmonious);
}

CommunicationIndexes WalkFourLanes(const ComparisonChart& chart2, const ComparisonChart& chart1,
                                   const ComparisonSwitches& switches,
                                   StrongestAspects* strongest) {
  if (strongest != nullptr) return WalkLanes<4, true>(chart2, chart1, switches, strongest);
  return WalkLanes<4, false>(chart2, chart1, switches, nullptr);
}

// A batch against chart 1 one pair after the other.
void BatchPairByPair(const SecondaryBatch& batch, const ComparisonChart& chart1,
                     const ComparisonSwitches& switches, CommunicationIndexes* indexes) {
  for (int lane = 0; lane < batch.count; ++lane)
    indexes[lane] = ComputeIndexes(*batch.chart[static_cast<std::size_t>(lane)], chart1, switches);
}

}  // namespace

const SearchKernels& ActiveSearchKernels() {
  // Looked up once per path, as the walks are called for every pair of charts.
  static const std::array<const SearchKernels*, 3> kByPath = [] {
    static constexpr SearchKernels kPortable{nullptr, nullptr, nullptr};
    std::array<const SearchKernels*, 3> tables{};
    for (int p = 0; p < 3; ++p) {
      const SearchKernels* fast = FastSearchKernels(static_cast<engine::VectorPath>(p));
      tables[static_cast<std::size_t>(p)] = fast != nullptr ? fast : &kPortable;
    }
    return tables;
  }();
  return *kByPath[static_cast<std::size_t>(engine::ActiveVectorPath())];
}

namespace {

// The wide walks the search's functions on the path in use allow.
bool EightLanesAvailable() {
  return ActiveSearchKernels().walkEight != nullptr;
}

bool SixteenLanesAvailable() {
  return ActiveSearchKernels().batchSixteen != nullptr && !Tables().windowsOverlap &&
         Tables().oneAspectPerStep;
}

void BatchInLanes(int lanes, const SecondaryBatch& batch, const ComparisonChart& chart1,
                  const ComparisonSwitches& switches, CommunicationIndexes* indexes) {
  const SearchKernels& kernels = ActiveSearchKernels();
  if (lanes >= 16 && SixteenLanesAvailable())
    return kernels.batchSixteen(batch, chart1, switches, indexes);
  if (lanes >= 8 && kernels.batchEight != nullptr && !Tables().windowsOverlap)
    return kernels.batchEight(batch, chart1, switches, indexes);
  BatchPairByPair(batch, chart1, switches, indexes);
}

}  // namespace

ComparisonSwitches SwitchesFrom(const shell::Settings& settings) {
  ComparisonSwitches switches;
  switches.ascendant = settings.ascendantSwitch != 0;
  switches.midheaven = settings.midheavenSwitch != 0;
  switches.nodes = settings.nodesSwitch == 1;
  return switches;
}

void StrongestAspects::Offer(const ScoredAspect& aspect) {
  const float strength = std::fabs(aspect.score);
  if (strength > std::fabs(slots[0].score)) {
    slots[2] = slots[1];
    slots[1] = slots[0];
    slots[0] = aspect;
  } else if (strength > std::fabs(slots[1].score)) {
    slots[2] = slots[1];
    slots[1] = aspect;
  } else if (strength > std::fabs(slots[2].score)) {
    slots[2] = aspect;
  }
}

float PointWeight(int point) {
  if (point < 1 || point > kNorthNode) return 0;
  return Tables().weight[static_cast<std::size_t>(point)];
}

float AspectScore(int i, int j, int aspect, float orb) {
  if (i < 1 || i > kNorthNode || j < 1 || j > kNorthNode || aspect < 1 || aspect > kAspects)
    return 0;
  const ScoringTables& t = Tables();
  return (t.orb[aspect] - orb) * t.base[i][j][aspect] * t.weight[i] * t.weight[j];
}

int ComparedPointCount(int pointCount, const ComparisonSwitches& switches) {
  const int count = switches.nodes ? pointCount : 12;
  // A point count read from a damaged record must not reach past the nodes.
  return std::clamp(count, 0, kSouthNode);
}

bool PairCompared(int i, int j, const ComparisonChart& chart2, const ComparisonChart& chart1,
                  const ComparisonSwitches& switches) {
  if (i == kSouthNode || j == kSouthNode) return false;
  if (i < kAsc || j < kAsc) return true;
  if (chart2.timeUnknown && IsAngle(i)) return false;
  if (chart1.timeUnknown && IsAngle(j)) return false;
  if (!switches.ascendant && (i == kAsc || j == kAsc)) return false;
  if (!switches.midheaven && (i == kMid || j == kMid)) return false;
  return true;
}

int AspectAt(float separation, float& orb) {
  int found = 0;
  TryEveryAspect(separation, true, [&](int k, float o) {
    found = k;
    orb = o;
  });
  return found;
}

CommunicationIndexes FinishIndexes(float harmonious, float inharmonious) {
  CommunicationIndexes indexes;
  indexes.harmoniousIndex = harmonious;
  indexes.inharmoniousIndex = inharmonious == 0 ? kNoInharmoniousScore : inharmonious;
  indexes.compatibilityIndex = harmonious / std::fabs(indexes.inharmoniousIndex);
  indexes.totalIndex = std::fabs(indexes.inharmoniousIndex) + harmonious;
  return indexes;
}

CommunicationIndexes ComputeIndexes(const ComparisonChart& chart2, const ComparisonChart& chart1,
                                    const ComparisonSwitches& switches,
                                    StrongestAspects* strongest) {
  if (Tables().windowsOverlap)
    return detail::ComputeIndexesPlainly(chart2, chart1, switches, strongest);
  if (const auto walkEight = ActiveSearchKernels().walkEight;
      strongest == nullptr && walkEight != nullptr)
    return walkEight(chart2, chart1, switches);
  return WalkFourLanes(chart2, chart1, switches, strongest);
}

bool SecondaryBatch::Add(const ComparisonChart& chart2, const ComparisonSwitches& switches) {
  if (count == kBatchLanes) return false;
  const int n2 = std::min(ComparedPointCount(chart2.pointCount, switches), kNorthNode);
  const std::size_t lane = static_cast<std::size_t>(count++);
  for (int i = 1; i <= kNorthNode; ++i)
    position[i][lane] = chart2.position[static_cast<std::size_t>(i)];
  points[lane] = n2;
  noTime[lane] = chart2.timeUnknown ? 1 : 0;
  chart[lane] = &chart2;
  rows = std::max(rows, n2);
  return true;
}

void SecondaryBatch::Clear() {
  // A lane left over from the last batch compares no points and is not reported.
  for (int lane = 0; lane < count; ++lane) points[lane] = 0;
  count = 0;
  rows = 0;
}

void ComputeBatchIndexes(const SecondaryBatch& batch, const ComparisonChart& chart1,
                         const ComparisonSwitches& switches, CommunicationIndexes* indexes) {
  BatchInLanes(kBatchLanes, batch, chart1, switches, indexes);
}

namespace detail {
void ComputeBatchIndexesInLanes(int lanes, const SecondaryBatch& batch,
                                const ComparisonChart& chart1, const ComparisonSwitches& switches,
                                CommunicationIndexes* indexes) {
  BatchInLanes(lanes, batch, chart1, switches, indexes);
}
bool SixteenLanesAvailable() {
  return compare::SixteenLanesAvailable();
}
CommunicationIndexes ComputeIndexesPlainly(const ComparisonChart& chart2,
                                           const ComparisonChart& chart1,
                                           const ComparisonSwitches& switches,
                                           StrongestAspects* strongest) {
  if (strongest != nullptr) return Walk<true>(chart2, chart1, switches, strongest);
  return Walk<false>(chart2, chart1, switches, nullptr);
}
CommunicationIndexes ComputeIndexesInLanes(int lanes, const ComparisonChart& chart2,
                                           const ComparisonChart& chart1,
                                           const ComparisonSwitches& switches,
                                           StrongestAspects* strongest) {
  if (lanes == 8 && strongest == nullptr && EightLanesAvailable())
    return ActiveSearchKernels().walkEight(chart2, chart1, switches);
  return WalkFourLanes(chart2, chart1, switches, strongest);
}
bool EightLanesAvailable() {
  return compare::EightLanesAvailable();
}
}  // namespace detail

std::string StrongAspectDescription(const ScoredAspect& aspect) {
  if (aspect.aspect < 1 || aspect.aspect > kAspects) return "";
  const auto& names = shell::Tables().PointNames;
  return names[static_cast<std::size_t>(aspect.point2)] + "   " +
         chart::Aspects().Entry(aspect.aspect).abbreviation + "   " +
         names[static_cast<std::size_t>(aspect.point1)];
}

ComparisonChart CurrentChart(const chart::ChartData& chart) {
  ComparisonChart points;
  points.position = chart.Position;
  points.pointCount = chart.PointCount;
  points.timeUnknown = chart::BirthTimeUnknown(chart.birth);
  return points;
}

ComparisonChart FirstChart(const chart::ChartData& chart) {
  ComparisonChart points;
  points.position = chart.FirstChartPosition;
  points.pointCount = chart.FirstChartPointCount;
  points.timeUnknown = chart.FirstChartAmPm == "PM" && chart.FirstChartTime == 0;
  return points;
}

CommunicationIndexes CompareWithFirstChart(chart::ChartData& chart, const shell::Settings& settings,
                                           StrongestAspects* strongest) {
  const ComparisonSwitches switches = SwitchesFrom(settings);
  if (!switches.nodes) {
    chart.PointCount = 12;
    chart.FirstChartPointCount = 12;
  }
  return ComputeIndexes(CurrentChart(chart), FirstChart(chart), switches, strongest);
}

}  // namespace celestra::compare
