#pragma once
// Precession of the mean equator and equinox, IAU 2006 (P03).

#include <array>

namespace celestra::engine {

using Matrix3 = std::array<std::array<double, 3>, 3>;

struct PrecessionAngles {
  double zeta, z, theta;  // radians: the equatorial precession angles from J2000
  double obliquity;       // radians: the mean obliquity of the ecliptic of date
};

// PrecessionAnglesAt: the IAU 2006 precession angles zeta_A, z_A, theta_A and the mean obliquity
// epsilon_A.
//
// Input:   t, Julian centuries of 36525 days of terrestrial time from J2000 (JD 2451545.0).
// Outputs: radians. The polynomials of Capitaine, Wallace and Chapront (2003), as the IERS
//          Conventions (2010) give them (eq. 5.39 and 5.40):
//          zeta_A  =  2.650545 + 2306.083227 t + 0.2988499 t^2 + 0.01801828 t^3
//                     - 0.000005971 t^4 - 0.0000003173 t^5 arc seconds,
//          z_A     = -2.650545 + 2306.077181 t + 1.0927348 t^2 + 0.01826837 t^3
//                     - 0.000028596 t^4 - 0.0000002904 t^5,
//          theta_A =  2004.191903 t - 0.4294934 t^2 - 0.04182264 t^3 - 0.000007089 t^4
//                     - 0.0000001274 t^5,
//          epsilon_A = 84381.406 - 46.836769 t - 0.0001831 t^2 + 0.00200340 t^3
//                     - 0.000000576 t^4 - 0.0000000434 t^5.
// Valid:   a few thousand years either side of J2000 at the arc-second level.
PrecessionAngles PrecessionAnglesAt(double t);

// PrecessionMatrix: the rotation from the mean equator and equinox of J2000 to those of date,
// R3(-z_A) R2(theta_A) R3(-zeta_A), for t as above (a vector of J2000 multiplied by it gives
// the vector of date).
Matrix3 PrecessionMatrix(double t);

}  // namespace celestra::engine
