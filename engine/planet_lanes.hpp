#pragma once

// What the planets' steps from the true anomaly to the geocentric longitude take and give in
// vector lanes (Kernels::planetSteps, Kernels::inclinations): the same operations in the same
// order as the scalar steps in planets.cpp, so that every lane gives what the scalar steps give
// with the same library values.

#include <array>

namespace celestra::engine {

// Per planet slot k < count (count <= 8); lanes beyond count hold any finite values.
struct PlanetLaneInputs {
  std::array<double, 8> perihelion;   // degrees
  std::array<double, 8> node;         // degrees
  std::array<double, 8> orientation;  // dL - dM, radians
  std::array<double, 8> trueAnomaly;  // v, radians
  std::array<double, 8> sinI;         // sine and cosine of the inclination
  std::array<double, 8> cosI;
  std::array<double, 8> dLatitude;     // radians
  std::array<double, 8> dLongitude;    // degrees
  std::array<double, 8> axis;          // corrected semi-major axis, AU
  std::array<double, 8> eccentricity;  // corrected
  std::array<double, 8> cosE;          // cosine of the eccentric anomaly
  std::array<double, 8> dRadius;       // AU
  std::array<double, 8> outer;         // 1 for Mars .. Pluto, 0 for Mercury and Venus
};

// What the lanes hand back, per slot.
struct PlanetLaneOutputs {
  std::array<double, 8> radius;  // r with its correction, AU (not yet checked)
  std::array<double, 8> lambda;  // geocentric longitude, radians, not reduced
  std::array<double, 8> motion;  // motion value (not finite where r < 0)
  // The stored singles, valid only where `stored` is true: every value of every slot passed the
  // checks and needed only the usual single turn of reduction. Otherwise the caller checks and
  // reduces the doubles above as the scalar steps do, failing or taking the long way.
  bool stored;
  std::array<float, 8> longitude;  // degrees with the offset, 0 <= x < 360
  std::array<float, 8> motionValue;
  std::array<float, 8> radiusVector;
};

// The sines and cosines of the eight planets' inclinations at the epoch of the element table,
// and the inclinations there in radians.
struct InclinationEpoch {
  std::array<double, 8> radians;
  std::array<double, 8> sin;
  std::array<double, 8> cos;
};

}  // namespace celestra::engine
