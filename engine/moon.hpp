#pragma once

namespace celestra::engine {

struct MoonPosition {
  double longitude;  // the Moon's geocentric ecliptic longitude, degrees, 0 <= x < 360
  float node;        // the mean ascending node (north node), degrees, 0 <= x < 360 (a single)
};

// ComputeMoon: the Moon's longitude and its mean node.
//
// Inputs:  t, Julian centuries from 1900 January 0.5; siderealOffset, degrees (0 tropical).
// Outputs: see MoonPosition; the south node is the caller's NormalizeDegrees(node + 180).
// Notes:   The fundamental arguments are formed in arc seconds (mean longitude L', the Sun's
//          perigee, the node N, the Moon's perigee and the elongation D); the anomalies
//          l = (L' - perigee) / 3600, l' = (L' - D - Sun's perigee) / 3600, F = (L' - N) / 3600
//          and D / 3600 are in degrees and are not reduced before their sines are taken. Sixteen
//          periodic terms (arc seconds) are added to L'. No latitude or distance is computed.
//          The node is 259.183275 - 1934.142008 T + 0.002078 T^2 + 0.0000022 T^3 degrees,
//          brought into one turn before the offset is added: 259.183275 at T = 0 and
//          125.0433472 at T = 1 (tropical).
//          Throws Failure{5, kMoon} or Failure{5, kLunarNode} when a result is not finite.
MoonPosition ComputeMoon(double t, double siderealOffset);

}  // namespace celestra::engine
