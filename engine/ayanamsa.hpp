#pragma once
// Named ayanamsas: the arc by which a sidereal zodiac's zero point lies east of the mean equinox
// of date.

namespace celestra::engine {

enum class Ayanamsa {
  kFaganBradley,
  kLahiri,
  kDeLuce,
  kRaman,
  kKrishnamurti,
  kDjwhalKhul,
  kYukteshwar,
  kJnBhasin,
  kSassanian,
  kGalacticCenter,
};

// AyanamsaDegrees: a named mean ayanamsa (without nutation) at an instant.
//
// Inputs:  ayanamsa; julianDay, the instant as a Julian Day (universal time serves as
//          terrestrial time: the minute between them moves an ayanamsa by 1E-6 degree).
// Outputs: degrees, 0 <= x < 360 (about 24 degrees today); a sidereal longitude is the
//          tropical longitude minus it.
// Method:  each ayanamsa but the last is defined by its value A0 at an epoch t0: the ayanamsa
//          at t is A0 less the longitude, on the ecliptic and from the equinox of t0, of the
//          equinox of t, precessed by IAU 2006 (precession.hpp). The epochs and values are those
//          of the published definitions; where a definition names its own precession model
//          the value is moved by the shift at the epoch between that model and the modern one
//          (Newcomb's: -0.41 arc second at B1950, -0.83 at J1900; IAU 1976: +0.13 at 1956):
//            Fagan-Bradley  B1950 (JD 2433282.42346), 24.042044444 (the SVP 335 57 28.64),
//                           Newcomb's precession;
//            Lahiri         JD 2435553.5 (1956 March 21), 23.250182778 less 0.004658035 of
//                           nutation (the Calendar Reform Committee's 23 15 00.658),
//                           IAU 1976 precession;
//            DeLuce         JD 1721057.5 (1 BC January 1), 0;
//            Raman          J1900 (JD 2415020.0), 21.01444, Newcomb's precession;
//            Krishnamurti   J1900, 22.363889, Newcomb's precession;
//            Djwhal Khul    J1900, 26.9630976;
//            Yukteshwar     J1900, 21.082222;
//            J. N. Bhasin   J1900, 21.365556;
//            Sassanian      JD 1927135.8747793 (A.D. 564), 0.
//          The galactic-centre ayanamsa puts the Galactic Centre (Sgr A*, ICRS right ascension
//          17h45m40.036s, declination -29 00 28.17) at 0 Sagittarius: its ecliptic longitude of
//          date with the annual aberration, less 240 degrees.
// Valid:   1800 to 2100 within 0.002 degree of the reference library (engine/ACCURACY.md);
//          the precession model keeps its arc-second accuracy a few thousand years either side.
// Reference: the Swiss Ephemeris documentation, "Sidereal ephemerides" (section 2.7), whose
//          swe_get_ayanamsa_ut gives these mean ayanamsas; C. Fagan and D. Bradley, the S.V.P.
//          of 1950; Indian Ephemeris and Nautical Almanac (Lahiri); N. Capitaine, P. Wallace and
//          J. Chapront, Astronomy and Astrophysics 412, 567 (2003).
// Notes:   Throws Failure{5, kAyanamsa} when the instant is not a finite number.
double AyanamsaDegrees(Ayanamsa ayanamsa, double julianDay);

}  // namespace celestra::engine
