// The wide walks of the communication indexes: eight chart-1 points at a time (AVX2), and a
// batch of secondaries eight (AVX2) or sixteen (AVX-512) at a time. Each gives the plain walk's
// indexes to the last bit.

#include <algorithm>
#include <cmath>
#include <cstdint>

// GCC takes the AVX-512 intrinsics' deliberately undefined pass-through operand for an
// uninitialised read.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include "engine/x86/x86_target.hpp"
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#include "compare/scoring_tables.hpp"
#include "compare/x86/wide_walks.hpp"

namespace celestra::compare::x86 {
using namespace scoring;
namespace {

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

}  // namespace

// The indexes eight chart-1 points at a time with AVX2. The nonzero scores are packed, in pair
// order, into one list of the harmonious and one of the inharmonious scores; each list is then
// summed from its start. Leaving out the zeros changes nothing (adding 0 leaves a sum as it
// is), so the sums are those of the plain walk to the last bit, while the additions that have
// to wait for each other are only the aspects' own.
CELESTRA_TARGET(avx2)
CommunicationIndexes WalkEightLanes(const ComparisonChart& chart2, const ComparisonChart& chart1,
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

CELESTRA_TARGET(avx2)
void BatchEightLanes(const SecondaryBatch& batch, const ComparisonChart& chart1,
                     const ComparisonSwitches& switches, CommunicationIndexes* indexes) {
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

CELESTRA_TARGET(avx512)
void BatchSixteenLanes(const SecondaryBatch& batch, const ComparisonChart& chart1,
                       const ComparisonSwitches& switches, CommunicationIndexes* indexes) {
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

}  // namespace celestra::compare::x86
