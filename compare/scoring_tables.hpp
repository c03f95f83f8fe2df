#pragma once

// What the pair walks of the communication indexes look up, built once from the aspect table and
// the pair rules, and the steps every walk shares: for the portable walks in
// communication_indexes.cpp and the wide ones in compare/x86/.

#include <array>
#include <cstdint>

#include "chart/aspect_table.hpp"
#include "compare/communication_indexes.hpp"
#include "engine/chart_point.hpp"

namespace celestra::compare::scoring {

constexpr int kAsc = engine::kAscendant;
constexpr int kMid = engine::kMidheaven;
constexpr int kNorthNode = engine::kNorthNode;
constexpr int kSouthNode = engine::kSouthNode;
constexpr int kAspects = chart::AspectTable::kCount;
// A bucket whose degree touches the windows of two aspects: the aspects are tried one by one.
constexpr std::int8_t kAmbiguous = -1;
// Chart-1 points 1..16 in lanes (13 used at most).
constexpr int kLanes = 16;
// The 10-degree steps of a separation 0..180, as two registers of 16 table entries.
constexpr int kSteps = 32;
constexpr int kStepWidth = 10;

// Everything the pair loop looks up, built once.
struct ScoringTables {
  std::array<float, kNorthNode + 1> weight{};
  std::array<float, kAspects + 1> angle{};
  std::array<float, kAspects + 1> orb{};
  // For each whole degree 0..180 of a separation: the one aspect whose window reaches into that
  // degree, 0 for none, or kAmbiguous. Entry 0 of the angles and orbs is an aspect no
  // separation lies within (orb -1), with base 0.
  std::array<std::int8_t, 181> bucket{};
  // base[i][j][k] for points 1..13 and aspects 1..9.
  float base[kNorthNode + 1][kNorthNode + 1][kAspects + 1] = {};
  // The same by lanes, for four chart-1 points at a time: laneBase[i][k][j - 1], 0 past j = 13.
  alignas(32) float laneBase[kNorthNode + 1][kAspects + 1][kLanes] = {};
  alignas(32) float laneAngle[kAspects + 1][8] = {};
  alignas(32) float laneOrb[kAspects + 1][8] = {};
  // Whether two aspects' windows share a separation (not so for the program's table).
  bool windowsOverlap = false;
  // The separation cut into 10-degree steps (step 18 holds 180 itself; a negative separation
  // goes with step 0): the one aspect whose window reaches into a step, as its angle, its orb
  // (-1 where there is none, which no separation lies within) and its base for each pair of
  // points. Steps 19..31 are empty.
  alignas(64) float stepAngle[kSteps] = {};
  alignas(64) float stepOrb[kSteps] = {};
  alignas(64) float stepBase[kNorthNode + 1][kNorthNode + 1][kSteps] = {};
  // Whether no step reaches into two windows, nor a negative separation into another step's.
  bool oneAspectPerStep = true;
};

const ScoringTables& Tables();

inline bool IsAngle(int point) {
  return point == kAsc || point == kMid;
}

// The aspects a separation outside the usual range (or in a degree two windows share) lies
// within, in table order; at most one in search mode. Kept out of line: it is the rare case.
struct PlainFindings {
  int count = 0;
  std::array<int, kAspects> aspect{};
  std::array<float, kAspects> orb{};
};
PlainFindings FindPlainly(float separation, bool firstOnly);

// Which pairs of chart-1 angles and nodes with chart-2 angles and nodes take part, for a chart 2
// with birth time (a chart 2 without gives its ASC and MID weight 0 there instead).
struct ComparedAngles {
  bool pair[kNorthNode + 1][kNorthNode + 1] = {};
  ComparedAngles(const ComparisonChart& chart1, const ComparisonSwitches& switches) {
    const ComparisonChart withTime;
    for (int i = kAsc; i <= kNorthNode; ++i)
      for (int j = kAsc; j <= kNorthNode; ++j)
        pair[i][j] = PairCompared(i, j, withTime, chart1, switches);
  }
};

// The indexes of each lane of a batch from its two sums.
void FinishBatch(const SecondaryBatch& batch, const float* harmonious, const float* inharmonious,
                 CommunicationIndexes* indexes);

}  // namespace celestra::compare::scoring
