/*
 * Evaluates four polynomials in t for the precession angles and obliquity, then chains three of
 * the angles as frame rotations into one matrix; nothing is kept between calls.
 */
#include "engine/precession.hpp"

#include <cmath>

#include "engine/angle_units.hpp"

namespace celestra::engine {
namespace {

// A half turn is 180 * 3600 = 648000 arc seconds.
constexpr double kArcSecond = kPi / 648000.0;

// Horner's scheme, so c runs from the constant term up to t^5.
double Polynomial(double t, const std::array<double, 6>& c) {
  return c[0] + t * (c[1] + t * (c[2] + t * (c[3] + t * (c[4] + t * c[5]))));
}

// The frame rotations about the z and y axes by angle a (a positive angle turns the frame
// anticlockwise seen from the axis' positive end).
Matrix3 R3(double a) {
  const double s = std::sin(a), c = std::cos(a);
  return {{{c, s, 0.0}, {-s, c, 0.0}, {0.0, 0.0, 1.0}}};
}
// The minus sign sits in the upper row, opposite to R3; swapping it would reverse the turn.
Matrix3 R2(double a) {
  const double s = std::sin(a), c = std::cos(a);
  return {{{c, 0.0, -s}, {0.0, 1.0, 0.0}, {s, 0.0, c}}};
}
Matrix3 Product(const Matrix3& a, const Matrix3& b) {
  // Zeroed because the loops accumulate into it.
  Matrix3 p{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) p[i][j] += a[i][k] * b[k][j];
  return p;
}

}  // namespace

PrecessionAngles PrecessionAnglesAt(double t) {
  return PrecessionAngles{
      Polynomial(t, {2.650545, 2306.083227, 0.2988499, 0.01801828, -0.000005971, -0.0000003173}) *
          kArcSecond,
      Polynomial(t, {-2.650545, 2306.077181, 1.0927348, 0.01826837, -0.000028596, -0.0000002904}) *
          kArcSecond,
      Polynomial(t, {0.0, 2004.191903, -0.4294934, -0.04182264, -0.000007089, -0.0000001274}) *
          kArcSecond,
      Polynomial(t, {84381.406, -46.836769, -0.0001831, 0.00200340, -0.000000576, -0.0000000434}) *
          kArcSecond};
}

Matrix3 PrecessionMatrix(double t) {
  const PrecessionAngles a = PrecessionAnglesAt(t);
  // The rightmost factor acts first. At t = 0 theta is 0 and the outer turns of +2.650545 and
  // -2.650545 arc seconds cancel, leaving the identity to rounding.
  return Product(R3(-a.z), Product(R2(a.theta), R3(-a.zeta)));
}

}  // namespace celestra::engine
