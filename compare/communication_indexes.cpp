#include "compare/communication_indexes.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
// GCC takes the AVX-512 intrinsics' deliberately undefined pass-through operand for an
// uninitialised read.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#endif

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
// Chart-1 points 1..16 in lanes (13 used at most).
constexpr int kLanes = 16;
// The 10-degree steps of a separation 0..180, as two registers of 16 table entries.
constexpr int kSteps = 32;
constexpr int kStepWidth = 10;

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

// The aspects a separation outside the usual range (or in a degree two windows share) lies
// within, in table order; at most one in search mode. Kept out of line: it is the rare case.
struct PlainFindings {
  int count = 0;
  std::array<int, kAspects> aspect{};
  std::array<float, kAspects> orb{};
};
[[gnu::noinline]] PlainFindings FindPlainly(float separation, bool firstOnly) {
  PlainFindings found;
  TryEveryAspect(separation, firstOnly, [&](int k, float orb) {
    found.aspect[static_cast<std::size_t>(found.count)] = k;
    found.orb[static_cast<std::size_t>(found.count)] = orb;
    ++found.count;
  });
  return found;
}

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

// The same walk N chart-1 points at a time, in GCC's vector types (4 lanes: the registers every
// x86-64 processor has; the three strongest aspects are kept here too). Every aspect window is
// tested in every lane; as no two windows overlap, at most one holds the lane's score and the
// others add 0. A pair that is not compared gets weight 0 and so scores 0. The scores come out
// of the lanes in pair order and are summed and kept one by one as in the plain walk, so the
// result is the same to the last bit: each lane does the plain walk's single-precision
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

#if defined(__x86_64__)
// For each 8-bit lane mask, the lanes whose bit is set, in order, for packing the nonzero
// scores of eight lanes to the front.
struct PackTable {
  alignas(32) std::int32_t lanes[256][8] = {};
};
const PackTable& Packing() {
  static const PackTable table = [] {
    PackTable p;
    for (int mask = 0; mask < 256; ++mask) {
      int next = 0;
      for (int lane = 0; lane < 8; ++lane)
        if ((mask & (1 << lane)) != 0) p.lanes[mask][next++] = lane;
    }
    return p;
  }();
  return table;
}

// The indexes eight chart-1 points at a time with AVX2. The nonzero scores are packed, in pair
// order, into one list of the harmonious and one of the inharmonious scores; each list is then
// summed from its start. Leaving out the zeros changes nothing (adding 0 leaves a sum as it
// is), so the sums are those of the plain walk to the last bit, while the additions that have
// to wait for each other are only the aspects' own.
[[gnu::target("avx2")]] CommunicationIndexes WalkEightLanes(const ComparisonChart& chart2,
                                                            const ComparisonChart& chart1,
                                                            const ComparisonSwitches& switches) {
  const ScoringTables& t = Tables();
  const PackTable& pack = Packing();
  const int n2 = std::min(ComparedPointCount(chart2.pointCount, switches), kNorthNode);
  const int n1 = std::min(ComparedPointCount(chart1.pointCount, switches), kNorthNode);
  alignas(32) float first[kLanes] = {};
  alignas(32) float weights[4][kLanes] = {};
  for (int j = 1; j <= n1; ++j) {
    first[j - 1] = chart1.position[static_cast<std::size_t>(j)];
    weights[0][j - 1] = weights[1][j - 1] = weights[2][j - 1] = weights[3][j - 1] =
        t.weight[static_cast<std::size_t>(j)];
  }
  for (int row = 1; row <= 3; ++row)
    for (int j = kAsc; j <= n1; ++j)
      if (!PairCompared(kAsc - 1 + row, j, chart2, chart1, switches)) weights[row][j - 1] = 0;
  // Every block stores eight lanes at the end of each list, so the lists have room for them.
  constexpr int kRoom = kNorthNode * kLanes + 8;
  float positive[kRoom];
  float negative[kRoom];
  int positives = 0;
  int negatives = 0;
  auto append = [&](float score) {
    if (score > 0) positive[positives++] = score;
    if (score < 0) negative[negatives++] = score;
  };
  const __m256 magnitude = _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff));
  const __m256 circle = _mm256_set1_ps(360);
  const __m256 zero = _mm256_setzero_ps();
  const int blocks = (n1 + 7) / 8;
  for (int i = 1; i <= n2; ++i) {
    const float a = chart2.position[static_cast<std::size_t>(i)];
    const float* w = weights[i < kAsc ? 0 : i - (kAsc - 1)];
    const __m256 position = _mm256_set1_ps(a);
    const __m256 weight = _mm256_set1_ps(t.weight[static_cast<std::size_t>(i)]);
    for (int b = 0; b < blocks; ++b) {
      const float* bases = &t.laneBase[i][0][0] + 8 * b;
      const __m256 d =
          _mm256_and_ps(_mm256_sub_ps(position, _mm256_load_ps(first + 8 * b)), magnitude);
      const __m256 separation = _mm256_min_ps(_mm256_sub_ps(circle, d), d);
      if (_mm256_movemask_ps(_mm256_cmp_ps(separation, zero, _CMP_LT_OQ)) != 0) {
        // A longitude outside the circle: these pairs one by one.
        for (int lane = 0; lane < 8; ++lane) {
          const int j = 8 * b + lane + 1;
          if (j > n1 || w[j - 1] == 0) continue;
          float s = std::fabs(a - chart1.position[static_cast<std::size_t>(j)]);
          s = std::min(s, 360 - s);
          const PlainFindings found = FindPlainly(s, false);
          for (int n = 0; n < found.count; ++n) {
            const int k = found.aspect[static_cast<std::size_t>(n)];
            const float orb = found.orb[static_cast<std::size_t>(n)];
            append((t.orb[k] - orb) * t.base[i][j][k] * t.weight[i] * t.weight[j]);
          }
        }
        continue;
      }
      __m256 found = zero;
      for (int k = 1; k <= kAspects; ++k) {
        const __m256 limit = _mm256_load_ps(t.laneOrb[k]);
        const __m256 orb =
            _mm256_and_ps(_mm256_sub_ps(separation, _mm256_load_ps(t.laneAngle[k])), magnitude);
        const __m256 value =
            _mm256_mul_ps(_mm256_sub_ps(limit, orb), _mm256_load_ps(bases + k * kLanes));
        found = _mm256_blendv_ps(found, value, _mm256_cmp_ps(orb, limit, _CMP_LE_OQ));
      }
      const __m256 score = _mm256_mul_ps(_mm256_mul_ps(found, weight), _mm256_load_ps(w + 8 * b));
      const int up = _mm256_movemask_ps(_mm256_cmp_ps(score, zero, _CMP_GT_OQ));
      const int down = _mm256_movemask_ps(_mm256_cmp_ps(score, zero, _CMP_LT_OQ));
      _mm256_storeu_ps(
          positive + positives,
          _mm256_permutevar8x32_ps(
              score, _mm256_load_si256(reinterpret_cast<const __m256i*>(pack.lanes[up]))));
      _mm256_storeu_ps(
          negative + negatives,
          _mm256_permutevar8x32_ps(
              score, _mm256_load_si256(reinterpret_cast<const __m256i*>(pack.lanes[down]))));
      positives += __builtin_popcount(static_cast<unsigned>(up));
      negatives += __builtin_popcount(static_cast<unsigned>(down));
    }
  }
  float harmonious = 0;
  float inharmonious = 0;
  for (int n = 0; n < positives; ++n) harmonious += positive[n];
  for (int n = 0; n < negatives; ++n) inharmonious += negative[n];
  return FinishIndexes(harmonious, inharmonious);
}
bool EightLanesAvailable() {
  static const bool available = __builtin_cpu_supports("avx2");
  return available;
}
#endif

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

void FinishBatch(const SecondaryBatch& batch, const float* harmonious, const float* inharmonious,
                 CommunicationIndexes* indexes) {
  for (int lane = 0; lane < batch.count; ++lane)
    indexes[lane] = FinishIndexes(harmonious[lane], inharmonious[lane]);
}

// A batch against chart 1 one pair after the other.
void BatchPairByPair(const SecondaryBatch& batch, const ComparisonChart& chart1,
                     const ComparisonSwitches& switches, CommunicationIndexes* indexes) {
  for (int lane = 0; lane < batch.count; ++lane)
    indexes[lane] = ComputeIndexes(*batch.chart[static_cast<std::size_t>(lane)], chart1, switches);
}

#if defined(__x86_64__)
// The batch walks: the pairs of points in the plain walk's order, each pair for all lanes at
// once. Every lane makes the plain walk's single-precision operations on its own pair in the
// same order; a point past a lane's compared points weighs 0 there, and a pair that is not
// compared or has no aspect leaves the lane's sums as they are, so each lane's indexes are the
// plain walk's to the last bit. (The pair steps are macros: a helper taking wide vectors would
// have the plain processor's calling convention.)

// Eight secondaries at a time with AVX2: every aspect window is tested, and as no two windows
// overlap at most one gives the lane's score.
#define CELESTRA_EIGHT_LANE_PAIR(J, WEIGHT)                                                    \
  do {                                                                                         \
    const __m256 d = _mm256_and_ps(                                                            \
        _mm256_sub_ps(a, _mm256_set1_ps(chart1.position[static_cast<std::size_t>(J)])),        \
        magnitude);                                                                            \
    const __m256 separation = _mm256_min_ps(_mm256_sub_ps(circle, d), d);                      \
    __m256 found = zero;                                                                       \
    for (int k = 1; k <= kAspects; ++k) {                                                      \
      const __m256 limit = _mm256_load_ps(t.laneOrb[k]);                                       \
      const __m256 orb =                                                                       \
          _mm256_and_ps(_mm256_sub_ps(separation, _mm256_load_ps(t.laneAngle[k])), magnitude); \
      const __m256 value =                                                                     \
          _mm256_mul_ps(_mm256_sub_ps(limit, orb), _mm256_set1_ps(t.base[i][J][k]));           \
      found = _mm256_blendv_ps(found, value, _mm256_cmp_ps(orb, limit, _CMP_LE_OQ));           \
    }                                                                                          \
    const __m256 score = _mm256_mul_ps(_mm256_mul_ps(found, WEIGHT),                           \
                                       _mm256_set1_ps(t.weight[static_cast<std::size_t>(J)])); \
    positive =                                                                                 \
        _mm256_add_ps(positive, _mm256_and_ps(score, _mm256_cmp_ps(score, zero, _CMP_GT_OQ))); \
    negative =                                                                                 \
        _mm256_add_ps(negative, _mm256_and_ps(score, _mm256_cmp_ps(score, zero, _CMP_LT_OQ))); \
  } while (false)

[[gnu::target("avx2")]] void BatchEightLanes(const SecondaryBatch& batch,
                                             const ComparisonChart& chart1,
                                             const ComparisonSwitches& switches,
                                             CommunicationIndexes* indexes) {
  const ScoringTables& t = Tables();
  const ComparedAngles compared(chart1, switches);
  const int n1 = std::min(ComparedPointCount(chart1.pointCount, switches), kNorthNode);
  const int planets1 = std::min(n1, kAsc - 1);
  const __m256 magnitude = _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff));
  const __m256 circle = _mm256_set1_ps(360);
  const __m256 zero = _mm256_setzero_ps();
  alignas(64) float harmonious[kBatchLanes];
  alignas(64) float inharmonious[kBatchLanes];
  for (int half = 0; half < batch.count; half += 8) {
    const __m256i points = _mm256_load_si256(reinterpret_cast<const __m256i*>(batch.points + half));
    const __m256i withTime =
        _mm256_cmpeq_epi32(_mm256_load_si256(reinterpret_cast<const __m256i*>(batch.noTime + half)),
                           _mm256_setzero_si256());
    __m256 positive = zero;
    __m256 negative = zero;
    for (int i = 1; i <= batch.rows; ++i) {
      const __m256 a = _mm256_load_ps(batch.position[i] + half);
      const __m256i compares = _mm256_cmpgt_epi32(points, _mm256_set1_epi32(i - 1));
      const __m256 towardsPlanets = _mm256_and_ps(
          _mm256_set1_ps(t.weight[static_cast<std::size_t>(i)]), _mm256_castsi256_ps(compares));
      const __m256 towardsAngles =
          IsAngle(i) ? _mm256_and_ps(towardsPlanets, _mm256_castsi256_ps(withTime))
                     : towardsPlanets;
      for (int j = 1; j <= planets1; ++j) CELESTRA_EIGHT_LANE_PAIR(j, towardsPlanets);
      for (int j = kAsc; j <= n1; ++j)
        if (i < kAsc || compared.pair[i][j]) CELESTRA_EIGHT_LANE_PAIR(j, towardsAngles);
    }
    _mm256_store_ps(harmonious + half, positive);
    _mm256_store_ps(inharmonious + half, negative);
  }
  FinishBatch(batch, harmonious, inharmonious, indexes);
}
#undef CELESTRA_EIGHT_LANE_PAIR

// Sixteen secondaries at a time with AVX-512: the separation's 10-degree step picks the one
// aspect that can be present there from two-register tables, so each pair costs one window
// test instead of nine. The step is the whole degrees times 1/10, cut, which is exact for every
// separation 0..180; a negative one (a longitude beyond the circle) or NaN goes to step 0.
#define CELESTRA_SIXTEEN_LANE_PAIR(J, WEIGHT)                                                      \
  do {                                                                                             \
    const __m512 d = _mm512_abs_ps(                                                                \
        _mm512_sub_ps(a, _mm512_set1_ps(chart1.position[static_cast<std::size_t>(J)])));           \
    const __m512 separation = _mm512_min_ps(_mm512_sub_ps(circle, d), d);                          \
    const __m512i step = _mm512_max_epi32(                                                         \
        _mm512_cvttps_epi32(_mm512_mul_ps(                                                         \
            _mm512_roundscale_ps(separation, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC), perStep)),   \
        firstStep);                                                                                \
    const __m512 limit = _mm512_permutex2var_ps(orbLow, step, orbHigh);                            \
    const __m512 orb = _mm512_abs_ps(                                                              \
        _mm512_sub_ps(separation, _mm512_permutex2var_ps(angleLow, step, angleHigh)));             \
    const float* bases = t.stepBase[i][J];                                                         \
    const __m512 base =                                                                            \
        _mm512_permutex2var_ps(_mm512_load_ps(bases), step, _mm512_load_ps(bases + 16));           \
    const __m512 value = _mm512_maskz_mul_ps(_mm512_cmp_ps_mask(orb, limit, _CMP_LE_OQ),           \
                                             _mm512_sub_ps(limit, orb), base);                     \
    const __m512 score = _mm512_mul_ps(_mm512_mul_ps(value, WEIGHT),                               \
                                       _mm512_set1_ps(t.weight[static_cast<std::size_t>(J)]));     \
    positive = _mm512_mask_add_ps(positive, _mm512_cmp_ps_mask(score, zero, _CMP_GT_OQ), positive, \
                                  score);                                                          \
    negative = _mm512_mask_add_ps(negative, _mm512_cmp_ps_mask(score, zero, _CMP_LT_OQ), negative, \
                                  score);                                                          \
  } while (false)

[[gnu::target("avx512f")]] void BatchSixteenLanes(const SecondaryBatch& batch,
                                                  const ComparisonChart& chart1,
                                                  const ComparisonSwitches& switches,
                                                  CommunicationIndexes* indexes) {
  const ScoringTables& t = Tables();
  const ComparedAngles compared(chart1, switches);
  const int n1 = std::min(ComparedPointCount(chart1.pointCount, switches), kNorthNode);
  const int planets1 = std::min(n1, kAsc - 1);
  const __m512 circle = _mm512_set1_ps(360);
  const __m512 perStep = _mm512_set1_ps(1.0f / kStepWidth);
  const __m512 zero = _mm512_setzero_ps();
  const __m512i firstStep = _mm512_setzero_si512();
  const __m512 angleLow = _mm512_load_ps(t.stepAngle);
  const __m512 angleHigh = _mm512_load_ps(t.stepAngle + 16);
  const __m512 orbLow = _mm512_load_ps(t.stepOrb);
  const __m512 orbHigh = _mm512_load_ps(t.stepOrb + 16);
  const __m512i points = _mm512_load_si512(batch.points);
  const __mmask16 withTime = _mm512_cmpeq_epi32_mask(_mm512_load_si512(batch.noTime), firstStep);
  __m512 positive = zero;
  __m512 negative = zero;
  for (int i = 1; i <= batch.rows; ++i) {
    const __m512 a = _mm512_load_ps(batch.position[i]);
    const __mmask16 compares = _mm512_cmpgt_epi32_mask(points, _mm512_set1_epi32(i - 1));
    const __m512 towardsPlanets =
        _mm512_maskz_mov_ps(compares, _mm512_set1_ps(t.weight[static_cast<std::size_t>(i)]));
    const __m512 towardsAngles =
        IsAngle(i) ? _mm512_maskz_mov_ps(withTime, towardsPlanets) : towardsPlanets;
    for (int j = 1; j <= planets1; ++j) CELESTRA_SIXTEEN_LANE_PAIR(j, towardsPlanets);
    for (int j = kAsc; j <= n1; ++j)
      if (i < kAsc || compared.pair[i][j]) CELESTRA_SIXTEEN_LANE_PAIR(j, towardsAngles);
  }
  alignas(64) float harmonious[kBatchLanes];
  alignas(64) float inharmonious[kBatchLanes];
  _mm512_store_ps(harmonious, positive);
  _mm512_store_ps(inharmonious, negative);
  FinishBatch(batch, harmonious, inharmonious, indexes);
}
#undef CELESTRA_SIXTEEN_LANE_PAIR

bool SixteenLanesAvailable() {
  static const bool available =
      __builtin_cpu_supports("avx512f") && !Tables().windowsOverlap && Tables().oneAspectPerStep;
  return available;
}
#else
CommunicationIndexes WalkEightLanes(const ComparisonChart& chart2, const ComparisonChart& chart1,
                                    const ComparisonSwitches& switches) {
  return WalkFourLanes(chart2, chart1, switches, nullptr);
}
bool EightLanesAvailable() {
  return false;
}
void BatchEightLanes(const SecondaryBatch& batch, const ComparisonChart& chart1,
                     const ComparisonSwitches& switches, CommunicationIndexes* indexes) {
  BatchPairByPair(batch, chart1, switches, indexes);
}
void BatchSixteenLanes(const SecondaryBatch& batch, const ComparisonChart& chart1,
                       const ComparisonSwitches& switches, CommunicationIndexes* indexes) {
  BatchPairByPair(batch, chart1, switches, indexes);
}
bool SixteenLanesAvailable() {
  return false;
}
#endif

void BatchInLanes(int lanes, const SecondaryBatch& batch, const ComparisonChart& chart1,
                  const ComparisonSwitches& switches, CommunicationIndexes* indexes) {
  if (lanes >= 16 && SixteenLanesAvailable())
    return BatchSixteenLanes(batch, chart1, switches, indexes);
  if (lanes >= 8 && EightLanesAvailable() && !Tables().windowsOverlap)
    return BatchEightLanes(batch, chart1, switches, indexes);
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
  if (strongest == nullptr && EightLanesAvailable())
    return WalkEightLanes(chart2, chart1, switches);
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
    return WalkEightLanes(chart2, chart1, switches);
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
