#pragma once

#include <array>

namespace celestra::engine {

// One planet's mean orbital elements: each element is c0 + c1 T + c2 T^2 + c3 T^3 with T in
// Julian centuries from 1900 January 0.5; angles in degrees, the semi-major axis in AU. The 21
// numbers are held in this order: mean longitude, longitude of the perihelion, longitude of the
// ascending node, eccentricity, inclination (four coefficients each), semi-major axis.
struct ElementRow {
  std::array<double, 4> meanLongitude;
  std::array<double, 4> perihelion;
  std::array<double, 4> node;
  std::array<double, 4> eccentricity;
  std::array<double, 4> inclination;
  double semiMajorAxis;
};

// ElementTable: the built-in elements of Mercury to Pluto, in chart-point order (row 0 is
// Mercury, chart point 3; row 7 is Pluto, chart point 10).
inline constexpr std::array<ElementRow, 8> ElementTable{{
    // Mercury
    {{178.179078, 149474.0708, 3.011E-4, 0},
     {75.899697, 1.5554889, 2.947E-4, 0},
     {47.145944, 1.1852083, 1.739E-4, 0},
     {0.20561421, 2.046E-5, -3E-8, 0},
     {7.002881, 1.8608E-3, -1.83E-5, 0},
     0.3870986},
    // Venus
    {{342.767053, 58519.2119, 3.097E-4, 0},
     {130.163833, 1.4080361, -9.764E-4, 0},
     {75.779647, 0.89985, 4.1E-4, 0},
     {6.82069E-3, -4.774E-5, 9.1E-8, 0},
     {3.393631, 1.0058E-3, -1E-6, 0},
     0.7233316},
    // Mars
    {{293.737334, 19141.69926, 3.107E-4, 0},
     {334.218203, 1.8407584, 1.299E-4, -1.19E-6},
     {48.786442, 0.7709917, -1.4E-6, -5.33E-6},
     {0.0933129, 9.2064E-5, -7.7E-8, 0},
     {1.850333, -6.75E-4, 1.26E-5, 0},
     1.5236883},
    // Jupiter
    {{238.04925556, 3036.301986, 3.34683E-4, -1.6489E-6},
     {12.7209278, 1.60996167, 1.056272E-3, -3.433E-6},
     {99.4433861, 1.01053, 3.52222E-4, -8.511E-6},
     {0.04833475, 1.6418E-4, -4.676E-7, -1.7E-9},
     {1.30873611, -5.69611E-3, 3.889E-6, 0},
     5.202561},
    // Saturn
    {{266.5643777, 1223.509884, 3.245417E-4, -5.83E-7},
     {91.09816111, 1.95841583, 8.263611E-4, 4.611E-6},
     {112.790389, 0.87319514, -1.521806E-4, -5.3056E-6},
     {0.05589232, -3.455E-4, -7.28E-7, 7.4E-10},
     {2.49251944, -3.918889E-3, -1.54889E-5, 4.4E-8},
     9.554747},
    // Uranus
    {{244.197469, 429.86354583, 3.160389E-4, -6.04E-7},
     {171.54865, 1.48443278, 2.37194E-4, -6.056E-7},
     {73.4770972, 0.498667778, 1.3116667E-3, 0},
     {0.0463444, -2.658E-5, 7.7E-8, 0},
     {0.7724638889, 6.2527778E-4, 3.95E-5, 0},
     19.21814},
    // Neptune
    {{84.45799444, 219.88591417, 3.20483E-4, -6.04E-7},
     {46.727325, 1.42457444, 3.9081667E-4, -6.044E-7},
     {130.6813583, 1.098935, 2.49867E-4, -4.7178E-6},
     {8.99704E-3, 6.33E-6, -2E-9, 0},
     {1.77924167, -9.543611E-3, -9.111E-6, 0},
     30.10957},
    // Pluto
    {{92.4231778, 146.31086889, 3.03333E-4, 0},
     {222.476072, 1.39782889, 3.03333E-4, 0},
     {108.9544833, 1.35760083, 4.06111E-4, 0},
     {0.2486438, 0, 0, 0},
     {17.1467778, -5.5311111E-3, -4.5833E-5, 0},
     39.517738},
}};

// One element's coefficients as columns over the planets: column n holds c_n of every planet.
using CoefficientColumns = std::array<std::array<double, 8>, 4>;

constexpr CoefficientColumns ColumnsOf(std::array<double, 4> ElementRow::*element) {
  CoefficientColumns columns{};
  for (int i = 0; i < 8; ++i) {
    for (int n = 0; n < 4; ++n) columns[n][i] = (ElementTable[i].*element)[n];
  }
  return columns;
}

// The mean longitudes' columns with c1 / 360 in place of c1.
constexpr CoefficientColumns MeanLongitudeColumns() {
  CoefficientColumns columns = ColumnsOf(&ElementRow::meanLongitude);
  for (int i = 0; i < 8; ++i) columns[1][i] /= 360.0;
  return columns;
}

inline constexpr CoefficientColumns kMeanLongitudeColumns = MeanLongitudeColumns();
inline constexpr CoefficientColumns kPerihelionColumns = ColumnsOf(&ElementRow::perihelion);
inline constexpr CoefficientColumns kNodeColumns = ColumnsOf(&ElementRow::node);
inline constexpr CoefficientColumns kEccentricityColumns = ColumnsOf(&ElementRow::eccentricity);
inline constexpr CoefficientColumns kInclinationColumns = ColumnsOf(&ElementRow::inclination);

// The elements of one planet at a time argument.
struct OrbitalElements {
  double meanLongitude;  // L, degrees, 0 <= L <= 360
  double perihelion;     // longitude of the perihelion, degrees, not reduced
  double node;           // longitude of the ascending node, degrees, not reduced
  double eccentricity;
  double inclination;    // degrees
  double semiMajorAxis;  // AU
};

// ElementsAt: evaluates one row of the element table at T.
//
// Inputs: row of ElementTable; t, Julian centuries from 1900 January 0.5.
// Output: the elements. The mean longitude drops the whole revolutions of its c1 T term before
//         the multiplication by 360 (L = c0 + 360 frac(c1 / 360 * T) + (c2 + c3 T) T^2) and is
//         then brought into 0 <= L <= 360 by whole turns (a value of exactly 360 stays); the other
//         elements are plain cubic polynomials and are not reduced.
OrbitalElements ElementsAt(const ElementRow& row, double t);

// The elements of all eight planets at one time argument, element by element (Mercury at index
// 0 .. Pluto at 7), with the same units as OrbitalElements.
struct ElementColumns {
  std::array<double, 8> meanLongitude;
  std::array<double, 8> perihelion;
  std::array<double, 8> node;
  std::array<double, 8> eccentricity;
  std::array<double, 8> inclination;
  std::array<double, 8> semiMajorAxis;
};

// ElementsOfAll: ElementsAt of every row of ElementTable at T, bit for bit, each element formed
// for all planets in one loop over coefficient columns, which the compiler turns into vector
// operations; and meanAnomaly[i] = Radians(meanLongitude - perihelion) (radians, not reduced),
// stored straight where the caller wants them: copying a column just stored would make the
// vector loads of the copy wait for the stores to reach memory.
ElementColumns ElementsOfAll(double t, std::array<double, 8>& meanAnomaly);

}  // namespace celestra::engine
