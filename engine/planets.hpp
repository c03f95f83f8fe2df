#pragma once

#include <array>

namespace celestra::engine {

// What ComputePlanets hands back. All values are singles, as the chart stores them.
struct PlanetResults {
  float sun = 0.0f;                  // the Sun's longitude, degrees, 0 <= x < 360
  std::array<float, 8> longitude{};  // Mercury .. Pluto (chart points 3 .. 10), degrees
  std::array<float, 8> motion{};     // their motion values; negative = retrograde
  float radiusVector = 0.0f;         // radius vector of the last planet computed, AU

  // The longitude of chart point 1 (the Sun) or 3 .. 10; any other point gives the Sun.
  float LongitudeOf(int chartPoint) const {
    return chartPoint >= 3 && chartPoint <= 10 ? longitude[chartPoint - 3] : sun;
  }
  // The motion value of chart point 3 .. 10 (0 for any other point).
  float MotionOf(int chartPoint) const {
    return chartPoint >= 3 && chartPoint <= 10 ? motion[chartPoint - 3] : 0.0f;
  }
};

// ComputePlanets: geocentric ecliptic longitudes of the Sun and of Mercury to Pluto with their
// motion values.
//
// Inputs:  t, Julian centuries from 1900 January 0.5 (ComputeTimeScales);
//          siderealOffset, degrees added to every longitude (ComputeZodiacOffset; 0 tropical);
//          singlePlanet: when true only `planet` (a chart point 3 .. 10) and the Sun are computed;
//          planet 1 (or any number outside 3 .. 10) gives the Sun alone, whose longitude is then
//          also LongitudeOf(1); read only in single-planet mode;
//          kept: the results of an earlier call. A single-planet call refreshes the Sun and the
//          one planet and hands back kept's values for every other planet (and kept's radius
//          vector when no planet is computed); a full call ignores kept.
// Outputs: longitudes in degrees, 0 <= x < 360, of the mean equinox of date plus the offset
//          (a purely geometric reduction: no aberration, nutation or light time); motion value
//          = (c - cos(L_earth - l)) pi / 180, where l and r are the planet's heliocentric
//          longitude and radius, R the Sun's distance and
//          c = (sqrt r + sqrt R) sqrt r sqrt R / (r^1.5 + R^1.5), the cosine of the elongation at
//          which a planet on circular orbits stands still.
// Notes:   Mean elements from ElementTable, Kepler's equation by Newton iteration, the
//          corrections of ComputePerturbations. All eight mean anomalies are formed in every
//          call, since the series of one planet read the others'.
//          Throws Failure{5, step} when an orbit leaves the domain of the formulas (far outside
//          the centuries the table was made for): eccentricity outside (-1, 1) (kKepler), a
//          negative radius (kPlanetMotion), or any value that is not finite.
PlanetResults ComputePlanets(double t, double siderealOffset, bool singlePlanet, int planet,
                             const PlanetResults& kept = PlanetResults{});

}  // namespace celestra::engine
