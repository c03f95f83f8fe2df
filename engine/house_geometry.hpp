#pragma once
// What the house systems beyond the custom parameters' five share: the sky they start from and
// the few spherical constructions they are made of. Angles are degrees unless a name says
// radians.

#include "engine/angles.hpp"
#include "engine/house_cusps.hpp"

namespace celestra::engine {

// The sky of one moment and place, in the tropical zodiac.
struct HouseSky {
  HouseFrame frame;
  double ramc;       // degrees, 0 <= x < 360
  double obliquity;  // degrees
  double latitude;   // degrees, positive north
  double ascendant;  // degrees, as ComputeAngles gives it with no offset
  double midheaven;  // degrees, likewise
};

// MakeHouseSky: the sky of ramc, obliquity and latitude (radians, as for ComputeAngles). Throws
// Failure{5, kAngles} for inputs that are not finite.
HouseSky MakeHouseSky(double ramc, double obliquity, double latitude);

double SinDegrees(double x);
double CosDegrees(double x);
double TanDegrees(double x);
double AtanDegrees(double x);
double AsinDegrees(double x);  // x clamped into -1 .. 1 first
double AcosDegrees(double x);  // likewise
// atan2 in degrees, 0 <= a < 360.
double Atan2Degrees(double y, double x);

// a - b reduced into -180 < d <= 180.
double SignedArc(double a, double b);

// The ecliptic longitude, 0 <= x < 360, where a great circle meets the ecliptic: the circle
// crosses the equator at right ascension x - 90 going up towards the east, and its pole stands
// `poleHeight` above the equator (the horizon of latitude poleHeight at sidereal time x - 90).
// With poleHeight 0 the circle is the hour circle through right ascension x, and the result
// is the ecliptic point of that right ascension. That is atan2(sin x, cos x cos e - tan p sin e).
double CircleOnEcliptic(const HouseSky& sky, double x, double poleHeight);

// The right ascension, 0 <= x < 360, of the ecliptic point at longitude `longitude`.
double RightAscensionOf(const HouseSky& sky, double longitude);

// Rotates the spherical coordinates (longitude, latitude) of a point about the x axis (towards
// the equinox) by `angle`: with -e an ecliptic position becomes equatorial, with +e the reverse.
void RotateAboutEquinox(double& longitude, double& latitude, double angle);

// Within the polar circles (|latitude| >= 90 - e) the Ascendant can fall west of the Midheaven:
// the ecliptic then runs clockwise through the angles.
bool InsidePolarCircle(const HouseSky& sky);
bool AscendantWestOfMidheaven(const HouseSky& sky);
// The Ascendant turned to the Descendant when it lies west of the Midheaven, so that the
// quadrants from the Midheaven to it and on to the lower meridian stay below 180 degrees each.
double EasternAscendant(const HouseSky& sky);

// Cusps 4 to 9 as the opposites of 10, 11, 12, 1, 2 and 3.
void SetOppositeCusps(HouseCusps& cusps);
// Every cusp plus the offset, reduced into one turn.
HouseCusps Shifted(HouseCusps cusps, double siderealOffset);
// Cusps 1 to 3 and 10 to 12 turned by 180 degrees (4 to 9 are set as their opposites later).
void TurnEasternCusps(HouseCusps& cusps);

// The cusps of a system of circles through the north and south points of the horizon: 1 = ASC,
// 10 = MC; 11, 12, 2 and 3 where the circles through right ascensions RAMC + 30, 60, 120 and
// 150 of pole heights nearPole, farPole, farPole and nearPole (degrees) meet the ecliptic; 4 to
// 9 opposite. Inside the polar circles, with the Ascendant west of the Midheaven, the eastern
// cusps are turned by 180 degrees. Plus the sidereal offset.
HouseCusps CuspsOnPoleCircles(const HouseSky& sky, double nearPole, double farPole,
                              double siderealOffset);

}  // namespace celestra::engine
