/*
 * Converts between a chart in memory and its 256-byte stored form. RecordFromChart starts from a
 * blank record and fills it field by field, texts through SetText and numbers through SetNumber,
 * while the three Load functions read the same fields back and rebuild the display texts that are
 * not stored. The blank and showable tests let callers judge a record before loading it. Numbers
 * added to the format later are read only when their bytes show that something was stored.
 */
#include "database/chart_record.hpp"

#include <cmath>

#include "chart/format_position.hpp"
#include "database/mbf.hpp"
#include "engine/chart_point.hpp"
#include "shell/console.hpp"
#include "shell/format.hpp"

namespace celestra::database {

void ChartRecord::SetText(Field field, std::string_view text) {
  std::string value(text.substr(0, field.width));
  // Padding to the exact width makes the replacement as long as what it replaces, so the record
  // stays at 256 bytes and later offsets do not shift.
  value.resize(field.width, ' ');
  bytes_.replace(field.offset, field.width, value);
}

float ChartRecord::Number(Field field) const {
  return DecodeMbf(std::string_view(bytes_).substr(field.offset, 4));
}

void ChartRecord::SetNumber(Field field, float value, int step) {
  // Encoding comes before bytes_ is touched, so a value that overflows leaves the record
  // unchanged. A birth time, in a field of width 5, becomes four number bytes and one space.
  const MbfBytes b = EncodeMbf(value, step);
  std::string stored(field.width, ' ');
  for (std::size_t i = 0; i < b.size(); ++i) stored[i] = static_cast<char>(b[i]);
  bytes_.replace(field.offset, field.width, stored);
}

bool ChartRecord::FieldIsAll(Field field, char c) const {
  for (std::size_t i = 0; i < field.width; ++i)
    if (bytes_[field.offset + i] != c) return false;
  return true;
}

bool IsEmptyRecord(const ChartRecord& record) {
  return record.FieldIsAll(fields::kBirthDate, ' ');
}

bool IsBlankHead(const ChartRecord& record) {
  return record.FieldIsAll(fields::kHead, ' ');
}

std::string CutBeforeDoubleSpace(std::string_view field) {
  return std::string(field.substr(0, field.find("  ")));
}

// "ANN" followed by seven blanks gives "ANN" here and in CutBeforeDoubleSpace. They differ for a
// field that is all blanks: the cut there gives an empty string, while here the blanks are kept at
// full width. A name filling all but the last character has no double space, so both keep its
// trailing blank.
std::string RebuiltIndexName(std::string_view field) {
  const std::size_t cut = field.find("  ");
  if (cut == std::string_view::npos || cut == 0) return std::string(field);
  return std::string(field.substr(0, cut));
}

ChartRecord RecordFromChart(const chart::ChartData& chart, const shell::Settings& settings,
                            int step) {
  const auto& b = chart.birth;
  ChartRecord r;
  r.SetText(fields::kFirstName, shell::UpperCase(b.FirstName));
  r.SetText(fields::kLastName, shell::UpperCase(b.LastName));
  // An empty sex is allowed: substr(0, 1) then gives an empty string, and SetText stores a single
  // blank.
  r.SetText(fields::kSex, shell::UpperCase(b.Sex.substr(0, 1)));
  r.SetText(fields::kBirthDate, b.DateText);
  r.SetNumber(fields::kBirthTime, b.TimeEntered, step);
  r.SetText(fields::kAmPm, b.AmPm);
  r.SetNumber(fields::kTimeZone, b.ZoneEntered, step);
  r.SetNumber(fields::kLongitude, b.LongitudeEntered, step);
  r.SetNumber(fields::kLatitude, b.LatitudeEntered, step);
  for (int k = 1; k <= 12; ++k) {
    r.SetNumber(fields::PointLongitude(k), chart.Position[static_cast<std::size_t>(k)], step);
    r.SetNumber(fields::HouseCusp(k), chart.Cusp[static_cast<std::size_t>(k)], step);
  }
  for (int k = 1; k <= 10; ++k) {
    // The Sun and Moon are never retrograde.
    const std::string& mark = chart.RetroMark[static_cast<std::size_t>(k)];
    r.SetText(fields::RetroMark(k), k <= 2 || mark != " R" ? "  " : " R");
  }
  r.SetText(fields::kHouseSystemName, settings.houseSystemName);
  r.SetText(fields::kZodiacName, settings.zodiacName);
  r.SetNumber(fields::kSiderealDelta, chart.DeltaDegMin, step);
  r.SetNumber(fields::kNorthNode, chart.Position[engine::kNorthNode], step);
  r.SetNumber(fields::kSouthNode, chart.Position[engine::kSouthNode], step);
  r.SetNumber(fields::kPartOfFortune, chart.Position[engine::kPartOfFortune], step);
  r.SetText(fields::kRemarks, shell::UpperCase(b.Remarks));
  return r;
}

namespace {
// An optional number was stored when its bytes are neither all zero (records written before
// the field existed) nor all blank. The whole field is looked at, not its first byte only: a
// value such as 90 or a sidereal adjustment of 1.00 has a zero low mantissa byte.
bool OptionalNumberStored(const ChartRecord& record, Field field) {
  // Only the four number bytes are tested, since SetNumber pads a wider field with spaces. The
  // sidereal adjustment is 5 bytes wide, so four zero bytes and a space would match neither test
  // if the whole field were compared.
  const Field number{field.offset, 4};
  return !record.FieldIsAll(number, '\0') && !record.FieldIsAll(number, ' ');
}

bool ShowableLongitude(float x) {
  return std::isfinite(x) && std::fabs(x) <= 360.0f;
}
// The position texts cannot be built from a value far outside the circle; such a record is
// refused before it is shown, and a caller that loads it anyway gets 0 in its texts.
float Showable(float x) {
  return ShowableLongitude(x) ? x : 0.0f;
}

float DateItem(const std::string& date, std::size_t start, std::size_t length) {
  // substr throws when the start lies beyond the end of the text, so a missing date part is
  // answered with 0 first. A blank stored date therefore gives month, day and year 0.
  if (start >= date.size()) return 0;
  return static_cast<float>(shell::LeadingNumber(date.substr(start, length)));
}

std::int16_t ToInt16(float value) {
  // The value is clamped before it is narrowed, so it cannot wrap to the other sign. The year
  // takes up to five characters, and 99999 becomes 32767.
  int n = shell::RoundHalfEven(value);
  return static_cast<std::int16_t>(n < -32768 ? -32768 : (n > 32767 ? 32767 : n));
}
}  // namespace

bool HasShowableNumbers(const ChartRecord& record) {
  for (int k = 1; k <= 12; ++k) {
    if (!ShowableLongitude(record.Number(fields::PointLongitude(k)))) return false;
    if (!ShowableLongitude(record.Number(fields::HouseCusp(k)))) return false;
  }
  // These three may be absent from older records, so they are judged only when stored; otherwise
  // their filler bytes would be tested as if they were longitudes.
  for (Field f : {fields::kNorthNode, fields::kSouthNode, fields::kPartOfFortune})
    if (OptionalNumberStored(record, f) && !ShowableLongitude(record.Number(f))) return false;
  return true;
}

void LoadBirthData(const ChartRecord& record, chart::ChartData& chart) {
  auto& b = chart.birth;
  b.FirstName = CutBeforeDoubleSpace(record.Text(fields::kFirstName));
  b.LastName = CutBeforeDoubleSpace(record.Text(fields::kLastName));
  b.Sex = record.Text(fields::kSex);
  const std::string stored = record.Text(fields::kBirthDate);
  // The text ends at the first blank, which drops the padding; a date that fills all 11 characters
  // has none and is kept whole.
  b.DateText = stored.substr(0, stored.find(' '));
  b.DateTextCopy = b.DateText;
  // Month: the first two characters; day: the two after the first "."; year: up to five after
  // the second ".".
  const std::size_t firstDot = b.DateText.find('.');
  // For "03.07.1985" the dots are at 2 and 5, so the day starts at 3 and the year at 6, giving 3,
  // 7 and 1985. When a dot is missing, the part after it is read from the start of the text
  // instead of failing.
  const std::size_t dayStart = firstDot == std::string::npos ? 0 : firstDot + 1;
  const std::size_t secondDot = b.DateText.find('.', dayStart);
  const std::size_t yearStart = secondDot == std::string::npos ? 0 : secondDot + 1;
  b.Month = DateItem(b.DateText, 0, 2);
  b.Day = DateItem(b.DateText, dayStart, 2);
  b.Year = DateItem(b.DateText, yearStart, 5);
  b.MonthInt = ToInt16(b.Month);
  b.DayInt = ToInt16(b.Day);
  b.YearInt = ToInt16(b.Year);
  b.TimeEntered = record.Number(fields::kBirthTime);
  b.AmPm = record.Text(fields::kAmPm);
  b.ZoneEntered = record.Number(fields::kTimeZone);
  b.LongitudeEntered = record.Number(fields::kLongitude);
  b.LatitudeEntered = record.Number(fields::kLatitude);
  const std::string title = b.FirstName + " " + b.LastName;
  // Both targets are named for a date text, but what they receive is the first and last name
  // joined by a space.
  if (chart.ChartSlot == 0) {
    b.FirstChartDateText = title;
  } else {
    b.LaterChartDateText = title;
  }
}

void LoadPoints(const ChartRecord& record, chart::ChartData& chart) {
  for (int k = 1; k <= 12; ++k)
    chart.Position[static_cast<std::size_t>(k)] = record.Number(fields::PointLongitude(k));
  chart.PointCount = 12;
  chart.NodesPresent = 0;
  chart.FortunePresent = 0;
  // Cleared first so that values from a chart loaded earlier into the same object do not remain
  // when this record lacks them.
  chart.Position[engine::kNorthNode] = chart.Position[engine::kSouthNode] =
      chart.Position[engine::kPartOfFortune] = 0;
  // The north node alone decides for both nodes: when it is stored, the south node is taken with
  // it, whatever its bytes are.
  if (OptionalNumberStored(record, fields::kNorthNode)) {
    chart.Position[engine::kNorthNode] = record.Number(fields::kNorthNode);
    chart.Position[engine::kSouthNode] = record.Number(fields::kSouthNode);
    chart.NodesPresent = 1;
    chart.PointCount = 14;
  }
  if (OptionalNumberStored(record, fields::kPartOfFortune)) {
    chart.Position[engine::kPartOfFortune] = record.Number(fields::kPartOfFortune);
    chart.FortunePresent = 1;
  }
  // The copy runs to PointCount, which is 14 with nodes and 12 without. The Part of Fortune sets
  // only its own flag and does not raise that count.
  if (chart.ChartSlot == 0) {
    for (int i = 1; i <= chart.PointCount; ++i)
      chart.FirstChartPosition[static_cast<std::size_t>(i)] =
          chart.Position[static_cast<std::size_t>(i)];
    chart.FirstChartTime = chart.birth.TimeEntered;
    chart.FirstChartAmPm = chart.birth.AmPm;
    chart.FirstChartPointCount = chart.NodesPresent == 1 ? 14 : 12;
  }
}

void LoadCuspsAndTexts(const ChartRecord& record, chart::ChartData& chart,
                       shell::Settings& settings) {
  for (int k = 1; k <= 12; ++k)
    chart.Cusp[static_cast<std::size_t>(k)] = record.Number(fields::HouseCusp(k));
  for (int k = 1; k <= 10; ++k)
    chart.RetroMark[static_cast<std::size_t>(k)] = record.Text(fields::RetroMark(k));
  chart.RetroMark[engine::kAscendant] = chart.RetroMark[engine::kMidheaven] = "  ";
  if (chart.NodesPresent == 1 || chart.FortunePresent == 1)
    chart.RetroMark[engine::kNorthNode] = chart.RetroMark[engine::kSouthNode] =
        chart.RetroMark[engine::kPartOfFortune] = "  ";

  // Records written before these fields existed hold zero bytes (or blanks) here: the current
  // names stay.
  const std::string house = record.Text(fields::kHouseSystemName);
  // A stored name replaces the one in the caller's settings, so loading a record changes more than
  // the chart. The house-system name loses its padding here, while the zodiac name below keeps its
  // full 8 characters.
  if (house[0] != '\0' && !record.FieldIsAll(fields::kHouseSystemName, ' '))
    settings.houseSystemName = CutBeforeDoubleSpace(house);
  const std::string zodiac = record.Text(fields::kZodiacName);
  if (zodiac[0] != '\0' && !record.FieldIsAll(fields::kZodiacName, ' '))
    settings.zodiacName = zodiac;
  chart.DeltaDegMin = OptionalNumberStored(record, fields::kSiderealDelta)
                          ? record.Number(fields::kSiderealDelta)
                          : 0.0f;
  chart.birth.Remarks = record.Text(fields::kRemarks);

  // Texts are built for all 15 positions, including absent ones, which LoadPoints has set to 0.
  // Only the first ten get a retrograde mark appended.
  for (int i = 1; i <= 15; ++i) {
    const auto index = static_cast<std::size_t>(i);
    std::string text = chart::FormatPosition(Showable(chart.Position[index]), i).full;
    if (i <= 10) text += chart.RetroMark[index];
    chart.PositionText[index] = text;
  }
  chart.AscText =
      chart::FormatPosition(Showable(chart.Position[engine::kAscendant]), engine::kAscendant).brief;
  // Cusps are passed to FormatPosition as 16 to 27, following on from the 15 positions.
  for (int k = 1; k <= 12; ++k)
    chart.CuspText[static_cast<std::size_t>(k)] =
        chart::FormatPosition(Showable(chart.Cusp[static_cast<std::size_t>(k)]), 15 + k).brief;
}

void LoadChartFromRecord(const ChartRecord& record, chart::ChartData& chart,
                         shell::Settings& settings) {
  // The order matters: LoadPoints copies the birth time and AM/PM for chart 1, and
  // LoadCuspsAndTexts formats the positions and reads the presence flags that LoadPoints sets.
  // ChartSlot must be set before the call, as it chooses where the title goes and whether the
  // first-chart copies are made.
  LoadBirthData(record, chart);
  LoadPoints(record, chart);
  LoadCuspsAndTexts(record, chart, settings);
}

}  // namespace celestra::database
