#pragma once
// The one chart held in memory: its birth data, time and frame values, the positions of the
// fifteen chart points with their texts, the house cusps and the bookkeeping of a run.
#include <array>
#include <cstdint>
#include <string>

#include "engine/planets.hpp"

namespace celestra::chart {

inline constexpr int kPointCount = 15;

// The birth data as typed and converted.
struct BirthData {
  std::string DateText;
  std::string DateTextCopy;
  std::string FirstChartDateText;
  std::string LaterChartDateText;
  float Month = 0;
  float Day = 0;
  float Year = 0;
  std::int16_t YearInt = 0;
  std::int16_t MonthInt = 0;
  std::int16_t DayInt = 0;
  std::string AmPm;
  float TimeEntered = 0;       // HH.MM as typed
  float ZoneEntered = 0;       // HH.MM as typed, west positive
  float LongitudeEntered = 0;  // DDD.MM as typed, west positive
  float Longitude = 0;         // decimal degrees
  float LatitudeEntered = 0;   // DD.MM as typed, north positive
  float Latitude = 0;          // radians
  float UniversalHours = 0;    // decimal hours, without the 12 hours of a PM time
  std::string FirstName;
  std::string LastName;
  std::string Sex;
  std::string Remarks;
};

struct ChartData {
  BirthData birth;

  double JulianDay = 0;
  double Centuries = 0;
  float Obliquity = 0;
  float Ramc = 0;
  double SiderealOffset = 0;
  float DeltaDegMin = 0;
  // The named ayanamsa a batch command chose instead of CUSTOM.ZOD's zodiac (its command-line
  // name, empty otherwise) and its value in degrees at the birth instant: SiderealOffset is
  // its negative.
  std::string AyanamsaName;
  double AyanamsaDegrees = 0;

  // Indexed by chart point 1..15 (index 0 unused).
  std::array<float, kPointCount + 1> EngineLongitude{};
  std::array<float, kPointCount + 1> Position{};
  std::array<float, kPointCount + 1> MotionIndicator{};
  std::array<std::string, kPointCount + 1> RetroMark{};
  std::array<std::string, kPointCount + 1> PositionText{};
  // Indexed by house 1..12.
  std::array<float, 13> Cusp{};
  std::array<std::string, 13> CuspText{};
  std::string AscText;
  // Set by the house system a batch command chose (0 and false otherwise): the custom
  // house-system number (1 Placidus, 2 Koch) whose cusps could not exist at the birthplace and
  // were replaced by Porphyry's, and whether the table's house 1 shows cusp 1's own text rather
  // than the Ascendant's (the added systems' cusp 1 need not be the Ascendant).
  int PolarFallbackFrom = 0;
  bool FirstCuspOwnText = false;
  int NodesPresent = 0;
  int FortunePresent = 0;
  int PointCount = 12;

  int ChartSlot = 0;
  int FreshChartFlag = 0;
  int SavedChartMode = 0;
  int TransitStartMode = 0;
  int TimeOnlyFlag = 0;
  int BodyIndex = 0;

  std::array<float, kPointCount + 1> FirstChartPosition{};
  std::string FirstChartAmPm;
  float FirstChartTime = 0;
  int FirstChartPointCount = 12;

  // Results of the last full planet calculation, kept for the single-planet mode.
  engine::PlanetResults keptPlanets;
};

}  // namespace celestra::chart
