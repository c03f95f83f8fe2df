#pragma once

namespace celestra::engine {

struct ChartAngles {
  double ascendant;  // degrees, 0 <= x < 360
  double midheaven;  // degrees, 0 <= x < 360
};

// The sines, cosines and tangents of the sidereal angle, the obliquity and the latitude, which the
// angles and the house systems share: computed once a chart, side by side in vector lanes where
// the vector paths run.
struct HouseFrame {
  double ramc;  // radians, as given
  double sinRamc, cosRamc;
  double sinObliquity, cosObliquity, tanObliquity;
  double cosLatitude, tanLatitude;
};

// ComputeHouseFrame: the frame of ramc, obliquity and latitude (radians, as for ComputeAngles).
// Non-finite inputs throw Failure{5, kAngles}.
HouseFrame ComputeHouseFrame(double ramc, double obliquity, double latitude);

// AnglesOf: ComputeAngles from the frame of the same ramc, obliquity and latitude.
ChartAngles AnglesOf(const HouseFrame& frame, double siderealOffset);

// ComputeAngles: the Ascendant and the Midheaven.
//
// Inputs:  ramc, local sidereal time as an angle, radians; obliquity, radians (both from
//          ComputeTimeScales); latitude, geographic, radians, positive north (never exactly 0:
//          the birth data replace 0 by 1.7E-9); siderealOffset, degrees.
// Outputs: ASC = atan2(cos RAMC, -sin RAMC cos e - tan phi sin e) and
//          MID = atan2(sin RAMC, cos RAMC cos e) in degrees, each plus the offset and reduced into
//          one turn; atan2 is the angle in 0 <= a < 2 pi whose sine has the sign of y.
// Notes:   Defined at every latitude. Non-finite inputs throw Failure{5, kAngles}.
ChartAngles ComputeAngles(double ramc, double obliquity, double latitude, double siderealOffset);

}  // namespace celestra::engine
