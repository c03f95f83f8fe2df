#pragma once
// Chart records written field by field, for chart files whose aspects a test knows.
#include <array>
#include <string>
#include <vector>

#include "database/chart_record.hpp"

namespace celestra::compare::testing {

struct SavedChart {
  std::string first = "ANN";
  std::string last = "LEE";
  std::string sex = "F";
  std::string date = "01.15.1950";
  float time = 10.3f;
  std::string ampm = "AM";
  std::array<float, 13> position{};  // points 1..12; index 0 unused
  bool nodes = false;
  float northNode = 0;

  // Every point at one longitude.
  SavedChart& At(float longitude) {
    position.fill(longitude);
    return *this;
  }
  SavedChart& Point(int point, float longitude) {
    position[static_cast<std::size_t>(point)] = longitude;
    return *this;
  }

  database::ChartRecord Record() const {
    namespace fields = database::fields;
    database::ChartRecord r;
    r.SetText(fields::kFirstName, first);
    r.SetText(fields::kLastName, last);
    r.SetText(fields::kSex, sex);
    r.SetText(fields::kBirthDate, date);
    r.SetNumber(fields::kBirthTime, time, 0);
    r.SetText(fields::kAmPm, ampm);
    r.SetNumber(fields::kTimeZone, 5, 0);
    r.SetNumber(fields::kLongitude, 74, 0);
    r.SetNumber(fields::kLatitude, 40.45f, 0);
    for (int k = 1; k <= 12; ++k) {
      r.SetNumber(fields::PointLongitude(k), position[static_cast<std::size_t>(k)], 0);
      r.SetNumber(fields::HouseCusp(k), static_cast<float>(30 * (k - 1)), 0);
    }
    for (int k = 1; k <= 10; ++k) r.SetText(fields::RetroMark(k), "  ");
    r.SetText(fields::kHouseSystemName, "PLACIDUS");
    r.SetText(fields::kZodiacName, "TROPICAL");
    r.SetNumber(fields::kSiderealDelta, 0, 0);
    if (nodes) {
      r.SetNumber(fields::kNorthNode, northNode, 0);
      r.SetNumber(fields::kSouthNode, northNode < 180 ? northNode + 180 : northNode - 180, 0);
    }
    return r;
  }
};

// A record blanked by a delete.
inline database::ChartRecord BlankRecord() {
  return database::ChartRecord();
}

// JOHN SMITH and MARY ANN JONES: his Moon at 130 and Venus at 120 (every other point at 0),
// her Sun at 10 and Venus at 30 (every other point at 20), so that the two meet a trine (525)
// and a square of the Venuses (-672) either way round, and nothing else.
inline SavedChart JohnSmith() {
  SavedChart john;
  john.first = "JOHN";
  john.last = "SMITH";
  john.sex = "M";
  john.date = "01.15.1950";
  john.At(0).Point(2, 130).Point(4, 120);
  return john;
}
inline SavedChart MaryAnnJones() {
  SavedChart mary;
  mary.first = "MARY ANN";
  mary.last = "JONES";
  mary.sex = "F";
  mary.date = "03.20.1955";
  mary.At(20).Point(1, 10).Point(4, 30);
  return mary;
}

inline std::string FileBytes(const std::vector<database::ChartRecord>& records) {
  std::string bytes;
  for (const auto& record : records) bytes += record.bytes();
  return bytes;
}

}  // namespace celestra::compare::testing
