/*
 * Evaluates the trigonometric series that correct the orbits and positions of Mercury to Pluto at
 * one instant. The sines and cosines come in two sets, one for the inner and one for the outer
 * planets; each is built on first use and then kept in the series object for later calls. Sums are
 * formed from a set in the units of their coefficients, and the ...From functions scale them and
 * combine them into corrections. One planet goes through For; ForAll takes the sums from the
 * active kernels where they exist and uses For for the rest. The sets are filled inside const
 * methods without a lock, so one series object belongs to one thread at a time.
 */
#include "engine/perturbations.hpp"

#include <algorithm>
#include <cmath>

#include "engine/angle_units.hpp"
#include "engine/inner_series_terms.hpp"
#include "engine/jupiter_saturn_terms.hpp"
#include "engine/kernels.hpp"
#include "engine/perturbation_series.hpp"
#include "engine/uranus_neptune_terms.hpp"
#include "engine/vector_math.hpp"

namespace celestra::engine {
namespace {

// x - 2 pi INT(x / 2 pi): into 0 <= x < 2 pi.
double IntoOneTurn(double x) {
  // With x = -16.688792 (Q at t = -1) the quotient is about -2.66, Int gives -3, and adding three
  // turns gives 2.160764.
  return x - kTwoPi * Int(x / kTwoPi);
}

// The four base angles, in radians and within one turn, from which OuterPlanets forms its eight
// arguments.
struct LongPeriodArguments {
  double p, q, s, g;
};

// Each angle is linear in t and is reduced before it is combined. OuterPlanets takes only
// whole-number multiples of them, such as 5Q - 2P, so dropping whole turns here leaves the sines
// and cosines of the combinations unchanged while keeping the arguments small.
LongPeriodArguments LongPeriod(double t) {
  return LongPeriodArguments{
      IntoOneTurn(4.14473 + 52.9691 * t), IntoOneTurn(4.641118 + 21.32991 * t),
      IntoOneTurn(4.250177 + 7.478172 * t), IntoOneTurn(1.46205 + 3.81337 * t)};
}

// Not an angle, so it is not reduced to a turn: it is the slow variable in which the coefficients
// of the outer planets drift. At t = 0 it is 0.1, at t = 0.5 it is 0.2.
double Nu(double t) {
  return t / 5.0 + 0.1;
}

// The inner planets' multiples from the sines and cosines of Mercury's, Venus's, Mars's,
// Jupiter's and the Earth's mean anomalies: Mars's and Jupiter's together, the Earth's and
// Venus's together, Mercury's alone.
InnerArguments InnerMultiples(const std::array<Trig, 6>& x) {
  // Each array has one element more than its highest multiple, so that index n holds n times the
  // angle.
  std::array<Trig, 9> ma;
  std::array<Trig, 4> ju;
  std::array<Trig, 6> ea;
  std::array<Trig, 6> ve;
  MultiplesOfTwo<8, 3>(x[2], x[3], ma, ju);
  MultiplesOfTwo<5, 5>(x[4], x[1], ea, ve);
  // The order here is that of the members of InnerArguments, which the kernel lanes rely on, and
  // not the order of x: Jupiter comes first and Mercury last.
  return InnerArguments{Harmonics<3>(ju), Harmonics<5>(ea), Harmonics<5>(ve), Harmonics<8>(ma),
                        Harmonics<3>(x[0])};
}

}  // namespace

// x: the sines and cosines of Mercury's, Venus's, Mars's, Jupiter's and the Earth's mean
// anomalies and of Venus's long-period argument.
// The multiples go two angles at a time where two fit.
PerturbationSeries::InnerSet::InnerSet(const std::array<Trig, 6>& x)
    : arguments{InnerMultiples(x)}, venusLongPeriodSin(x[5].sin) {}

// x: the sines and cosines of Q, Q - P, V, W, S - Q, H, S and G - S; nu as in Nu.
// The multiples go two angles at a time; those of S - Q serve both pairs of planets.
PerturbationSeries::OuterSet::OuterSet(const std::array<Trig, 8>& x, double nu) {
  // The indices into x follow the order in which OuterPlanets lists its arguments; a change in one
  // place must be made in the other.
  JupiterSaturnArguments& js = jupiterSaturn;
  UranusNeptuneArguments& un = uranusNeptune;
  js.nu = un.nu = nu;
  js.sinW = un.sinW = x[3].sin;
  MultiplesOfTwo<4, 5>(x[0], x[1], js.q, js.zeta);
  // V belongs to Jupiter and Saturn and H to Uranus and Neptune; they share a call because both
  // need two multiples.
  MultiplesOfTwo<2, 2>(x[2], x[5], js.v, un.h);
  MultiplesOfTwo<4, 4>(x[4], x[7], un.psi, un.g);
  // Uranus and Neptune need psi up to 4 psi, Jupiter and Saturn only up to 3 psi, so the longer
  // array is computed and its first four elements (0 to 3 psi) are copied.
  std::copy_n(un.psi.begin(), js.psi.size(), js.psi.begin());
  un.s = Multiples<2>(x[6]);
  // (S - Q) + (Q - P) = S - P, so this angle needs no ninth sine and cosine.
  un.sMinusP = Sum(x[4], x[1]);
}

// The four mean anomalies, the Earth's and Venus's long-period term: six values, one call.
const PerturbationSeries::InnerSet& PerturbationSeries::InnerPlanets() const {
  // The set is built once, from the inputs copied at construction, and is not rebuilt afterwards,
  // so the returned reference holds as long as the series object does.
  if (!inner_) {
    // The positions are a contract with InnerMultiples and the InnerSet constructor: 0 to 3 are
    // Mercury, Venus, Mars and Jupiter, 4 is the Earth, and 5 is Venus's long-period argument.
    const auto x =
        SinCosAll<6>({in_.meanAnomaly[0], in_.meanAnomaly[1], in_.meanAnomaly[2],
                      in_.meanAnomaly[3], in_.earthMeanAnomaly, 4.1406 + 2.6227 * in_.t});
    inner_.emplace(x);
  }
  return *inner_;
}

// The long-period combinations of the outer planets, eight values, one call: W and psi = S - Q
// serve both Jupiter and Saturn and Uranus and Neptune, and S - P is (S - Q) + (Q - P) by angle
// addition, so that the eight fill one eight-lane call.
const PerturbationSeries::OuterSet& PerturbationSeries::OuterPlanets() const {
  if (!outer_) {
    const LongPeriodArguments a = LongPeriod(in_.t);
    // In order: Q, zeta = Q - P, V, W, psi = S - Q, H = 2G - S, S and G - S. At t = 0, for
    // example, V = 5 * 4.641118 - 2 * 4.14473 = 14.91613.
    const auto x =
        SinCosAll<8>({a.q, a.q - a.p, 5.0 * a.q - 2.0 * a.p, 2.0 * a.p - 6.0 * a.q + 3.0 * a.s,
                      a.s - a.q, 2.0 * a.g - a.s, a.s, a.g - a.s});
    outer_.emplace(x, Nu(in_.t));
  }
  return *outer_;
}

// The eccentricity matters only for Jupiter to Neptune, where it is a divisor and must not be
// zero; the other planets ignore it. A number outside 3 to 10 gives default corrections.
PerturbationCorrections PerturbationSeries::For(int planet, double eccentricity) const {
  switch (planet) {
    case 3:
      return Mercury();
    case 4:
      return Venus();
    case 5:
      return Mars();
    case 6:
      return Jupiter(eccentricity);
    case 7:
      return Saturn(eccentricity);
    case 8:
      return Uranus(eccentricity);
    case 9:
      return Neptune(eccentricity);
    case 10: {
      PerturbationCorrections c;
      // Pluto's correction is a function of t alone, so neither set of sines and cosines is built
      // for it.
      c.longitude = PlutoLongitudeCorrection(in_.t);
      return c;
    }
    default:
      return PerturbationCorrections{};
  }
}

// Index k stands for chart point k + 3, both in the eccentricities and in the columns. The three
// kernel entries are tested separately, since each may be null on its own; a group without lanes
// is computed by For in the closing loop.
void PerturbationSeries::ForAll(const std::array<double, 8>& eccentricity,
                                CorrectionColumns& c) const {
  const auto lanes = ActiveKernels().jupiterSaturnSums;
  const auto innerLanes = ActiveKernels().innerSums;
  const auto outerLanes = ActiveKernels().uranusNeptuneSums;
  // Both sets of arguments first: the lanes load them whole, which waits for their stores to
  // reach the cache.
  InnerPlanets();
  OuterPlanets();
  if (lanes != nullptr) {
    std::array<double, 8> sums;
    // Four sums for each of the two planets fill the eight lanes, so Saturn's latitude sum is
    // evaluated apart by SaturnLatitudeSum.
    lanes(JupiterSaturn(), sums);
    using L = jupiter_saturn::Lane;
    c.Set(3, JupiterFrom(OrbitSums{sums[L::kJupiterDL], sums[L::kJupiterDq], sums[L::kJupiterDe],
                                   sums[L::kJupiterDa]},
                         eccentricity[3]));
    c.Set(4, SaturnFrom(OrbitSums{sums[L::kSaturnDL], sums[L::kSaturnDq], sums[L::kSaturnDe],
                                  sums[L::kSaturnDa]},
                        SaturnLatitudeSum(), eccentricity[4]));
  }
  if (innerLanes != nullptr) {
    std::array<double, 8> sums;
    innerLanes(Inner(), sums);
    using I = inner_series::Lane;
    // The lanes give only dl and dr. The long-period terms of Venus and Mars are added by
    // VenusFrom and MarsFrom, as on the scalar path.
    c.Set(0, MercuryFrom(sums[I::kMercuryDl], sums[I::kMercuryDr]));
    c.Set(1, VenusFrom(sums[I::kVenusDl], sums[I::kVenusDr]));
    c.Set(2, MarsFrom(sums[I::kMarsDl], sums[I::kMarsDr]));
  }
  if (outerLanes != nullptr) {
    std::array<double, 16> sums;
    outerLanes(UranusNeptune(), sums);
    using U = uranus_neptune::Lane;
    // The 0.0 stands in the place of da: UranusFrom does not read it and works out the semi-major
    // axis itself.
    c.Set(5, UranusFrom(
                 UranusNeptuneSums{sums[U::kUranusDL], sums[U::kUranusDq], sums[U::kUranusDe], 0.0,
                                   sums[U::kUranusDBeta], sums[U::kUranusDl], sums[U::kUranusDr]},
                 eccentricity[5]));
    c.Set(6, NeptuneFrom(
                 UranusNeptuneSums{sums[U::kNeptuneDL], sums[U::kNeptuneDq], sums[U::kNeptuneDe],
                                   sums[U::kNeptuneDa], sums[U::kNeptuneDBeta], sums[U::kNeptuneDl],
                                   sums[U::kNeptuneDr]},
                 eccentricity[6]));
  }
  // Fills what the lanes did not. Pluto (k = 7) always comes through here; if only the inner lanes
  // are null, k = 0, 1, 2 and 7 do.
  for (int k = 0; k < 8; ++k) {
    if (innerLanes != nullptr && k < 3) continue;
    if (lanes != nullptr && (k == 3 || k == 4)) continue;
    if (outerLanes != nullptr && (k == 5 || k == 6)) continue;
    c.Set(k, For(k + 3, eccentricity[k]));
  }
}

// In the inner planets' series me(n), ve(n), ma(n), ju(n) and ea(n) hold the sine and cosine of
// n times the mean anomaly, so `CosPlus(Sum(ve(5), me(-2)), 0.21328)` reads
// "cos(5Ve - 2Me + 0.21328)".

PerturbationCorrections PerturbationSeries::Mercury() const {
  // Every multiple used in the inner series must lie within the count given in InnerArguments: at
  // most 3 for Mercury and Jupiter, 5 for Venus and the Earth, 8 for Mars. A term with a higher
  // multiple needs a wider member there and in InnerMultiples.
  const InnerArguments& a = Inner();
  const auto& me = a.me;
  const auto& ve = a.ve;
  const auto& ju = a.ju;
  // For and ForAll are declared to give the same values, so a coefficient or phase changed in
  // these sums must be changed equally in the terms the kernel lanes evaluate.
  const double dl = 0.00204 * CosPlus(Sum(ve(5), me(-2)), 0.21328) +
                    0.00103 * CosPlus(Sum(ve(2), me(-1)), -2.8046) +
                    0.00091 * CosPlus(Sum(ju(2), me(-1)), -0.64582) +
                    0.00078 * CosPlus(Sum(ve(5), me(-3)), 0.17692);
  const double dr = 0.000007525 * CosPlus(Sum(ju(2), me(-1)), 0.925251) +
                    0.000006802 * CosPlus(Sum(ve(5), me(-3)), -4.53642) +
                    0.000005457 * CosPlus(Sum(ve(2), me(-2)), -1.24246) +
                    0.000003569 * CosPlus(Sum(ve(5), me(-1)), -1.35699);
  return MercuryFrom(dl, dr);
}

// Only the longitude and the radius are corrected, both passed on unscaled; the orbital elements
// keep their defaults.
PerturbationCorrections PerturbationSeries::MercuryFrom(double dl, double dr) {
  PerturbationCorrections c;
  c.longitude = dl;
  c.radius = dr;
  return c;
}

PerturbationCorrections PerturbationSeries::Venus() const {
  const InnerArguments& a = Inner();
  const auto& ve = a.ve;
  const auto& ju = a.ju;
  const auto& ea = a.ea;
  // The arguments 2Ea - 2Ve, 3Ea - 3Ve, Ea - Ve and Ju - Ve return in dr with a phase about a
  // quarter turn (1.571) larger: -2.587 here becomes -1.01592 there. This helps when checking a
  // phase.
  const double dl = 0.00313 * CosPlus(Sum(ea(2), ve(-2)), -2.587) +
                    0.00198 * CosPlus(Sum(ea(3), ve(-3)), 0.044768) +
                    0.00136 * CosPlus(Sum(ea(1), ve(-1)), -2.0788) +
                    0.00096 * CosPlus(Sum(ea(3), ve(-2)), -2.3721) +
                    0.00082 * CosPlus(Sum(ju(1), ve(-1)), -3.6318);
  const double dr = 0.000022501 * CosPlus(Sum(ea(2), ve(-2)), -1.01592) +
                    0.000019045 * CosPlus(Sum(ea(3), ve(-3)), 1.61577) +
                    0.000006887 * CosPlus(Sum(ju(1), ve(-1)), -2.06106) +
                    0.000005172 * CosPlus(Sum(ea(1), ve(-1)), -0.508065) +
                    0.00000362 * CosPlus(Sum(ea(5), ve(-4)), -1.81877) +
                    0.000003283 * CosPlus(Sum(ea(4), ve(-4)), 1.10851) +
                    0.000003074 * CosPlus(Sum(ju(2), ve(-2)), -0.962846);
  return VenusFrom(dl, dr);
}

PerturbationCorrections PerturbationSeries::VenusFrom(double dl, double dr) const {
  PerturbationCorrections c;
  // The sine has an amplitude in degrees and the element is in radians: at its peak 0.00077
  // degrees becomes about 0.0000134. The longitude dl, by contrast, is stored without conversion.
  c.meanLongitude = Radians(0.00077 * InnerPlanets().venusLongPeriodSin);
  // Mean longitude and mean anomaly shift by the same amount, so their difference, the longitude
  // of the perihelion, stays where it was.
  c.meanAnomaly = c.meanLongitude;
  c.longitude = dl;
  c.radius = dr;
  return c;
}

PerturbationCorrections PerturbationSeries::Mars() const {
  const InnerArguments& a = Inner();
  const auto& ve = a.ve;
  const auto& ma = a.ma;
  const auto& ju = a.ju;
  const auto& ea = a.ea;
  // The last term depends on Jupiter's anomaly alone and so takes ju(1) without a Sum.
  const double dl = 0.00705 * CosPlus(Sum(ju(1), ma(-1)), -0.85448) +
                    0.00607 * CosPlus(Sum(ju(2), ma(-1)), -3.2873) +
                    0.00445 * CosPlus(Sum(ju(2), ma(-2)), -3.3492) +
                    0.00388 * CosPlus(Sum(ea(1), ma(-2)), 0.35771) +
                    0.00238 * CosPlus(Sum(ea(1), ma(-1)), 0.61256) +
                    0.00204 * CosPlus(Sum(ea(2), ma(-3)), 2.7688) +
                    0.00177 * CosPlus(Sum(ma(3), ve(-1)), -1.0053) +
                    0.00136 * CosPlus(Sum(ea(2), ma(-4)), 2.6894) +
                    0.00104 * CosPlus(ju(1), 0.30749);
  const double dr = 0.000053227 * CosPlus(Sum(ju(1), ma(-1)), 0.717864) +
                    0.000050989 * CosPlus(Sum(ju(2), ma(-2)), -1.77997) +
                    0.000038278 * CosPlus(Sum(ju(2), ma(-1)), -1.71617) +
                    0.000015996 * CosPlus(Sum(ea(1), ma(-1)), -0.969618) +
                    0.000014764 * CosPlus(Sum(ea(2), ma(-3)), 1.19768) +
                    0.000008966 * CosPlus(Sum(ju(1), ma(-2)), 0.761225) +
                    0.000007914 * CosPlus(Sum(ju(3), ma(-2)), -2.43887) +
                    0.000007004 * CosPlus(Sum(ju(2), ma(-3)), -1.79573) +
                    0.00000662 * CosPlus(Sum(ea(1), ma(-2)), 1.97575) +
                    0.00000493 * CosPlus(Sum(ju(3), ma(-3)), -1.33069) +
                    0.000004693 * CosPlus(Sum(ea(3), ma(-5)), 3.32665) +
                    0.000004571 * CosPlus(Sum(ea(2), ma(-4)), 4.27086) +
                    0.000004409 * CosPlus(Sum(ju(3), ma(-1)), -2.02158);
  return MarsFrom(dl, dr);
}

PerturbationCorrections PerturbationSeries::MarsFrom(double dl, double dr) const {
  const InnerArguments& a = Inner();
  // The argument 3Ju - 8Ma + 4Ea is the one place that needs the eighth multiple of Mars's
  // anomaly, and so the reason for Harmonics<8>.
  const Trig x = Sum(a.ju(3), a.ma(-8), a.ea(4));
  PerturbationCorrections c;
  // Both parts share one argument. Where it is 0, the sine part vanishes and the result is
  // -0.00933 degrees, about -0.000163 radians. The mean anomaly takes the same shift, as for
  // Venus.
  c.meanLongitude = -Radians(0.01133 * x.sin + 0.00933 * x.cos);
  c.meanAnomaly = c.meanLongitude;
  c.longitude = dl;
  c.radius = dr;
  return c;
}

// In the outer-planet series q[n], z[n], v[n] and p[n] hold the sine and cosine of nQ, n zeta,
// nV and n psi, so `q[2].sin * z[1].cos` reads "sin 2Q cos zeta".

PerturbationCorrections PerturbationSeries::Jupiter(double eccentricity) const {
  return JupiterFrom(JupiterSums(), eccentricity);
}

PerturbationCorrections PerturbationSeries::Saturn(double eccentricity) const {
  return SaturnFrom(SaturnSums(), SaturnLatitudeSum(), eccentricity);
}

// The four sums leave in different units: dL and dq in degrees, de in units of 0.0000001 and da in
// units of 0.000001. JupiterFrom does the scaling, for these sums and for those of the lanes
// alike.
PerturbationSeries::OrbitSums PerturbationSeries::JupiterSums() const {
  const JupiterSaturnArguments& a = JupiterSaturn();
  const double nu = a.nu;
  const auto& q = a.q;
  const auto& z = a.zeta;
  const auto& v = a.v;

  // Several amplitudes are polynomials in nu. At t = 0, where nu = 0.1, the factor of sin V is
  // 0.331364 - 0.0010281 - 0.00004692 = 0.33028898.
  const double dL =
      0.002178 * q[1].cos - 0.006675 * q[1].cos * z[2].cos - 0.002664 * q[1].cos * z[3].cos -
      0.002572 * q[2].sin * z[1].sin - 0.003567 * q[2].sin * z[2].sin +
      (0.007275 - 0.001253 * nu) * q[1].sin * z[1].sin + 0.002472 * a.sinW +
      (0.331364 - 0.010281 * nu - 0.004692 * nu * nu) * v[1].sin +
      (0.003228 - 0.06443601 * nu + 0.002075 * nu * nu) * v[1].cos +
      (-0.003083 - 0.000275 * nu + 0.000489 * nu * nu) * v[2].sin + 0.013619 * z[1].sin +
      0.018472 * z[2].sin + 0.006717 * z[3].sin + 0.002775 * z[4].sin +
      0.006417 * q[1].sin * z[2].sin + 0.002439 * q[1].sin * z[3].sin +
      (-0.035681 - 0.001208 * nu) * q[1].cos * z[1].sin - 0.003767 * q[1].sin * z[2].cos +
      (-0.033839 - 0.001125 * nu) * q[1].sin * z[1].cos - 0.004261 * q[1].cos * z[2].sin +
      (-0.006333 + 0.001161 * nu) * q[1].cos * z[1].cos + 0.002094 * q[2].cos * z[1].cos +
      0.003342 * q[2].cos * z[2].cos;

  // Left undivided here: the shift of the perihelion is dq / eccentricity, and JupiterFrom makes
  // that division.
  const double dq =
      (0.007192 - 0.003147 * nu) * v[1].sin - 0.004344 * q[1].sin +
      (-0.020428 - 0.000675 * nu + 0.000197 * nu * nu) * v[1].cos + 0.034036 * q[1].sin * z[1].cos +
      (0.007269 + 0.000672 * nu) * q[1].sin * z[1].sin + 0.005614 * q[1].sin * z[2].cos +
      0.002964 * q[1].sin * z[3].cos + 0.037761 * q[1].cos * z[1].sin +
      0.006158 * q[1].cos * z[2].sin - 0.006603 * q[1].cos * z[1].cos -
      0.005356 * q[2].sin * z[1].sin + 0.002722 * q[2].sin * z[2].sin +
      0.004483 * q[2].sin * z[1].cos - 0.002642 * q[2].sin * z[2].cos +
      0.004403 * q[2].cos * z[1].sin - 0.002536 * q[2].cos * z[2].sin +
      0.005547 * q[2].cos * z[1].cos - 0.002689 * q[2].cos * z[2].cos;

  // The coefficients count ten-millionths: 6764 stands for a change of 0.0006764 in the
  // eccentricity. The term in 5 zeta needs the last element of the zeta array.
  const double de =
      (-956 + 99 * nu) * q[2].cos * z[1].sin + 508 * q[1].cos * z[3].cos +
      (1590 + nu) * q[1].cos * z[1].sin + (3606 + 130 * nu - 43 * nu * nu) * v[1].sin +
      (1289 - 580 * nu) * v[1].cos - 6764 * q[1].sin * z[1].sin - 1110 * q[1].sin * z[2].sin -
      224 * q[1].sin * z[3].sin - 204 * q[1].sin + (1284 + 116 * nu) * q[1].sin * z[1].cos +
      188 * q[1].sin * z[2].cos + 224 * q[1].cos * z[2].sin - 817 * q[1].cos +
      6074 * q[1].cos * z[1].cos + 992 * q[1].cos * z[2].cos + 230 * q[1].cos * z[4].cos +
      108 * q[1].cos * z[5].cos + (-956 - 73 * nu) * q[2].sin * z[1].sin +
      448 * q[2].sin * z[2].sin + 137 * q[2].sin * z[3].sin +
      (-997 + 108 * nu) * q[2].sin * z[1].cos + 480 * q[2].sin * z[2].cos +
      148 * q[2].sin * z[3].cos + 490 * q[2].cos * z[2].sin + 158 * q[2].cos * z[3].sin +
      179 * q[2].cos + (1024 + 75 * nu) * q[2].cos * z[1].cos - 437 * q[2].cos * z[2].cos -
      132 * q[2].cos * z[3].cos;

  // The coefficients count millionths: 693 stands for 0.000693.
  const double da = 205 * z[1].cos - 263 * v[1].cos + 693 * z[2].cos + 312 * z[3].cos +
                    147 * z[4].cos + 299 * q[1].sin * z[1].sin + 181 * q[1].sin * z[2].cos +
                    204 * q[1].cos * z[2].sin + 111 * q[1].cos * z[3].sin -
                    337 * q[1].cos * z[1].cos - 111 * q[1].cos * z[2].cos;

  return OrbitSums{dL, dq, de, da};
}

// Same four sums and same units as JupiterSums, so that SaturnFrom can pass them through
// JupiterFrom. Of these two planets only Saturn uses the multiples of psi and the multiples 3Q and
// 4Q.
PerturbationSeries::OrbitSums PerturbationSeries::SaturnSums() const {
  const JupiterSaturnArguments& a = JupiterSaturn();
  const double nu = a.nu;
  const auto& q = a.q;
  const auto& z = a.zeta;
  const auto& v = a.v;
  const auto& p = a.psi;

  // The leading term in sin V has the opposite sign to Jupiter's and is more than twice as large:
  // -0.814181 against 0.331364.
  const double dL =
      (0.025328 - 0.003117 * nu) * q[1].cos * z[1].cos +
      (0.008931 + 0.002728 * nu) * q[1].sin * z[1].sin - 0.005775 * q[1].sin * z[3].sin +
      0.007581 * v[2].sin - 0.007986 * a.sinW - 0.148811 * z[1].sin - 0.040786 * z[2].sin +
      (-0.814181 + 0.01815 * nu - 0.016714 * nu * nu) * v[1].sin +
      (-0.010497 + 0.160906 * nu - 0.0041 * nu * nu) * v[1].cos - 0.015208 * z[3].sin -
      0.006339 * z[4].sin - 0.006244 * q[1].sin - 0.0165 * q[1].sin * z[2].sin +
      (0.081344 + 0.003206 * nu) * q[1].sin * z[1].cos + 0.015019 * q[1].sin * z[2].cos +
      (0.085581 + 0.002494 * nu) * q[1].cos * z[1].sin + 0.014394 * q[1].cos * z[2].cos +
      0.006319 * q[1].cos * z[3].cos + 0.006369 * q[2].sin * z[1].sin +
      0.009156 * q[2].sin * z[2].sin + 0.007525 * q[2].sin * p[3].sin -
      0.005236 * q[2].cos * z[1].cos - 0.007736 * q[2].cos * z[2].cos -
      0.007528 * q[2].cos * p[3].cos;

  const double dq =
      (0.014861 + 0.001136 * nu) * q[2].cos * z[1].cos +
      (-0.013064 - 0.001628 * nu) * q[2].cos * z[2].cos +
      (0.013586 - 0.001375 * nu) * q[2].sin * z[2].cos +
      (-0.013667 + 0.001239 * nu) * q[2].cos * z[1].sin + 0.026897 * q[1].cos * z[2].cos +
      (0.07710801 + 0.007186 * nu - 0.001533 * nu * nu) * v[1].sin - 0.007075 * z[1].sin +
      (0.045803 - 0.014766 * nu - 0.000536 * nu * nu) * v[1].cos - 0.072586 * q[1].cos -
      0.075825 * q[1].sin * z[1].sin - 0.024839 * q[1].sin * z[2].sin -
      0.008631 * q[1].sin * z[3].sin - 0.150383 * q[1].cos * z[1].cos +
      0.010053 * q[1].cos * z[3].cos + (-0.013597 - 0.001719 * nu) * q[2].sin * z[1].sin +
      0.011981 * q[2].cos * z[2].sin + (-0.007742 + 0.001517 * nu) * q[2].sin * z[1].cos;

  // The largest term, 26599, is a change of 0.0026599 once scaled. The factors 3Q and 4Q at the
  // end set the length of the q array.
  const double de =
      561 * q[2].cos * z[3].cos + 242 * q[2].sin * p[3].sin +
      (165 - 204 * nu) * q[1].sin * z[2].sin + (-7927 + 2548 * nu + 91 * nu * nu) * v[1].sin +
      (13381 + 1226 * nu - 253 * nu * nu) * v[1].cos + (248 - 121 * nu) * v[2].sin +
      (-305 - 91 * nu) * v[2].cos + 412 * z[2].sin + 12415 * q[1].sin +
      (390 - 617 * nu) * q[1].sin * z[1].sin + 26599 * q[1].sin * z[1].cos -
      4687 * q[1].sin * z[2].cos - 1870 * q[1].sin * z[3].cos - 821 * q[1].sin * z[4].cos -
      377 * q[1].sin * z[5].cos + 497 * q[1].sin * p[2].cos + (163 - 611 * nu) * q[1].cos -
      12696 * q[1].cos * z[1].sin - 4200 * q[1].cos * z[2].sin - 1503 * q[1].cos * z[3].sin -
      619 * q[1].cos * z[4].sin - 268 * q[1].cos * z[5].sin +
      (-282 - 1306 * nu) * q[1].cos * z[1].cos + (-86 + 230 * nu) * q[1].cos * z[2].cos +
      461 * q[1].cos * p[2].sin - 350 * q[2].sin + (2211 - 286 * nu) * q[2].sin * z[1].sin -
      2208 * q[2].sin * z[2].sin - 568 * q[2].sin * z[3].sin - 346 * q[2].sin * z[4].sin +
      (-2780 - 222 * nu) * q[2].sin * z[1].cos + (2022 + 263 * nu) * q[2].sin * z[2].cos +
      248 * q[2].sin * z[3].cos + 467 * q[2].sin * p[3].cos - 490 * q[2].cos +
      (-2842 - 279 * nu) * q[2].cos * z[1].sin + (128 + 226 * nu) * q[2].cos * z[2].sin +
      224 * q[2].cos * z[3].sin + (-1594 + 282 * nu) * q[2].cos * z[1].cos +
      (2162 - 207 * nu) * q[2].cos * z[2].cos + 343 * q[2].cos * z[4].cos +
      469 * q[2].cos * p[3].sin - 242 * q[2].cos * p[3].cos - 205 * z[1].sin * q[3].sin +
      262 * z[3].sin * q[3].sin + 208 * z[1].cos * q[3].cos - 271 * z[3].cos * q[3].cos -
      382 * z[3].cos * q[4].sin - 376 * z[3].sin * q[4].cos;

  // The largest term, 33629 cos zeta, comes to 0.033629 after scaling.
  const double da =
      296 * q[1].cos * z[3].cos - 320 * z[5].cos - 267 * q[2].sin * z[2].sin + 572 * v[1].sin -
      1590 * q[1].cos * z[2].sin + 2933 * v[1].cos - 647 * q[1].cos * z[3].sin + 33629 * z[1].cos -
      344 * q[1].cos * z[4].sin - 3081 * z[2].cos + 2885 * q[1].cos * z[1].cos - 1423 * z[3].cos +
      (2172 + 102 * nu) * q[1].cos * z[2].cos - 671 * z[4].cos + 1098 * q[1].sin -
      778 * q[2].sin * z[1].cos - 2812 * q[1].sin * z[1].sin + 495 * q[2].sin * z[2].cos +
      688 * q[1].sin * z[2].sin + 250 * q[2].sin * z[3].cos - 393 * q[1].sin * z[3].sin -
      856 * q[2].cos * z[1].sin - 228 * q[1].sin * z[4].sin + 441 * q[2].cos * z[2].sin +
      2138 * q[1].sin * z[1].cos + 296 * q[2].cos * z[2].cos - 999 * q[1].sin * z[2].cos +
      211 * q[2].cos * z[3].cos - 642 * q[1].sin * z[3].cos - 427 * z[1].sin * q[3].sin -
      325 * q[1].sin * z[4].cos + 398 * z[3].sin * q[3].sin - 890 * q[1].cos +
      344 * z[1].cos * q[3].cos + 2206 * q[1].cos * z[1].sin - 427 * z[3].cos * q[3].cos;

  return OrbitSums{dL, dq, de, da};
}

// In degrees. It is kept out of OrbitSums because Jupiter has no such sum and the lanes do not
// supply it; both Saturn and ForAll call it.
double PerturbationSeries::SaturnLatitudeSum() const {
  const JupiterSaturnArguments& a = JupiterSaturn();
  const auto& q = a.q;
  const auto& z = a.zeta;
  return 0.000747 * q[1].sin * z[1].cos + 0.001069 * q[1].cos * z[1].cos +
         0.002108 * q[2].sin * z[2].sin + 0.001261 * q[2].sin * z[2].cos +
         0.001236 * q[2].cos * z[2].sin - 0.002075 * q[2].cos * z[2].cos;
}

PerturbationCorrections PerturbationSeries::JupiterFrom(const OrbitSums& s, double eccentricity) {
  PerturbationCorrections c;
  c.meanLongitude = Radians(s.dL);
  // The mean anomaly is the mean longitude less the perihelion, so the perihelion's shift dq /
  // eccentricity is subtracted. With dL = 0.3, dq = 0.02 and eccentricity 0.05 it is 0.3 - 0.4 =
  // -0.1 degrees, stored in radians. A zero eccentricity has no meaning here.
  c.meanAnomaly = c.meanLongitude - Radians(s.dq) / eccentricity;
  c.eccentricity = s.de * 0.0000001;
  c.semiMajorAxis = s.da * 0.000001;
  return c;
}

PerturbationCorrections PerturbationSeries::SaturnFrom(const OrbitSums& s, double dBeta,
                                                       double eccentricity) {
  // Saturn's sums have Jupiter's units, so the conversion is shared and only the latitude is
  // added. A change of scale in JupiterFrom therefore reaches Saturn too.
  PerturbationCorrections c = JupiterFrom(s, eccentricity);
  c.latitude = Radians(dBeta);
  return c;
}

// In the Uranus and Neptune series h[n], s[n], p[n] and g[n] hold the sine and cosine of nH, nS,
// n psi = n(S - Q) and n(G - S).

PerturbationCorrections PerturbationSeries::Uranus(double eccentricity) const {
  return UranusFrom(UranusSums(), eccentricity);
}

PerturbationCorrections PerturbationSeries::Neptune(double eccentricity) const {
  return NeptuneFrom(NeptuneSums(), eccentricity);
}

UranusNeptuneSums PerturbationSeries::UranusSums() const {
  const UranusNeptuneArguments& a = UranusNeptune();
  const double nu = a.nu;
  const auto& h = a.h;
  const auto& s = a.s;
  const auto& p = a.psi;
  const auto& g = a.g;
  // Built by angle addition from stored multiples: 3(G - S) + S = 3G - 2S, S + (S - Q) = 2S - Q
  // and 2S + (S - Q) = 3S - Q.
  const Trig threeGMinusTwoS = Sum(g[3], s[1]);
  const Trig twoSMinusQ = Sum(s[1], p[1]);
  const Trig threeSMinusQ = Sum(s[2], p[1]);

  const double dL = (0.864319 - 0.001583 * nu) * h[1].sin + (0.082222 - 0.006833 * nu) * h[1].cos +
                    0.036017 * h[2].sin - 0.003019 * h[2].cos + 0.008122 * a.sinW;
  const double dq =
      0.120303 * h[1].sin + 0.006197 * h[2].sin + (0.019472 - 0.000947 * nu) * h[1].cos;
  const double de = (-3349 + 163 * nu) * h[1].sin + 20981 * h[1].cos + 1311 * h[2].cos;
  // Some products pair up into one sine: the two terms with 0.000403 make 0.000403 sin 2G, since
  // 2(G - S) + 2S = 2G, and the two with 0.000517 make -0.000517 sin(4G - 3S). Their coefficients
  // must stay equal in pairs.
  const double dBeta = 0.000458 * p[1].sin * s[1].sin - 0.000642 * p[1].cos * s[1].sin -
                       0.000517 * g[4].cos * s[1].sin - 0.000347 * p[1].sin * s[1].cos -
                       0.000853 * p[1].cos * s[1].cos - 0.000517 * s[1].cos * p[4].sin +
                       0.000403 * g[2].cos * s[2].sin + 0.000403 * s[2].cos * g[2].sin;
  // Differs from dL above: dl corrects the longitude directly, while dL changes the mean longitude
  // and, through it, the mean anomaly.
  const double dl = 0.005594 * threeGMinusTwoS.sin - 0.014808 * a.sMinusP.sin -
                    0.005794 * p[1].sin + (0.010122 - 0.000988 * nu) * twoSMinusQ.sin +
                    (-0.038581 + 0.002031 * nu - 0.00191 * nu * nu) * twoSMinusQ.cos +
                    (0.034964 - 0.001038 * nu + 0.000868 * nu * nu) * threeSMinusQ.cos +
                    0.002347 * p[1].cos + 0.009872 * g[1].sin + 0.008803 * g[2].sin -
                    0.004308 * g[3].sin;
  // In millionths, with a constant part: -25948 shifts the radius by -0.025948 whatever the angles
  // are.
  const double dr = 4985 * a.sMinusP.cos - 1230 * s[1].cos - 25948 + 3354 * p[1].cos +
                    904 * g[2].cos + 894 * g[1].cos - 894 * g[3].cos + 5795 * p[1].sin * s[1].cos -
                    1165 * p[1].sin * s[1].sin + 1388 * p[1].sin * s[2].cos +
                    1351 * p[1].cos * s[1].cos + 5702 * p[1].cos * s[1].sin +
                    1388 * p[1].cos * s[2].sin;

  return UranusNeptuneSums{dL, dq, de, 0.0, dBeta, dl, dr};
}

PerturbationCorrections PerturbationSeries::UranusFrom(const UranusNeptuneSums& s,
                                                       double eccentricity) const {
  PerturbationCorrections c;
  c.meanLongitude = Radians(s.dL);
  c.meanAnomaly = c.meanLongitude - Radians(s.dq) / eccentricity;
  c.eccentricity = s.de * 0.0000001;
  // This coefficient is already at full scale, so it takes no factor of 0.000001. It needs cos H
  // from the outer set, which is why this function is not static while NeptuneFrom is.
  c.semiMajorAxis = -0.003825 * UranusNeptune().h[1].cos;
  c.latitude = Radians(s.dBeta);
  c.longitude = s.dl;
  c.radius = s.dr * 0.000001;
  return c;
}

UranusNeptuneSums PerturbationSeries::NeptuneSums() const {
  const UranusNeptuneArguments& a = UranusNeptune();
  const double nu = a.nu;
  const auto& h = a.h;
  const auto& g = a.g;
  // The sums restore plain angles from differences: (G - S) + S = G, (G - S) + (S - P) = G - P and
  // (G - S) + (S - Q) = G - Q.
  const Trig gAngle = Sum(g[1], a.s[1]);
  const Trig gMinusP = Sum(g[1], a.sMinusP);
  const Trig gMinusQ = Sum(g[1], a.psi[1]);

  const double dL = (-0.589833 + 0.001089 * nu) * h[1].sin +
                    (-0.056094 + 0.004658 * nu) * h[1].cos - 0.024286 * h[2].sin;
  const double dq =
      0.024039 * h[1].sin - 0.025303 * h[1].cos + 0.006206 * h[2].sin - 0.005992 * h[2].cos;
  const double de = 4389 * h[1].sin + 1129 * h[2].sin + 4262 * h[1].cos + 1089 * h[2].cos;
  // Unlike Uranus, Neptune has a real da sum, in millionths: 8189 stands for 0.008189.
  const double da = 8189 * h[1].cos - 817 * h[1].sin + 781 * h[2].cos;
  const double dBeta = 0.000336 * g[2].cos * gAngle.sin + 0.000364 * g[2].sin * gAngle.cos;
  const double dl = -0.009556 * gMinusP.sin - 0.005178 * gMinusQ.sin + 0.002572 * g[2].sin -
                    0.002972 * g[2].cos * gAngle.sin - 0.002833 * g[2].sin * gAngle.cos;
  // The constant -40596 is a fixed shift of -0.040596 in the radius.
  const double dr =
      4992 * gMinusP.cos - 40596 + 2744 * gMinusQ.cos + 2044 * g[1].cos + 1051 * g[2].cos;

  return UranusNeptuneSums{dL, dq, de, da, dBeta, dl, dr};
}

// Scales as UranusFrom does, except that the semi-major axis comes from the sum da. The
// eccentricity is again a divisor and must not be zero.
PerturbationCorrections PerturbationSeries::NeptuneFrom(const UranusNeptuneSums& s,
                                                        double eccentricity) {
  PerturbationCorrections c;
  c.meanLongitude = Radians(s.dL);
  c.meanAnomaly = c.meanLongitude - Radians(s.dq) / eccentricity;
  c.eccentricity = s.de * 0.0000001;
  c.semiMajorAxis = s.da * 0.000001;
  c.latitude = Radians(s.dBeta);
  c.longitude = s.dl;
  c.radius = s.dr * 0.000001;
  return c;
}

// A separate polynomial serves each span of t, and the tests run from late to early, so a shared
// bound belongs to the first branch that accepts it: t = 1 takes the quadratic and gives 0.20527,
// where the next branch would give 0.22405.
double PlutoLongitudeCorrection(double t) {
  if (t >= 2) return 0.4206429 * t - 0.4945757;
  if (t >= 1 && t <= 2) return 0.73479 * t - 0.18645 * t * t - 0.34307;
  if (t >= -1 && t <= 1) {
    return 0.00418 + t * (0.03398 + t * (-0.248 + t * (0.32474 + t * (0.20089 - 0.09174 * t))));
  }
  if (t >= -8 && t <= -1) {
    return -5.12 + t * (-9.84864 + t * (-6.68974 + t * (-1.87697 + t * (-0.23542 - 0.01086 * t))));
  }
  if (t >= -14 && t <= -8) {
    // Large terms nearly cancel, so no digit of these coefficients can be dropped: at t = -10 the
    // bracket times t is -20135.8, and adding 20133.5 leaves -2.3.
    return 20133.5 + t * (9496.05 + t * (1774.94 + t * (164.426 + t * (7.55177 + 0.13761 * t))));
  }
  if (t >= -19 && t <= -14) {
    return -35107.8 + t * (-8619.59 + t * (-791.598 + t * (-32.2253 - 0.4907 * t)));
  }
  // Reached for t below -19, and also for a t that is not a number, which fails every comparison
  // and passes through as not a number.
  return -40 - 1.1658868 * t;
}

PerturbationCorrections ComputePerturbations(int planet, const SeriesInputs& inputs,
                                             double eccentricity) {
  // The series object lives for this one call, so only the set this planet needs is built, and it
  // is discarded afterwards.
  return PerturbationSeries(inputs).For(planet, eccentricity);
}

}  // namespace celestra::engine
