#pragma once

namespace celestra::engine {

// Identifiers of the engine steps that can fail. Each is distinct from every other step
// identifier of the program; the failure handler prints the number after "ERL=".
enum class EngineStep : int {
  kNormalizeDegrees = 7101,           // an angle to reduce was not a finite number
  kTimeScales = 7110,                 // Julian Day, time argument, obliquity, sidereal time
  kCalendar = 7115,                   // civil date of a Julian Day
  kZodiacOffset = 7120,               // sidereal offset
  kAyanamsa = 7125,                   // a named ayanamsa
  kKepler = 7130,                     // Kepler's equation: eccentricity outside (-1, 1)
  kSun = 7135,                        // the Sun's longitude and distance
  kPlanetElements = 7140,             // orbital elements at T
  kPlanetOrbit = 7145,                // radius vector and heliocentric coordinates
  kPlanetMotion = 7150,               // motion value (square roots of the radii)
  kPlanetGeocentric = 7155,           // geocentric longitude
  kMoon = 7160,                       // the Moon's longitude
  kLunarNode = 7165,                  // the mean node
  kAngles = 7170,                     // Ascendant and Midheaven
  kPlacidusSemiArc = 7180,            // Placidus: arc cosine of the semi-arc beyond +-1
  kKochAscensionalDifference = 7185,  // Koch: arc sine of the ascensional difference beyond +-1
  kCampanus = 7190,                   // Campanus cusps
  kAddedHouses = 7192,                // the house systems beyond the custom parameters' five
  kEqualHouses = 7195,                // equal (western and eastern) cusps
  kPartOfFortune = 7198,              // Part of Fortune
};

// The failure code of a mathematical domain error (square root of a negative number, arc sine
// or arc cosine beyond +-1, a value that is not a finite number).
inline constexpr int kDomainError = 5;

}  // namespace celestra::engine
