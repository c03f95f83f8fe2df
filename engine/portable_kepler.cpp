#include "engine/portable_kepler.hpp"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/angle_units.hpp"
#include "engine/kepler_lanes.hpp"
#include "engine/require_finite.hpp"
#include "engine/sin_cos_pair.hpp"

namespace celestra::engine {
namespace {

using pairs::Lanes;
using Mask = pairs::Bits;

constexpr int kGroupsMost = (kKeplerLanesMax + 1) / 2;

inline Lanes AsLanes(Mask m) {
  Lanes v;
  std::memcpy(&v, &m, sizeof v);
  return v;
}

inline Mask AsMask(Lanes v) {
  Mask m;
  std::memcpy(&m, &v, sizeof m);
  return m;
}

// a in the lanes of `where`, b in the others.
inline Lanes Select(Mask where, Lanes a, Lanes b) {
  return AsLanes((AsMask(a) & where) | (AsMask(b) & ~where));
}

inline Lanes Abs(Lanes x) {
  return AsLanes(AsMask(x) & INT64_MAX);
}

inline bool Any(Mask m) {
  return (m[0] | m[1]) != 0;
}

// Two orbits; `active` has all bits set in the lanes still iterating.
struct Group {
  Lanes eccentricity, m0, e, sinE, cosE, applied;
  Mask active;
};

// The checks and M0 = M - 2 pi INT(M / 2 pi) of orbits first and first + 1 (the second lane
// repeats the first where there is no second orbit), with the sines and cosines of M0.
Group Start(int first, int count, const double* meanAnomaly, const double* eccentricity) {
  const int second = first + 1 < count ? first + 1 : first;
  Group g{};
  for (int i = 0; i < 2; ++i) {
    const int k = i == 0 ? first : second;
    const double ecc = eccentricity[k];
    if (!(ecc > -1.0 && ecc < 1.0)) ThrowDomainError(EngineStep::kKepler);
    const double m = RequireFinite(meanAnomaly[k], EngineStep::kKepler);
    g.eccentricity[i] = ecc;
    g.m0[i] = m - kKeplerTwoPi * Int(m / kKeplerTwoPi);
  }
  g.e = g.m0;
  pairs::SinCosPair(g.m0, g.sinE, g.cosE);
  g.active = Mask{-1, second != first ? -1 : 0};
  return g;
}

// One Newton step of the active lanes, KeplerNewtonScalar's for each; `rotate` is false in the
// first step, whose sines and cosines are those of M0.
inline void Step(Group& g, bool rotate) {
  if (rotate) {
    Lanes ds;
    Lanes dc;
    SmallAngleSeries(g.applied, ds, dc);
    const Lanes s = g.sinE * dc - g.cosE * ds;
    const Lanes c = g.cosE * dc + g.sinE * ds;
    g.sinE = Select(g.active, s, g.sinE);
    g.cosE = Select(g.active, c, g.cosE);
    const Mask large = g.active & ~(Abs(g.applied) <= kKeplerRotationLimit);
    if (Any(large)) {
      for (int i = 0; i < 2; ++i) {
        if (large[i] == 0) continue;
        g.sinE[i] = std::sin(g.e[i]);
        g.cosE[i] = std::cos(g.e[i]);
      }
    }
  }
  const Lanes delta = (g.e - g.eccentricity * g.sinE - g.m0) / (1.0 - g.eccentricity * g.cosE);
  const Mask going = g.active & ~(Abs(delta) < kKeplerStop);
  g.e = Select(going, g.e - delta, g.e);
  g.applied = Select(going, delta, g.applied);
  g.active = going;
}

// sin E and cos E again where the bound stopped the iteration, v = 2 arctan(sqrt((1 + e) /
// (1 - e)) tan(E / 2)) with tan(E / 2) = sin E / (1 + cos E), and the solutions of the orbits
// first (and first + 1 where there is one).
void Finish(Group& g, int first, int count, KeplerSolution* solution) {
  for (int i = 0; i < 2; ++i) {
    if (g.active[i] == 0) continue;
    g.sinE[i] = std::sin(g.e[i]);
    g.cosE[i] = std::cos(g.e[i]);
  }
  const Lanes ratio = (1.0 + g.eccentricity) / (1.0 - g.eccentricity);
  const Lanes root = {std::sqrt(ratio[0]), std::sqrt(ratio[1])};
  const Lanes halfV = root * (g.sinE / (1.0 + g.cosE));
  for (int i = 0; i < 2 && first + i < count; ++i) {
    const double v = 2.0 * std::atan(halfV[i]);
    solution[first + i] =
        KeplerSolution{RequireFinite(v, EngineStep::kKepler), g.e[i], g.sinE[i], g.cosE[i]};
  }
}

}  // namespace

void PortableSolveKepler(int count, const double* meanAnomaly, const double* eccentricity,
                         KeplerSolution* solution) {
  if (count < 1 || count > kKeplerLanesMax) ThrowDomainError(EngineStep::kKepler);
  const int groups = (count + 1) / 2;
  Group g[kGroupsMost];
  for (int k = 0; k < groups; ++k) g[k] = Start(2 * k, count, meanAnomaly, eccentricity);
  for (int step = 0; step < kKeplerMaxCorrections; ++step) {
    bool any = false;
    for (int k = 0; k < groups; ++k) {
      if (!Any(g[k].active)) continue;
      Step(g[k], step > 0);
      any = true;
    }
    if (!any) break;
  }
  for (int k = 0; k < groups; ++k) Finish(g[k], 2 * k, count, solution);
}

}  // namespace celestra::engine
