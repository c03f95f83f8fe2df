#include "compare/communication_indexes.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "chart/aspect_table.hpp"
#include "chart/aspects.hpp"
#include "shell/tables.hpp"

namespace celestra::compare {
namespace {

constexpr int kAsc = 11;
constexpr int kMid = 12;
constexpr int kNorthNode = 13;
constexpr int kSouthNode = 14;
constexpr int kAspects = chart::AspectTable::kCount;
// A bucket whose degree touches the windows of two aspects: the aspects are tried one by one.
constexpr std::int8_t kAmbiguous = -1;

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

// Everything the pair loop looks up, built once.
struct ScoringTables {
  std::array<float, kNorthNode + 1> weight{};
  std::array<float, kAspects + 1> angle{};
  std::array<float, kAspects + 1> orb{};
  // For each whole degree 0..180 of a separation: the one aspect whose window reaches into that
  // degree, 0 for none, or kAmbiguous.
  std::array<std::int8_t, 181> bucket{};
  // base[i][j][k] for points 1..13 and aspects 1..9.
  float base[kNorthNode + 1][kNorthNode + 1][kAspects + 1] = {};
};

const ScoringTables& Tables() {
  static const ScoringTables tables = [] {
    ScoringTables t;
    const float weights[] = {0, 5, 5, 1, 4, 3, 2.5f, 2, 1, 1.5f, 1, 3, 1, 2};
    std::copy(std::begin(weights), std::end(weights), t.weight.begin());
    const auto& aspects = chart::Aspects();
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
          t.base[i][j][k] = BaseValue(i, j, aspects.Entry(k).abbreviation);
    return t;
  }();
  return tables;
}

bool IsAngle(int point) {
  return point == kAsc || point == kMid;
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

struct Sums {
  float harmonious = 0;
  float inharmonious = 0;
};

// Scores one aspect into the sums and, in search mode, the strongest slots.
inline void Score(const ScoringTables& t, int i, int j, int k, float separation, float orb,
                  Sums& sums, StrongestAspects* strongest) {
  const float score = (t.orb[k] - orb) * t.base[i][j][k] * t.weight[i] * t.weight[j];
  if (score < 0) {
    sums.inharmonious += score;
  } else {
    sums.harmonious += score;
  }
  if (strongest != nullptr) strongest->Offer({i, j, k, separation, orb, score});
}

// One pair: the separation, its aspect and its score.
inline void ScorePair(const ScoringTables& t, int i, int j, float a, float b, Sums& sums,
                      StrongestAspects* strongest) {
  float separation = std::fabs(a - b);
  if (separation > 180) separation = 360 - separation;
  if (separation >= 0 && separation <= 180) {
    const int k = t.bucket[static_cast<std::size_t>(separation)];
    if (k == 0) return;
    if (k > 0) {
      const float orb = std::fabs(separation - t.angle[k]);
      if (orb <= t.orb[k]) Score(t, i, j, k, separation, orb, sums, strongest);
      return;
    }
  }
  // Positions outside 0..360 (or a table whose windows share a degree): the plain test.
  TryEveryAspect(separation, strongest != nullptr,
                 [&](int k, float orb) { Score(t, i, j, k, separation, orb, sums, strongest); });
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
  const ScoringTables& t = Tables();
  // The south node (14) is never compared, so the walk ends at the north node.
  const int n2 = std::min(ComparedPointCount(chart2.pointCount, switches), kNorthNode);
  const int n1 = std::min(ComparedPointCount(chart1.pointCount, switches), kNorthNode);
  const int planets1 = std::min(n1, kAsc - 1);
  Sums sums;
  for (int i = 1; i <= n2; ++i) {
    const float a = chart2.position[static_cast<std::size_t>(i)];
    // Planets of chart 1 always take part; the angles and nodes only by the pair rules.
    for (int j = 1; j <= planets1; ++j)
      ScorePair(t, i, j, a, chart1.position[static_cast<std::size_t>(j)], sums, strongest);
    for (int j = kAsc; j <= n1; ++j) {
      if (i >= kAsc && !PairCompared(i, j, chart2, chart1, switches)) continue;
      ScorePair(t, i, j, a, chart1.position[static_cast<std::size_t>(j)], sums, strongest);
    }
  }
  return FinishIndexes(sums.harmonious, sums.inharmonious);
}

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
