/*
 * Checks the perturbation engine against a plain second calculation and against itself. TermByTerm
 * sums the series for Mercury to Neptune, Expected turns one planet's sums into a
 * PerturbationCorrections, and the first test compares that with ComputePerturbations within small
 * tolerances. The next test holds PerturbationSeries::ForAll to the exact bits of For on the
 * vector paths available, switching the active path and restoring it afterwards. The remaining
 * tests fix which corrections stay exactly zero, which Pluto row wins at a shared boundary, and
 * that MultiplesOfTwo agrees exactly with Multiples.
 */
#include "engine/perturbations.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/angle_units.hpp"
#include "engine/kernels.hpp"
#include "engine/perturbation_series.hpp"
#include "engine/trig_multiples.hpp"

namespace celestra::engine {
namespace {

// The perturbation series written out term by term, each sine and cosine taken of its own
// argument, as the planetary theory states them. The engine builds the multiples and sums of the
// arguments from a few evaluations; both must give the same corrections.
struct RawSums {
  // Raw sums are in the units of their coefficients, and Expected does the scaling. dL, dq and
  // dBeta go through Radians there, while dl is passed on unconverted. The zero defaults matter: a
  // sum that TermByTerm never assigns, such as Jupiter's dBeta, must contribute nothing.
  double dL = 0, dq = 0, de = 0, da = 0, dBeta = 0, dl = 0, dr = 0;
};
// Mercury, Venus and Mars receive only dl and dr from TermByTerm; their other sums stay zero and
// Expected does not read them.
struct AllRawSums {
  RawSums Mercury, Venus, Mars, Jupiter, Saturn, Uranus, Neptune;
};

// Brings an angle into one turn from zero upwards. Because floor rounds down rather than towards
// zero, negative angles also land there: at t = -19.5, P starts as 4.14473 - 1032.89745 =
// -1028.75272, which is -163.73 turns, so 164 turns are added and about 1.6897 remains.
double Reduced(double x) {
  return x - kTwoPi * std::floor(x / kTwoPi);
}

// Evaluates the sums of seven planets for one instant. The polynomial factors and the angles P, Q,
// S and G come from t, the inner planets' arguments from the anomalies in the inputs, so t must be
// the same time that the inputs carry or the two halves describe different moments.
AllRawSums TermByTerm(double t, const SeriesInputs& in) {
  // The slot in meanAnomaly is the planet number less 3, so Mars, planet 5, is slot 2. The Earth
  // has no slot there and comes from its own field.
  const double Me = in.meanAnomaly[0], Ve = in.meanAnomaly[1], Ma = in.meanAnomaly[2],
               Ju = in.meanAnomaly[3], Ea = in.earthMeanAnomaly;
  // The slow variable of the coefficients that drift with time. It is 0.1 at t = 0 and runs from
  // -3.8 at t = -19.5 to 1.2 at t = 5.5, so the first test exercises the linear and quadratic
  // parts with both signs.
  const double nu = t / 5 + 0.1;
  // These four angles are linear in t and do not use the anomalies in the inputs. Reducing them
  // first keeps the later multiples small, so less precision is lost in forming the arguments.
  const double P = Reduced(4.14473 + 52.9691 * t), Q = Reduced(4.641118 + 21.32991 * t),
               S = Reduced(4.250177 + 7.478172 * t), G = Reduced(1.46205 + 3.81337 * t);
  // All the factors are whole numbers, so the turns dropped from P, Q, S and G change no sine or
  // cosine. V, W and H are slow because their rates nearly cancel: for V, 5 * 21.32991 - 2 *
  // 52.9691 leaves only 0.71135 radians per unit of t.
  const double V = 5 * Q - 2 * P, W = 2 * P - 6 * Q + 3 * S, zeta = Q - P, psi = S - Q,
               H = 2 * G - S;
  AllRawSums s;
  // Every argument is a whole-number combination of mean anomalies plus a fixed phase in radians,
  // so the anomalies can be passed in unreduced without changing the result beyond rounding.
  s.Mercury.dl = (0.00204 * std::cos((5 * Ve - 2 * Me + 0.21328))) +
                 (0.00103 * std::cos((2 * Ve - Me - 2.8046))) +
                 (0.00091 * std::cos((2 * Ju - Me - 0.64582))) +
                 (0.00078 * std::cos((5 * Ve - 3 * Me + 0.17692)));
  // The same combination can return here with another phase: 2 * Ju - Me has -0.64582 in dl and
  // 0.925251 in dr. The phases belong to their own sum and cannot be shared. These coefficients
  // are already at full scale, unlike the outer planets' dr.
  s.Mercury.dr = (0.000007525 * std::cos((2 * Ju - Me + 0.925251))) +
                 (0.000006802 * std::cos((5 * Ve - 3 * Me - 4.53642))) +
                 (0.000005457 * std::cos((2 * Ve - 2 * Me - 1.24246))) +
                 (0.000003569 * std::cos((5 * Ve - Me - 1.35699)));
  // Only the short terms are summed here. The correction to Venus's mean longitude depends on t
  // alone and is added in Expected.
  s.Venus.dl = (0.00313 * std::cos((2 * Ea - 2 * Ve - 2.587))) +
               (0.00198 * std::cos((3 * Ea - 3 * Ve + 0.044768))) +
               (0.00136 * std::cos((Ea - Ve - 2.0788))) +
               (0.00096 * std::cos((3 * Ea - 2 * Ve - 2.3721))) +
               (0.00082 * std::cos((Ju - Ve - 3.6318)));
  s.Venus.dr = (0.000022501 * std::cos((2 * Ea - 2 * Ve - 1.01592))) +
               (0.000019045 * std::cos((3 * Ea - 3 * Ve + 1.61577))) +
               (0.000006887 * std::cos((Ju - Ve - 2.06106))) +
               (0.000005172 * std::cos((Ea - Ve - 0.508065))) +
               (0.00000362 * std::cos((5 * Ea - 4 * Ve - 1.81877))) +
               (0.000003283 * std::cos((4 * Ea - 4 * Ve + 1.10851))) +
               (0.000003074 * std::cos((2 * Ju - 2 * Ve - 0.962846)));
  // Mars mixes four bodies: Ju, Ea and Ve each combine with multiples of Ma, and the last term
  // depends on Ju alone. The separate mean longitude correction is again left to Expected.
  s.Mars.dl =
      (0.00705 * std::cos((Ju - Ma - 0.85448))) + (0.00607 * std::cos((2 * Ju - Ma - 3.2873))) +
      (0.00445 * std::cos((2 * Ju - 2 * Ma - 3.3492))) +
      (0.00388 * std::cos((Ea - 2 * Ma + 0.35771))) + (0.00238 * std::cos((Ea - Ma + 0.61256))) +
      (0.00204 * std::cos((2 * Ea - 3 * Ma + 2.7688))) +
      (0.00177 * std::cos((3 * Ma - Ve - 1.0053))) +
      (0.00136 * std::cos((2 * Ea - 4 * Ma + 2.6894))) + (0.00104 * std::cos((Ju + 0.30749)));
  // The highest multiples for Mars occur here: 5 * Ma together with 3 * Ea, and 3 * Ju with one to
  // three times Ma.
  s.Mars.dr = (0.000053227 * std::cos((Ju - Ma + 0.717864))) +
              (0.000050989 * std::cos((2 * Ju - 2 * Ma - 1.77997))) +
              (0.000038278 * std::cos((2 * Ju - Ma - 1.71617))) +
              (0.000015996 * std::cos((Ea - Ma - 0.969618))) +
              (0.000014764 * std::cos((2 * Ea - 3 * Ma + 1.19768))) +
              (0.000008966 * std::cos((Ju - 2 * Ma + 0.761225))) +
              (0.000007914 * std::cos((3 * Ju - 2 * Ma - 2.43887))) +
              (0.000007004 * std::cos((2 * Ju - 3 * Ma - 1.79573))) +
              (0.00000662 * std::cos((Ea - 2 * Ma + 1.97575))) +
              (0.00000493 * std::cos((3 * Ju - 3 * Ma - 1.33069))) +
              (0.000004693 * std::cos((3 * Ea - 5 * Ma + 3.32665))) +
              (0.000004571 * std::cos((2 * Ea - 4 * Ma + 4.27086))) +
              (0.000004409 * std::cos((3 * Ju - Ma - 2.02158)));
  // The outer planets' series use products of a function of Q and a function of zeta rather than
  // one phased cosine. Factors in nu must be evaluated at the date: at t = 0 the cos(V) factor is
  // 0.003228 - 0.006443601 + 0.00002075 = -0.00319485, negative although its constant is positive.
  // S enters Jupiter's sums only through W.
  s.Jupiter.dL = (+0.002178 * std::cos(Q)) + (-0.006675 * std::cos(Q) * std::cos(2 * zeta)) +
                 (-0.002664 * std::cos(Q) * std::cos(3 * zeta)) +
                 (-0.002572 * std::sin(2 * Q) * std::sin(zeta)) +
                 (-0.003567 * std::sin(2 * Q) * std::sin(2 * zeta)) +
                 (+(0.007275 - 0.001253 * nu) * std::sin(Q) * std::sin(zeta)) +
                 (+0.002472 * std::sin(W)) +
                 (+(0.331364 - 0.010281 * nu - 0.004692 * nu * nu) * std::sin(V)) +
                 (+(0.003228 - 0.06443601 * nu + 0.002075 * nu * nu) * std::cos(V)) +
                 (+(-0.003083 - 0.000275 * nu + 0.000489 * nu * nu) * std::sin(2 * V)) +
                 (+0.013619 * std::sin(zeta)) + (+0.018472 * std::sin(2 * zeta)) +
                 (+0.006717 * std::sin(3 * zeta)) + (+0.002775 * std::sin(4 * zeta)) +
                 (+0.006417 * std::sin(Q) * std::sin(2 * zeta)) +
                 (+0.002439 * std::sin(Q) * std::sin(3 * zeta)) +
                 (+(-0.035681 - 0.001208 * nu) * std::cos(Q) * std::sin(zeta)) +
                 (-0.003767 * std::sin(Q) * std::cos(2 * zeta)) +
                 (+(-0.033839 - 0.001125 * nu) * std::sin(Q) * std::cos(zeta)) +
                 (-0.004261 * std::cos(Q) * std::sin(2 * zeta)) +
                 (+(-0.006333 + 0.001161 * nu) * std::cos(Q) * std::cos(zeta)) +
                 (+0.002094 * std::cos(2 * Q) * std::cos(zeta)) +
                 (+0.003342 * std::cos(2 * Q) * std::cos(2 * zeta));
  // Expected divides this sum by the eccentricity, so a small error in a coefficient here is
  // magnified in the mean anomaly.
  s.Jupiter.dq =
      (+(0.007192 - 0.003147 * nu) * std::sin(V)) + (-0.004344 * std::sin(Q)) +
      (+(-0.020428 - 0.000675 * nu + 0.000197 * nu * nu) * std::cos(V)) +
      (+0.034036 * std::sin(Q) * std::cos(zeta)) +
      (+(0.007269 + 0.000672 * nu) * std::sin(Q) * std::sin(zeta)) +
      (+0.005614 * std::sin(Q) * std::cos(2 * zeta)) +
      (+0.002964 * std::sin(Q) * std::cos(3 * zeta)) + (+0.037761 * std::cos(Q) * std::sin(zeta)) +
      (+0.006158 * std::cos(Q) * std::sin(2 * zeta)) + (-0.006603 * std::cos(Q) * std::cos(zeta)) +
      (-0.005356 * std::sin(2 * Q) * std::sin(zeta)) +
      (+0.002722 * std::sin(2 * Q) * std::sin(2 * zeta)) +
      (+0.004483 * std::sin(2 * Q) * std::cos(zeta)) +
      (-0.002642 * std::sin(2 * Q) * std::cos(2 * zeta)) +
      (+0.004403 * std::cos(2 * Q) * std::sin(zeta)) +
      (-0.002536 * std::cos(2 * Q) * std::sin(2 * zeta)) +
      (+0.005547 * std::cos(2 * Q) * std::cos(zeta)) +
      (-0.002689 * std::cos(2 * Q) * std::cos(2 * zeta));
  // The coefficients count units of 0.0000001, the scale Expected passes for de: the leading 3606
  // of the sin(V) factor stands for 0.0003606.
  s.Jupiter.de =
      (+(-956 + 99 * nu) * std::cos(2 * Q) * std::sin(zeta)) +
      (+508 * std::cos(Q) * std::cos(3 * zeta)) + (+(1590 + nu) * std::cos(Q) * std::sin(zeta)) +
      (+(3606 + 130 * nu - 43 * nu * nu) * std::sin(V)) + (+(1289 - 580 * nu) * std::cos(V)) +
      (-6764 * std::sin(Q) * std::sin(zeta)) + (-1110 * std::sin(Q) * std::sin(2 * zeta)) +
      (-224 * std::sin(Q) * std::sin(3 * zeta)) + (-204 * std::sin(Q)) +
      (+(1284 + 116 * nu) * std::sin(Q) * std::cos(zeta)) +
      (+188 * std::sin(Q) * std::cos(2 * zeta)) + (+224 * std::cos(Q) * std::sin(2 * zeta)) +
      (-817 * std::cos(Q)) + (+6074 * std::cos(Q) * std::cos(zeta)) +
      (+992 * std::cos(Q) * std::cos(2 * zeta)) + (+230 * std::cos(Q) * std::cos(4 * zeta)) +
      (+108 * std::cos(Q) * std::cos(5 * zeta)) +
      (+(-956 - 73 * nu) * std::sin(2 * Q) * std::sin(zeta)) +
      (+448 * std::sin(2 * Q) * std::sin(2 * zeta)) +
      (+137 * std::sin(2 * Q) * std::sin(3 * zeta)) +
      (+(-997 + 108 * nu) * std::sin(2 * Q) * std::cos(zeta)) +
      (+480 * std::sin(2 * Q) * std::cos(2 * zeta)) +
      (+148 * std::sin(2 * Q) * std::cos(3 * zeta)) +
      (+490 * std::cos(2 * Q) * std::sin(2 * zeta)) +
      (+158 * std::cos(2 * Q) * std::sin(3 * zeta)) + (+179 * std::cos(2 * Q)) +
      (+(1024 + 75 * nu) * std::cos(2 * Q) * std::cos(zeta)) +
      (-437 * std::cos(2 * Q) * std::cos(2 * zeta)) + (-132 * std::cos(2 * Q) * std::cos(3 * zeta));
  // Counted in units of 0.000001, ten times coarser than de, so 693 stands for 0.000693. Jupiter
  // has no dBeta, dl or dr sums; those keep their zero defaults.
  s.Jupiter.da = (+205 * std::cos(zeta)) + (-263 * std::cos(V)) + (+693 * std::cos(2 * zeta)) +
                 (+312 * std::cos(3 * zeta)) + (+147 * std::cos(4 * zeta)) +
                 (+299 * std::sin(Q) * std::sin(zeta)) + (+181 * std::sin(Q) * std::cos(2 * zeta)) +
                 (+204 * std::cos(Q) * std::sin(2 * zeta)) +
                 (+111 * std::cos(Q) * std::sin(3 * zeta)) + (-337 * std::cos(Q) * std::cos(zeta)) +
                 (-111 * std::cos(Q) * std::cos(2 * zeta));
  // Saturn's sin(V) factor has the opposite sign to Jupiter's: at t = 0 it is -0.814181 + 0.001815
  // - 0.00016714 = -0.81253314, against about +0.330289. The terms in 3 * psi bring S - Q into the
  // sum, which Jupiter's series do not use.
  s.Saturn.dL = (+(0.025328 - 0.003117 * nu) * std::cos(Q) * std::cos(zeta)) +
                (+(0.008931 + 0.002728 * nu) * std::sin(Q) * std::sin(zeta)) +
                (-0.005775 * std::sin(Q) * std::sin(3 * zeta)) + (+0.007581 * std::sin(2 * V)) +
                (-0.007986 * std::sin(W)) + (-0.148811 * std::sin(zeta)) +
                (-0.040786 * std::sin(2 * zeta)) +
                (+(-0.814181 + 0.01815 * nu - 0.016714 * nu * nu) * std::sin(V)) +
                (+(-0.010497 + 0.160906 * nu - 0.0041 * nu * nu) * std::cos(V)) +
                (-0.015208 * std::sin(3 * zeta)) + (-0.006339 * std::sin(4 * zeta)) +
                (-0.006244 * std::sin(Q)) + (-0.0165 * std::sin(Q) * std::sin(2 * zeta)) +
                (+(0.081344 + 0.003206 * nu) * std::sin(Q) * std::cos(zeta)) +
                (+0.015019 * std::sin(Q) * std::cos(2 * zeta)) +
                (+(0.085581 + 0.002494 * nu) * std::cos(Q) * std::sin(zeta)) +
                (+0.014394 * std::cos(Q) * std::cos(2 * zeta)) +
                (+0.006319 * std::cos(Q) * std::cos(3 * zeta)) +
                (+0.006369 * std::sin(2 * Q) * std::sin(zeta)) +
                (+0.009156 * std::sin(2 * Q) * std::sin(2 * zeta)) +
                (+0.007525 * std::sin(2 * Q) * std::sin(3 * psi)) +
                (-0.005236 * std::cos(2 * Q) * std::cos(zeta)) +
                (-0.007736 * std::cos(2 * Q) * std::cos(2 * zeta)) +
                (-0.007528 * std::cos(2 * Q) * std::cos(3 * psi));
  // Like Jupiter's dq, this is divided by the eccentricity in Expected. The sum holds terms in
  // zeta and V only, with no psi.
  s.Saturn.dq =
      (+(0.014861 + 0.001136 * nu) * std::cos(2 * Q) * std::cos(zeta)) +
      (+(-0.013064 - 0.001628 * nu) * std::cos(2 * Q) * std::cos(2 * zeta)) +
      (+(0.013586 - 0.001375 * nu) * std::sin(2 * Q) * std::cos(2 * zeta)) +
      (+(-0.013667 + 0.001239 * nu) * std::cos(2 * Q) * std::sin(zeta)) +
      (+0.026897 * std::cos(Q) * std::cos(2 * zeta)) +
      (+(0.07710801 + 0.007186 * nu - 0.001533 * nu * nu) * std::sin(V)) +
      (-0.007075 * std::sin(zeta)) +
      (+(0.045803 - 0.014766 * nu - 0.000536 * nu * nu) * std::cos(V)) + (-0.072586 * std::cos(Q)) +
      (-0.075825 * std::sin(Q) * std::sin(zeta)) + (-0.024839 * std::sin(Q) * std::sin(2 * zeta)) +
      (-0.008631 * std::sin(Q) * std::sin(3 * zeta)) + (-0.150383 * std::cos(Q) * std::cos(zeta)) +
      (+0.010053 * std::cos(Q) * std::cos(3 * zeta)) +
      (+(-0.013597 - 0.001719 * nu) * std::sin(2 * Q) * std::sin(zeta)) +
      (+0.011981 * std::cos(2 * Q) * std::sin(2 * zeta)) +
      (+(-0.007742 + 0.001517 * nu) * std::sin(2 * Q) * std::cos(zeta));
  // This sum reaches further than Jupiter's, with multiples up to 4 * Q and 5 * zeta and terms in
  // 2 * psi and 3 * psi. Some factors change sign within the tested dates: -86 + 230 * nu is -63
  // at t = 0 but +29 at t = 2, where nu is 0.5.
  s.Saturn.de =
      (+561 * std::cos(2 * Q) * std::cos(3 * zeta)) + (+242 * std::sin(2 * Q) * std::sin(3 * psi)) +
      (+(165 - 204 * nu) * std::sin(Q) * std::sin(2 * zeta)) +
      (+(-7927 + 2548 * nu + 91 * nu * nu) * std::sin(V)) +
      (+(13381 + 1226 * nu - 253 * nu * nu) * std::cos(V)) + (+(248 - 121 * nu) * std::sin(2 * V)) +
      (+(-305 - 91 * nu) * std::cos(2 * V)) + (+412 * std::sin(2 * zeta)) + (+12415 * std::sin(Q)) +
      (+(390 - 617 * nu) * std::sin(Q) * std::sin(zeta)) + (+26599 * std::sin(Q) * std::cos(zeta)) +
      (-4687 * std::sin(Q) * std::cos(2 * zeta)) + (-1870 * std::sin(Q) * std::cos(3 * zeta)) +
      (-821 * std::sin(Q) * std::cos(4 * zeta)) + (-377 * std::sin(Q) * std::cos(5 * zeta)) +
      (+497 * std::sin(Q) * std::cos(2 * psi)) + (+(163 - 611 * nu) * std::cos(Q)) +
      (-12696 * std::cos(Q) * std::sin(zeta)) + (-4200 * std::cos(Q) * std::sin(2 * zeta)) +
      (-1503 * std::cos(Q) * std::sin(3 * zeta)) + (-619 * std::cos(Q) * std::sin(4 * zeta)) +
      (-268 * std::cos(Q) * std::sin(5 * zeta)) +
      (+(-282 - 1306 * nu) * std::cos(Q) * std::cos(zeta)) +
      (+(-86 + 230 * nu) * std::cos(Q) * std::cos(2 * zeta)) +
      (+461 * std::cos(Q) * std::sin(2 * psi)) + (-350 * std::sin(2 * Q)) +
      (+(2211 - 286 * nu) * std::sin(2 * Q) * std::sin(zeta)) +
      (-2208 * std::sin(2 * Q) * std::sin(2 * zeta)) +
      (-568 * std::sin(2 * Q) * std::sin(3 * zeta)) +
      (-346 * std::sin(2 * Q) * std::sin(4 * zeta)) +
      (+(-2780 - 222 * nu) * std::sin(2 * Q) * std::cos(zeta)) +
      (+(2022 + 263 * nu) * std::sin(2 * Q) * std::cos(2 * zeta)) +
      (+248 * std::sin(2 * Q) * std::cos(3 * zeta)) + (+467 * std::sin(2 * Q) * std::cos(3 * psi)) +
      (-490 * std::cos(2 * Q)) + (+(-2842 - 279 * nu) * std::cos(2 * Q) * std::sin(zeta)) +
      (+(128 + 226 * nu) * std::cos(2 * Q) * std::sin(2 * zeta)) +
      (+224 * std::cos(2 * Q) * std::sin(3 * zeta)) +
      (+(-1594 + 282 * nu) * std::cos(2 * Q) * std::cos(zeta)) +
      (+(2162 - 207 * nu) * std::cos(2 * Q) * std::cos(2 * zeta)) +
      (+343 * std::cos(2 * Q) * std::cos(4 * zeta)) + (+469 * std::cos(2 * Q) * std::sin(3 * psi)) +
      (-242 * std::cos(2 * Q) * std::cos(3 * psi)) + (-205 * std::sin(zeta) * std::sin(3 * Q)) +
      (+262 * std::sin(3 * zeta) * std::sin(3 * Q)) + (+208 * std::cos(zeta) * std::cos(3 * Q)) +
      (-271 * std::cos(3 * zeta) * std::cos(3 * Q)) +
      (-382 * std::cos(3 * zeta) * std::sin(4 * Q)) + (-376 * std::sin(3 * zeta) * std::cos(4 * Q));
  // In units of 0.000001, so the cos(zeta) coefficient 33629 stands for 0.033629 and outweighs the
  // other terms.
  s.Saturn.da =
      (+296 * std::cos(Q) * std::cos(3 * zeta)) + (-320 * std::cos(5 * zeta)) +
      (-267 * std::sin(2 * Q) * std::sin(2 * zeta)) + (+572 * std::sin(V)) +
      (-1590 * std::cos(Q) * std::sin(2 * zeta)) + (+2933 * std::cos(V)) +
      (-647 * std::cos(Q) * std::sin(3 * zeta)) + (+33629 * std::cos(zeta)) +
      (-344 * std::cos(Q) * std::sin(4 * zeta)) + (-3081 * std::cos(2 * zeta)) +
      (+2885 * std::cos(Q) * std::cos(zeta)) + (-1423 * std::cos(3 * zeta)) +
      (+(2172 + 102 * nu) * std::cos(Q) * std::cos(2 * zeta)) + (-671 * std::cos(4 * zeta)) +
      (+1098 * std::sin(Q)) + (-778 * std::sin(2 * Q) * std::cos(zeta)) +
      (-2812 * std::sin(Q) * std::sin(zeta)) + (+495 * std::sin(2 * Q) * std::cos(2 * zeta)) +
      (+688 * std::sin(Q) * std::sin(2 * zeta)) + (+250 * std::sin(2 * Q) * std::cos(3 * zeta)) +
      (-393 * std::sin(Q) * std::sin(3 * zeta)) + (-856 * std::cos(2 * Q) * std::sin(zeta)) +
      (-228 * std::sin(Q) * std::sin(4 * zeta)) + (+441 * std::cos(2 * Q) * std::sin(2 * zeta)) +
      (+2138 * std::sin(Q) * std::cos(zeta)) + (+296 * std::cos(2 * Q) * std::cos(2 * zeta)) +
      (-999 * std::sin(Q) * std::cos(2 * zeta)) + (+211 * std::cos(2 * Q) * std::cos(3 * zeta)) +
      (-642 * std::sin(Q) * std::cos(3 * zeta)) + (-427 * std::sin(zeta) * std::sin(3 * Q)) +
      (-325 * std::sin(Q) * std::cos(4 * zeta)) + (+398 * std::sin(3 * zeta) * std::sin(3 * Q)) +
      (-890 * std::cos(Q)) + (+344 * std::cos(zeta) * std::cos(3 * Q)) +
      (+2206 * std::cos(Q) * std::sin(zeta)) + (-427 * std::cos(3 * zeta) * std::cos(3 * Q));
  // Given in degrees like dL and dq, although it ends up in the latitude; Expected converts it to
  // radians.
  s.Saturn.dBeta = (+0.000747 * std::sin(Q) * std::cos(zeta)) +
                   (+0.001069 * std::cos(Q) * std::cos(zeta)) +
                   (+0.002108 * std::sin(2 * Q) * std::sin(2 * zeta)) +
                   (+0.001261 * std::sin(2 * Q) * std::cos(2 * zeta)) +
                   (+0.001236 * std::cos(2 * Q) * std::sin(2 * zeta)) +
                   (-0.002075 * std::cos(2 * Q) * std::cos(2 * zeta));
  // Uranus's orbital sums rest on the slow angle H, with W as the only other argument. H moves by
  // just 2 * 3.81337 - 7.478172 = 0.148568 radians per unit of t.
  s.Uranus.dL = (+(0.864319 - 0.001583 * nu) * std::sin(H)) +
                (+(0.082222 - 0.006833 * nu) * std::cos(H)) + (+0.036017 * std::sin(2 * H)) +
                (-0.003019 * std::cos(2 * H)) + (+0.008122 * std::sin(W));
  s.Uranus.dq = (+0.120303 * std::sin(H)) + (+0.006197 * std::sin(2 * H)) +
                (+(0.019472 - 0.000947 * nu) * std::cos(H));
  s.Uranus.de =
      (+(-3349 + 163 * nu) * std::sin(H)) + (+20981 * std::cos(H)) + (+1311 * std::cos(2 * H));
  // This coefficient is already at full scale, so Expected must pass 1.0 for it. The factor
  // 0.000001 used for the other outer planets would shrink the term to under 4e-9.
  s.Uranus.da = (-0.003825 * std::cos(H));
  // The arguments are written out in S, Q and G; S - Q is the same angle as psi. The two terms
  // with 0.000403 add up to 0.000403 * sin(2 * G) by the addition formula, so they must keep the
  // same coefficient and sign for that to hold.
  s.Uranus.dBeta = (+0.000458 * std::sin((S - Q)) * std::sin(S)) +
                   (-0.000642 * std::cos((S - Q)) * std::sin(S)) +
                   (-0.000517 * std::cos(4 * (G - S)) * std::sin(S)) +
                   (-0.000347 * std::sin((S - Q)) * std::cos(S)) +
                   (-0.000853 * std::cos((S - Q)) * std::cos(S)) +
                   (-0.000517 * std::cos(S) * std::sin(4 * (S - Q))) +
                   (+0.000403 * std::cos(2 * (G - S)) * std::sin(2 * S)) +
                   (+0.000403 * std::cos(2 * S) * std::sin(2 * (G - S)));
  // Uranus and Neptune have dl and dr sums on top of their orbital ones, so their longitude and
  // radius corrections are filled as well. These arguments use differences from P, Q and G, not H.
  s.Uranus.dl = (+0.005594 * std::sin((3 * G - 2 * S))) + (-0.014808 * std::sin((S - P))) +
                (-0.005794 * std::sin((S - Q))) +
                (+(0.010122 - 0.000988 * nu) * std::sin((2 * S - Q))) +
                (+(-0.038581 + 0.002031 * nu - 0.00191 * nu * nu) * std::cos((2 * S - Q))) +
                (+(0.034964 - 0.001038 * nu + 0.000868 * nu * nu) * std::cos((3 * S - Q))) +
                (+0.002347 * std::cos((S - Q))) + (+0.009872 * std::sin((G - S))) +
                (+0.008803 * std::sin(2 * (G - S))) + (-0.004308 * std::sin(3 * (G - S)));
  // The constant -25948 does not depend on any angle: after scaling by 0.000001 it shifts the
  // radius by -0.025948 at every date, and the cosines and sines vary around it.
  s.Uranus.dr =
      (+4985 * std::cos((S - P))) + (-1230 * std::cos(S)) + (-25948) + (+3354 * std::cos((S - Q))) +
      (+904 * std::cos(2 * (G - S))) + (+894 * std::cos((G - S))) + (-894 * std::cos(3 * (G - S))) +
      (+5795 * std::sin((S - Q)) * std::cos(S)) + (-1165 * std::sin((S - Q)) * std::sin(S)) +
      (+1388 * std::sin((S - Q)) * std::cos(2 * S)) + (+1351 * std::cos((S - Q)) * std::cos(S)) +
      (+5702 * std::cos((S - Q)) * std::sin(S)) + (+1388 * std::cos((S - Q)) * std::sin(2 * S));
  // The signs in H are opposite to those of Uranus's dL, so the two planets' mean longitudes are
  // pushed in contrary directions by the leading term.
  s.Neptune.dL = (+(-0.589833 + 0.001089 * nu) * std::sin(H)) +
                 (+(-0.056094 + 0.004658 * nu) * std::cos(H)) + (-0.024286 * std::sin(2 * H));
  s.Neptune.dq = (+0.024039 * std::sin(H)) + (-0.025303 * std::cos(H)) +
                 (+0.006206 * std::sin(2 * H)) + (-0.005992 * std::cos(2 * H));
  // Units differ between neighbouring sums: de counts 0.0000001, so 4389 is 0.0004389, while da
  // below counts 0.000001, so 8189 is 0.008189.
  s.Neptune.de = (+4389 * std::sin(H)) + (+1129 * std::sin(2 * H)) + (+4262 * std::cos(H)) +
                 (+1089 * std::cos(2 * H));
  s.Neptune.da = (+8189 * std::cos(H)) + (-817 * std::sin(H)) + (+781 * std::cos(2 * H));
  s.Neptune.dBeta = (+0.000336 * std::cos(2 * (G - S)) * std::sin(G)) +
                    (+0.000364 * std::sin(2 * (G - S)) * std::cos(G));
  // The last two terms are products with G itself, so they do not reduce to functions of G - S
  // alone.
  s.Neptune.dl = (-0.009556 * std::sin((G - P))) + (-0.005178 * std::sin((G - Q))) +
                 (+0.002572 * std::sin(2 * (G - S))) +
                 (-0.002972 * std::cos(2 * (G - S)) * std::sin(G)) +
                 (-0.002833 * std::sin(2 * (G - S)) * std::cos(G));
  // As with Uranus, a constant is part of the sum: -40596 becomes a steady -0.040596 in the
  // radius.
  s.Neptune.dr = (+4992 * std::cos((G - P))) + (-40596) + (+2744 * std::cos((G - Q))) +
                 (+2044 * std::cos((G - S))) + (+1051 * std::cos(2 * (G - S)));

  return s;
}

// Builds the reference answer for one planet from the raw sums, recomputing the sums of all
// planets on each call. The eccentricity e is used only for planets 6 to 9, where it must not be
// zero. Fields that a branch leaves alone, and the whole result for a planet outside 3 to 9, keep
// what default construction gives them.
PerturbationCorrections Expected(int planet, double t, const SeriesInputs& in, double e) {
  const AllRawSums s = TermByTerm(t, in);
  PerturbationCorrections c;
  // Shared conversion for Jupiter to Neptune. The scales of de and da are parameters because
  // Uranus's da needs another one; the radius scale is the same for all four. The longitude is
  // copied without Radians, so it stays in the unit of the coefficients, unlike the mean longitude
  // and the latitude.
  auto outer = [&](const RawSums& r, double deScale, double daScale) {
    c.meanLongitude = Radians(r.dL);
    // The mean longitude must be set first, since the anomaly starts from it. Dividing dq by e
    // gives the shift of the perihelion, which is then taken away: with dL = 0.33, dq = 0.019 and
    // e = 0.19, all but e in degrees, the anomaly changes by 0.33 - 0.1 = 0.23 degrees.
    c.meanAnomaly = c.meanLongitude - Radians(r.dq) / e;
    c.eccentricity = r.de * deScale;
    c.semiMajorAxis = r.da * daScale;
    c.latitude = Radians(r.dBeta);
    c.longitude = r.dl;
    c.radius = r.dr * 0.000001;
  };
  switch (planet) {
    case 3:
      c.longitude = s.Mercury.dl;
      c.radius = s.Mercury.dr;
      break;
    case 4:
      // One slow term in t with its own phase, independent of the anomalies. Giving the longitude
      // and the anomaly the same shift leaves their difference, the direction of the perihelion,
      // unchanged.
      c.meanLongitude = c.meanAnomaly = Radians(0.00077 * std::sin(4.1406 + 2.6227 * t));
      c.longitude = s.Venus.dl;
      c.radius = s.Venus.dr;
      break;
    case 5: {
      // Combines slots 3 and 2 with the Earth's anomaly. With the first test's inputs at t = 0
      // these are 2.8, 2.1 and 6.2, so x = 8.4 - 16.8 + 24.8 = 16.4.
      const double x = 3 * in.meanAnomaly[3] - 8 * in.meanAnomaly[2] + 4 * in.earthMeanAnomaly;
      // The minus sign covers both the sine and the cosine term, and the sum is in degrees until
      // Radians converts it.
      c.meanLongitude = c.meanAnomaly = -Radians(0.01133 * std::sin(x) + 0.00933 * std::cos(x));
      c.longitude = s.Mars.dl;
      c.radius = s.Mars.dr;
      break;
    }
    case 6:
      outer(s.Jupiter, 0.0000001, 0.000001);
      break;
    case 7:
      outer(s.Saturn, 0.0000001, 0.000001);
      break;
    case 8:
      outer(s.Uranus, 0.0000001, 1.0);  // Uranus's da is given in AU
      break;
    case 9:
      outer(s.Neptune, 0.0000001, 0.000001);
      break;
  }
  return c;
}

TEST(PerturbationsTest, MultipleAngleEvaluationEqualsTheTermByTermSeries) {
  // Dates on both sides of zero make the reduction handle negative angles, and zero itself leaves
  // only the phases.
  for (double t : {-19.5, -8.0, -3.3, -1.0, -0.37, 0.0, 0.5, 1.0, 1.234, 2.0, 5.5}) {
    SeriesInputs in{t, {}, 6.2 + 99.99 * kTwoPi * t};
    // Made-up anomalies: each slot has its own phase and rate, so reading the wrong slot shows up.
    // Slot 0 is 0.7 + 415.2 * t and slot 3 is 2.8 + 103.8 * t. They are left unreduced, many turns
    // from zero at the outer dates.
    for (int i = 0; i < 8; ++i) in.meanAnomaly[i] = 0.7 * (i + 1) + (415.2 / (i + 1)) * t;
    for (int planet = 3; planet <= 9; ++planet) {
      // Runs from 0.10 for planet 3 to 0.28 for planet 9, so the division by e is always defined
      // and a mixed-up planet gets a different value.
      const double e = 0.01 + 0.03 * planet;
      const PerturbationCorrections got = ComputePerturbations(planet, in, e);
      const PerturbationCorrections want = Expected(planet, t, in, e);
      const auto where = ::testing::Message() << "planet " << planet << " T " << t;
      // The limits are absolute and not zero because the two calculations round in different
      // orders. The mean anomaly gets a wider one than the mean longitude, since dividing by e
      // magnifies the rounding in dq.
      EXPECT_NEAR(got.meanLongitude, want.meanLongitude, 1e-13) << where;
      EXPECT_NEAR(got.meanAnomaly, want.meanAnomaly, 1e-12) << where;
      EXPECT_NEAR(got.eccentricity, want.eccentricity, 1e-15) << where;
      EXPECT_NEAR(got.semiMajorAxis, want.semiMajorAxis, 1e-14) << where;
      EXPECT_NEAR(got.latitude, want.latitude, 1e-15) << where;
      EXPECT_NEAR(got.longitude, want.longitude, 1e-12) << where;
      EXPECT_NEAR(got.radius, want.radius, 1e-14) << where;
    }
  }
}

// All planets at once (the long sums in vector lanes where the path has them) give every
// correction of every planet to the last bit as one planet at a time, on every path the
// processor runs, over dates from the table's far past to its far future.
TEST(PerturbationsTest, AllPlanetsAtOnceEqualOnePlanetAtATimeBitForBit) {
  // Must be created before the first UseVectorPath, so that it remembers the path in force on
  // entry. A failing ASSERT_EQ returns from the test at once; the destructor still puts the path
  // back, so later tests do not inherit a forced one.
  struct Restore {
    VectorPath before = ActiveVectorPath();
    ~Restore() { UseVectorPath(before); }
  } restore;
  // Compares bit patterns instead of doubles: +0.0 and -0.0 then count as different, and a NaN
  // equals an identical NaN, neither of which holds for ==.
  const auto bits = [](const PerturbationCorrections& c) {
    return std::array<std::uint64_t, 7>{std::bit_cast<std::uint64_t>(c.meanLongitude),
                                        std::bit_cast<std::uint64_t>(c.meanAnomaly),
                                        std::bit_cast<std::uint64_t>(c.eccentricity),
                                        std::bit_cast<std::uint64_t>(c.semiMajorAxis),
                                        std::bit_cast<std::uint64_t>(c.latitude),
                                        std::bit_cast<std::uint64_t>(c.longitude),
                                        std::bit_cast<std::uint64_t>(c.radius)};
  };
  for (VectorPath path : {VectorPath::kPortable, VectorPath::kAvx2, VectorPath::kAvx512}) {
    // A path without kernels is passed over before it is selected, so the test covers fewer paths
    // on some machines instead of failing there.
    if (KernelsFor(path) == nullptr) continue;
    UseVectorPath(path);
    for (int n = 0; n < 4000; ++n) {
      // The 4000 steps run from T = -30 to -30 + 0.01537 * 3999, about 31.46.
      const double t = -30.0 + 0.01537 * n;
      SeriesInputs in{t, {}, 6.2 + 99.99 * kTwoPi * t};
      for (int i = 0; i < 8; ++i) in.meanAnomaly[i] = 0.7 * (i + 1) + (415.2 / (i + 1)) * t;
      std::array<double, 8> e;
      // Stays positive at both ends, from 0.01 - 0.003 = 0.007 for the first planet at T = -30 to
      // about 0.09 for the last at T = 31.46, so a division by e is defined.
      for (int i = 0; i < 8; ++i) e[i] = 0.01 + 0.011 * i + 0.0001 * t;
      CorrectionColumns all;
      PerturbationSeries(in).ForAll(e, all);
      for (int i = 0; i < 8; ++i) {
        // Column i holds planet i + 3, which takes in Pluto as planet 10. The single-planet value
        // comes from a newly built series under the same path, so it cannot reuse anything left by
        // ForAll.
        ASSERT_EQ(bits(all.Get(i)), bits(PerturbationSeries(in).For(i + 3, e[i])))
            << "path " << static_cast<int>(path) << " planet " << i + 3 << " T " << t;
      }
    }
  }
}

// Zeros are compared exactly, because a correction a planet does not have must not appear even as
// rounding noise. The two EXPECT_NE checks on Mercury keep a result that is zero throughout from
// passing.
TEST(PerturbationsTest, PlanetsWithoutACorrectionGetExactlyZero) {
  const SeriesInputs in{0.8, {1, 2, 3, 4, 5, 6, 7, 8}, 2.5};
  const PerturbationCorrections mercury = ComputePerturbations(3, in, 0.2);
  EXPECT_EQ(mercury.meanLongitude, 0.0);
  EXPECT_EQ(mercury.meanAnomaly, 0.0);
  EXPECT_EQ(mercury.eccentricity, 0.0);
  EXPECT_EQ(mercury.semiMajorAxis, 0.0);
  EXPECT_EQ(mercury.latitude, 0.0);
  EXPECT_NE(mercury.longitude, 0.0);
  EXPECT_NE(mercury.radius, 0.0);

  // Pluto's only correction is in longitude, and it must equal the direct call for the same T, the
  // 0.8 given in the inputs.
  const PerturbationCorrections pluto = ComputePerturbations(10, in, 0.25);
  EXPECT_EQ(pluto.meanLongitude, 0.0);
  EXPECT_EQ(pluto.meanAnomaly, 0.0);
  EXPECT_EQ(pluto.eccentricity, 0.0);
  EXPECT_EQ(pluto.semiMajorAxis, 0.0);
  EXPECT_EQ(pluto.latitude, 0.0);
  EXPECT_EQ(pluto.radius, 0.0);
  EXPECT_EQ(pluto.longitude, PlutoLongitudeCorrection(0.8));

  // Equal shifts of mean longitude and mean anomaly mean that nothing was divided by the
  // eccentricity for Venus and Mars. The check for a nonzero value stops two zeros from counting
  // as agreement.
  for (int planet : {4, 5}) {  // the orbit's orientation is not changed
    const PerturbationCorrections c = ComputePerturbations(planet, in, 0.05);
    EXPECT_NE(c.meanLongitude, 0.0) << planet;
    EXPECT_EQ(c.meanLongitude, c.meanAnomaly) << planet;
    EXPECT_EQ(c.latitude, 0.0) << planet;
  }
  EXPECT_EQ(ComputePerturbations(6, in, 0.05).latitude, 0.0);  // Jupiter has no latitude term
  // A number past Pluto must give no longitude correction rather than fall into a neighbouring
  // planet's series.
  EXPECT_EQ(ComputePerturbations(11, in, 0.05).longitude, 0.0);
}

TEST(PerturbationsTest, PlutoRowIsChosenByTheFirstTestThatHolds) {
  // Boundary values belong to the row tested first; each expectation is the value of the row
  // named, which differs from the neighbouring row's value at the same T.
  const struct {
    // The row text only labels a failure. The cases take a point inside each interval and each
    // shared boundary; at T = 2, for example, the T >= 2 row gives 0.3467101 where the next row
    // would give 0.38071.
    double t, expected;
    const char* row;
  } cases[] = {
      {3.0, 0.767353, "T >= 2"},
      {2.0, 0.3467101, "T >= 2 (not 1 <= T <= 2: 0.38071)"},
      {1.5, 0.3396025, "1 <= T <= 2"},
      {1.0, 0.20527, "1 <= T <= 2 (not -1 <= T <= 1: 0.22405)"},
      {0.0, 0.00418, "-1 <= T <= 1"},
      {-1.0, -0.30991, "-1 <= T <= 1 (not -8 <= T <= -1: -0.30869)"},
      {-4.0, -1.78208, "-8 <= T <= -1"},
      {-8.0, -1.88544, "-8 <= T <= -1 (not -14 <= T <= -8: -2.00656)"},
      {-10.0, -2.3, "-14 <= T <= -8"},
      {-14.0, -9.06832, "-14 <= T <= -8 (not -19 <= T <= -14: -11.256)"},
      {-16.0, -7.1344, "-19 <= T <= -14"},
      {-19.0, -17.65, "-19 <= T <= -14 (not T < -19: -17.84815)"},
      {-25.0, -10.85283, "T < -19"},
  };
  for (const auto& c : cases) {
    // The tolerance allows for the rounded expected values yet still tells rows apart: the closest
    // pair at a boundary, -0.30991 and -0.30869 at T = -1, differs by 0.00122.
    EXPECT_NEAR(PlutoLongitudeCorrection(c.t), c.expected, 1e-7) << c.row;
  }
}

// Two angles' multiples side by side in one register's lanes must be bit for bit those of each
// angle alone, in the right lane and up to each angle's own count.
template <int NA, int NB>
void ExpectMultiplesOfTwoAsEachAlone(double a, double b) {
  // One element more than the count, because index 0 holds the zero multiple and index NA the
  // highest; the loops below check both ends.
  std::array<Trig, NA + 1> ma;
  std::array<Trig, NB + 1> mb;
  // The paired version starts from a sine and cosine already taken, while Multiples takes the
  // angle. Exact equality therefore needs the same starting values as well as the same recurrence
  // steps.
  MultiplesOfTwo<NA, NB>(SinCos(a), SinCos(b), ma, mb);
  const auto aloneA = Multiples<NA>(a);
  const auto aloneB = Multiples<NB>(b);
  // The angles have separate loops because their counts may differ; for counts 8 and 3, the second
  // array ends at index 3.
  for (int n = 0; n <= NA; ++n) {
    EXPECT_EQ(ma[n].sin, aloneA[n].sin) << a << " n " << n;
    EXPECT_EQ(ma[n].cos, aloneA[n].cos) << a << " n " << n;
  }
  for (int n = 0; n <= NB; ++n) {
    EXPECT_EQ(mb[n].sin, aloneB[n].sin) << b << " n " << n;
    EXPECT_EQ(mb[n].cos, aloneB[n].cos) << b << " n " << n;
  }
}

TEST(TrigMultiplesTest, MultiplesOfTwoAnglesAreThoseOfEachAlone) {
  // The pairs include negative angles, one close to zero and one just below pi, where a sine is
  // tiny and a difference in rounding shows easily.
  const double angles[][2] = {{0.3, 2.9}, {-1.7, 5.5}, {6.2, 0.001}, {3.14159, -3.0}};
  for (const auto& pair : angles) {
    // The counts 4, 5 and then 5, 4 let each lane be the longer one in turn. The others cover
    // equal counts and, with 8 and 3, a lane that has to go on well after the other has finished.
    ExpectMultiplesOfTwoAsEachAlone<4, 5>(pair[0], pair[1]);
    ExpectMultiplesOfTwoAsEachAlone<5, 4>(pair[0], pair[1]);
    ExpectMultiplesOfTwoAsEachAlone<2, 2>(pair[0], pair[1]);
    ExpectMultiplesOfTwoAsEachAlone<8, 3>(pair[0], pair[1]);
    ExpectMultiplesOfTwoAsEachAlone<5, 5>(pair[0], pair[1]);
  }
}

}  // namespace
}  // namespace celestra::engine
