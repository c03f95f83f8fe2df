#pragma once
// One record of the chart file CHART.ZOD: 256 bytes holding the birth data as entered and the
// computed chart, with numbers as MBF singles and texts space-padded to their field widths.
#include <cstddef>
#include <string>
#include <string_view>

#include "chart/chart_data.hpp"
#include "shell/custom_parameters.hpp"

namespace celestra::database {

inline constexpr int kRecordLength = 256;

struct Field {
  std::size_t offset;
  std::size_t width;
};

namespace fields {
inline constexpr Field kFirstName{0, 10};
inline constexpr Field kLastName{10, 12};
inline constexpr Field kSex{22, 1};
inline constexpr Field kBirthDate{23, 11};
inline constexpr Field kBirthTime{34, 5};
inline constexpr Field kAmPm{39, 2};
inline constexpr Field kTimeZone{41, 5};
inline constexpr Field kLongitude{46, 6};
inline constexpr Field kLatitude{52, 5};
inline constexpr Field kHouseSystemName{173, 8};
inline constexpr Field kZodiacName{181, 8};
inline constexpr Field kSiderealDelta{189, 5};
inline constexpr Field kNorthNode{194, 4};
inline constexpr Field kSouthNode{198, 4};
inline constexpr Field kPartOfFortune{202, 4};
inline constexpr Field kRemarks{206, 20};
// The first 34 bytes: names, sex and birth date.
inline constexpr Field kHead{0, 34};
// k = 1..12: chart points SUN..MID.
constexpr Field PointLongitude(int k) {
  return {57 + 4 * static_cast<std::size_t>(k - 1), 4};
}
// k = 1..12.
constexpr Field HouseCusp(int k) {
  return {105 + 4 * static_cast<std::size_t>(k - 1), 4};
}
// k = 1..10.
constexpr Field RetroMark(int k) {
  return {153 + 2 * static_cast<std::size_t>(k - 1), 2};
}
}  // namespace fields

class ChartRecord {
 public:
  // A blank record: 256 spaces.
  ChartRecord() : bytes_(kRecordLength, ' ') {}
  // Raw bytes as read; a short read is filled with zero bytes, a long one cut.
  explicit ChartRecord(std::string bytes) : bytes_(std::move(bytes)) {
    bytes_.resize(kRecordLength, '\0');
  }

  const std::string& bytes() const { return bytes_; }
  // The field's bytes as stored, padding included.
  std::string Text(Field field) const { return bytes_.substr(field.offset, field.width); }
  // Left-justified, padded with spaces, a longer value cut to the width.
  void SetText(Field field, std::string_view text);
  // The MBF single in the field's first four bytes.
  float Number(Field field) const;
  // The value in the first four bytes, the rest of a wider field spaces. Throws the overflow
  // failure at `step` for a value the format cannot hold.
  void SetNumber(Field field, float value, int step);
  // Whether every byte of the field is `c`.
  bool FieldIsAll(Field field, char c) const;

 private:
  std::string bytes_;
};

// The test used when counting used records, searching and rebuilding: the birth date is blank.
bool IsEmptyRecord(const ChartRecord& record);
// The test of the record-number checks and the delete: the first 34 bytes are blank.
bool IsBlankHead(const ChartRecord& record);

// A name field as a loaded chart holds it: cut before its first double space; a field without
// one stays at full width.
std::string CutBeforeDoubleSpace(std::string_view field);
// A name field as the rebuilt names index holds it: cut before its first double space, but
// written whole when it has none or begins with one.
std::string RebuiltIndexName(std::string_view field);

// The record for the chart in memory: names, sex and remarks as the chart holds them (upper
// case), the typed birth data, positions, cusps, retrograde marks, the current house-system and
// zodiac names. Throws the overflow failure at `step` for a number the format cannot hold.
ChartRecord RecordFromChart(const chart::ChartData& chart, const shell::Settings& settings,
                            int step);

// Whether the record's longitudes can be shown: every stored position and cusp lies within
// 360 degrees either side of 0.
bool HasShowableNumbers(const ChartRecord& record);

// Loading a record into the chart in memory. The chart becomes chart 1 (its positions go to the
// first-chart copies) when its ChartSlot is 0.
// Names, sex, date and its numbers, time, AM/PM, zone, longitude, latitude and the chart title.
void LoadBirthData(const ChartRecord& record, chart::ChartData& chart);
// Positions 1-12, the optional nodes and Part of Fortune, PointCount and the first-chart copies.
void LoadPoints(const ChartRecord& record, chart::ChartData& chart);
// Cusps, retrograde marks, house-system and zodiac names (into the settings, when stored),
// sidereal adjustment, remarks, and every position and cusp text.
void LoadCuspsAndTexts(const ChartRecord& record, chart::ChartData& chart,
                       shell::Settings& settings);
// All three.
void LoadChartFromRecord(const ChartRecord& record, chart::ChartData& chart,
                         shell::Settings& settings);

}  // namespace celestra::database
