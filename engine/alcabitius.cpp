// AlcabitiusCusps: Alcabitius houses, the Ascendant's diurnal and nocturnal semi-arcs in three
// equal parts, each division taken to the ecliptic along its hour circle.
//
// Inputs:  the tropical sky (ramc, obliquity e, latitude phi in degrees; Ascendant and
//          Midheaven); siderealOffset, degrees.
// Outputs: cusps in degrees, 0 <= x < 360. With the Ascendant's declination
//          d = asin(sin ASC sin e), its diurnal semi-arc D = acos(-tan phi tan d) and nocturnal
//          semi-arc N = 180 - D: cusps 11 and 12 are the ecliptic points of right ascension
//          RAMC + D / 3 and RAMC + 2 D / 3, cusps 2 and 3 those of RAMC + 180 - 2 N / 3 and
//          RAMC + 180 - N / 3; 1 = ASC, 10 = MC, 4 to 9 opposite 10 to 3.
// Valid:   at every latitude; where the Ascendant lies west of the Midheaven (inside the polar
//          circles) the Descendant takes its place; the arc cosine's argument is held to +-1.
// Reference: al-Qabisi (Alcabitius), Introduction to Astrology (10th century); M. Munkasey, An
//          Astrological House Formulary (1991); Swiss
//          Ephemeris documentation, "House systems".

#include "engine/added_house_systems.hpp"

namespace celestra::engine {

HouseCusps AlcabitiusCusps(const HouseSky& sky, double siderealOffset) {
  const double asc = EasternAscendant(sky);
  const double declination = AsinDegrees(SinDegrees(asc) * sky.frame.sinObliquity);
  const double diurnal = AcosDegrees(-TanDegrees(sky.latitude) * TanDegrees(declination));
  const double nocturnal = 180.0 - diurnal;
  const double th = sky.ramc;
  HouseCusps h{};
  h[0] = asc;
  h[9] = sky.midheaven;
  h[10] = CircleOnEcliptic(sky, th + diurnal / 3.0, 0.0);
  h[11] = CircleOnEcliptic(sky, th + diurnal / 3.0 * 2.0, 0.0);
  h[1] = CircleOnEcliptic(sky, th + 180.0 - nocturnal / 3.0 * 2.0, 0.0);
  h[2] = CircleOnEcliptic(sky, th + 180.0 - nocturnal / 3.0, 0.0);
  SetOppositeCusps(h);
  return Shifted(h, siderealOffset);
}

}  // namespace celestra::engine
