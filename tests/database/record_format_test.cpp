// The chart file's record: MBF numbers both ways, the byte layout, the reading rules for names,
// dates and the optional fields, and the two empty-record tests.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/failure.hpp"
#include "database/chart_record.hpp"
#include "database/mbf.hpp"

namespace celestra::database {
namespace {

// Prints the bytes in stored order, lowest mantissa byte first and exponent byte last. The text
// takes 11 characters and a terminator, so it fits the 16-byte buffer.
std::string Hex(const MbfBytes& b) {
  char text[16];
  std::snprintf(text, sizeof text, "%02X %02X %02X %02X", b[0], b[1], b[2], b[3]);
  return text;
}

// An MBF single has its exponent in the last byte, biased so that 0.5 has 80, and its sign in the
// top bit of the byte before, where the mantissa's leading 1 is implied. So 10 = 0.625 * 2^4 gives
// exponent 84 and top byte 20, and -118.15 gives EC, which is 6C with the sign bit set.
TEST(Mbf, KnownValuesBothWays) {
  struct Case {
    float value;
    const char* bytes;
  } cases[] = {
      {1.0f, "00 00 00 81"},     {0.5f, "00 00 00 80"},   {-1.0f, "00 00 80 81"},
      {0.0f, "00 00 00 00"},     {10.0f, "00 00 20 84"},  {3.3f, "33 33 53 82"},
      {-118.15f, "CD 4C EC 87"}, {360.0f, "00 00 34 89"},
  };
  for (const auto& c : cases) {
    const MbfBytes b = EncodeMbf(c.value, 1);
    EXPECT_EQ(Hex(b), c.bytes) << c.value;
    // Exact comparison is right here: both formats keep 23 stored mantissa bits, so the conversion
    // moves bits and rounds nothing.
    EXPECT_EQ(DecodeMbf(b), c.value) << c.bytes;
  }
}

TEST(Mbf, ZeroSubnormalsAndTinyExponents) {
  // Negative zero and subnormals have no MBF form: they are stored as 0.
  for (float v : {-0.0f, std::numeric_limits<float>::denorm_min(), -1e-40f})
    EXPECT_EQ(Hex(EncodeMbf(v, 1)), "00 00 00 00") << v;
  // The smallest normal single is stored with exponent byte 3 and reads back exactly.
  const float smallest = std::numeric_limits<float>::min();
  // The MBF exponent byte is the IEEE exponent field plus 2. The smallest normal single has field
  // 1, hence 3.
  EXPECT_EQ(EncodeMbf(smallest, 1)[3], 3);
  EXPECT_EQ(DecodeMbf(EncodeMbf(smallest, 1)), smallest);
  // Exponent bytes 0, 1 and 2 read as 0 whatever the mantissa holds.
  for (std::uint8_t e : {0, 1, 2}) EXPECT_EQ(DecodeMbf(MbfBytes{0xFF, 0xFF, 0xFF, e}), 0.0f);
}

TEST(Mbf, ValuesBeyondTheFormatAreAnOverflowError) {
  // Field 254 plus 2 is 256, one more than the exponent byte can hold. Infinity and NaN have field
  // 255 and fail in the same way.
  const float big = std::ldexp(1.0f, 127);  // IEEE exponent field 254
  for (float v :
       {big, -big, std::numeric_limits<float>::max(), std::numeric_limits<float>::infinity(),
        -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
    try {
      // The second argument is the step number that the failure must carry back, so a caller's
      // error names the place that asked for the store.
      EncodeMbf(v, 915);
      ADD_FAILURE() << v << " was stored";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.code, kOverflow);
      EXPECT_EQ(failure.step, 915);
    }
  }
  // The largest storable value is just below 2^127 and survives the round trip.
  const float largest = std::nextafter(big, 0.0f);
  // One step below 2^127 has exponent field 253, which becomes 255, the last value that fits the
  // byte.
  EXPECT_EQ(DecodeMbf(EncodeMbf(largest, 1)), largest);
}

// The highest exponent byte, 255, maps back to IEEE field 253, below the 255 that marks infinity
// and NaN, so damaged bytes still give a number. The patterns cover the largest values of both
// signs, the smallest negative one (exponent byte 3) and a field full of blanks.
TEST(Mbf, EveryPatternDecodesToAFiniteValue) {
  for (MbfBytes b : {MbfBytes{0xFF, 0xFF, 0xFF, 0xFF}, MbfBytes{0xFF, 0xFF, 0x7F, 0xFF},
                     MbfBytes{0x00, 0x00, 0x80, 0x03}, MbfBytes{0x20, 0x20, 0x20, 0x20}}) {
    const float v = DecodeMbf(b);
    EXPECT_TRUE(std::isfinite(v)) << Hex(b);
  }
  // Only the first four bytes of a wider field count; a short field reads missing bytes as 0.
  EXPECT_EQ(DecodeMbf(std::string_view("\x00\x00\x00\x81 junk", 9)), 1.0f);
  // The length is passed because a view made from the literal alone would end at its first zero
  // byte. The missing exponent byte counts as 0, and that makes the whole value 0.
  EXPECT_EQ(DecodeMbf(std::string_view("\x00\x00", 2)), 0.0f);
}

// A chart as the calculation leaves it, with distinct values everywhere.
chart::ChartData SampleChart() {
  chart::ChartData c;
  auto& b = c.birth;
  b.FirstName = "JOHN";
  b.LastName = "SMITH";
  b.Sex = "M";
  b.DateText = "7.4.1976";
  b.TimeEntered = 10.30f;
  b.AmPm = "PM";
  b.ZoneEntered = 5;
  b.LongitudeEntered = -118.15f;
  b.LatitudeEntered = 40.45f;
  // Padded to the full 20 characters of the field, so the loaded text can be compared with the
  // saved one directly.
  b.Remarks = "A REMARK            ";
  // Quarters here and eighths in the cusps are exact in a single, so the tests can compare with
  // plain equality. Point 1 is 20.75, point 12 is 246.25 and point 15 is 307.75.
  for (int i = 1; i <= 15; ++i) c.Position[i] = 20.5f * i + 0.25f;
  for (int k = 1; k <= 12; ++k) c.Cusp[k] = 30.0f * k - 7.125f;
  // A mark is two characters wide with the R in the second. Points 4 and 9 therefore put their R
  // at places 7 and 17 of the 20-character field, counted from 0.
  for (int i = 1; i <= 10; ++i) c.RetroMark[i] = (i == 4 || i == 9) ? " R" : "  ";
  c.DeltaDegMin = 0.30f;
  return c;
}

// Both names differ from the defaults of Settings (PLACIDUS and TROPICAL), so a load that failed
// to set them would show.
shell::Settings SampleSettings() {
  shell::Settings s;
  s.houseSystemName = "KOCH";
  s.zodiacName = "SIDEREAL";
  return s;
}

// These offsets are the file format: moving one makes existing chart files unreadable. They count
// from 0, and the fields are checked against raw bytes, not through the field constants, so a
// wrong constant can't hide itself.
TEST(ChartRecordLayout, FieldsAtTheirOffsets) {
  const ChartRecord r = RecordFromChart(SampleChart(), SampleSettings(), 1);
  const std::string& bytes = r.bytes();
  ASSERT_EQ(bytes.size(), 256u);
  EXPECT_EQ(bytes.substr(0, 10), "JOHN      ");
  EXPECT_EQ(bytes.substr(10, 12), "SMITH       ");
  EXPECT_EQ(bytes.substr(22, 1), "M");
  EXPECT_EQ(bytes.substr(23, 11), "7.4.1976   ");
  // 10.30 as an MBF single followed by the field's one blank.
  EXPECT_EQ(bytes.substr(34, 5), "\xCD\xCC\x24\x84 ");
  EXPECT_EQ(bytes.substr(39, 2), "PM");
  EXPECT_EQ(bytes.substr(45, 1), " ");
  EXPECT_EQ(bytes.substr(50, 2), "  ");
  EXPECT_EQ(bytes.substr(56, 1), " ");
  EXPECT_EQ(DecodeMbf(bytes.substr(46, 4)), -118.15f);
  EXPECT_EQ(DecodeMbf(bytes.substr(57, 4)), 20.75f);          // SUN
  // Positions are four bytes apart, so point 12 starts 11 * 4 = 44 bytes after the Sun. The cusps
  // follow at 105 and use the same spacing.
  EXPECT_EQ(DecodeMbf(bytes.substr(57 + 44, 4)), 246.25f);    // MID
  EXPECT_EQ(DecodeMbf(bytes.substr(105, 4)), 22.875f);        // cusp 1
  EXPECT_EQ(DecodeMbf(bytes.substr(105 + 44, 4)), 352.875f);  // cusp 12
  EXPECT_EQ(bytes.substr(153, 20), "       R         R  ");
  EXPECT_EQ(bytes.substr(173, 8), "KOCH    ");
  EXPECT_EQ(bytes.substr(181, 8), "SIDEREAL");
  EXPECT_EQ(DecodeMbf(bytes.substr(189, 4)), 0.30f);
  EXPECT_EQ(bytes.substr(193, 1), " ");
  // Points 13 to 15 lie apart from the first twelve, after the adjustment field, because the cusps
  // begin right behind point 12.
  EXPECT_EQ(DecodeMbf(bytes.substr(194, 4)), 266.75f);  // point 13
  EXPECT_EQ(DecodeMbf(bytes.substr(198, 4)), 287.25f);  // point 14
  EXPECT_EQ(DecodeMbf(bytes.substr(202, 4)), 307.75f);  // point 15
  EXPECT_EQ(bytes.substr(206, 20), "A REMARK            ");
}

TEST(ChartRecordLayout, TextsAreCutPaddedAndUpperCased) {
  chart::ChartData c = SampleChart();
  c.birth.FirstName = "Christopher";  // 11 characters
  c.birth.LastName = "Montgomery-Smythe";
  c.birth.Sex = "female";
  c.birth.Remarks = "short";
  c.birth.DateText = "12.25.1990xyz";
  const ChartRecord r = RecordFromChart(c, SampleSettings(), 1);
  EXPECT_EQ(r.Text(fields::kFirstName), "CHRISTOPHE");
  EXPECT_EQ(r.Text(fields::kLastName), "MONTGOMERY-S");
  EXPECT_EQ(r.Text(fields::kSex), "F");
  // The date is cut to its 11 characters like the other texts, but its letters keep their case:
  // the x stays small.
  EXPECT_EQ(r.Text(fields::kBirthDate), "12.25.1990x");
  EXPECT_EQ(r.Text(fields::kRemarks), "SHORT               ");
  // The Sun and Moon never carry a retrograde mark.
  c.RetroMark[1] = c.RetroMark[2] = " R";
  EXPECT_EQ(RecordFromChart(c, SampleSettings(), 1).Text(fields::RetroMark(1)), "  ");
}

TEST(ChartRecordLayout, UnstorableNumberFailsAtTheGivenStep) {
  chart::ChartData c = SampleChart();
  // Point 15 is an optional field, yet a value that can't be stored there still fails the whole
  // record.
  c.Position[15] = std::numeric_limits<float>::infinity();
  try {
    RecordFromChart(c, SampleSettings(), 915);
    ADD_FAILURE() << "stored";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.code, kOverflow);
    EXPECT_EQ(failure.step, 915);
  }
}

TEST(ChartRecordLoading, RoundTripGivesTheSameChart) {
  const chart::ChartData saved = SampleChart();
  const ChartRecord r = RecordFromChart(saved, SampleSettings(), 1);
  chart::ChartData c;
  // Slot 0 means the first chart. It decides which title is filled and whether the first-chart
  // copies are made.
  c.ChartSlot = 0;
  shell::Settings settings;
  LoadChartFromRecord(r, c, settings);
  EXPECT_EQ(c.birth.FirstName, "JOHN");
  EXPECT_EQ(c.birth.LastName, "SMITH");
  EXPECT_EQ(c.birth.Sex, "M");
  EXPECT_EQ(c.birth.DateText, "7.4.1976");
  EXPECT_EQ(c.birth.MonthInt, 7);
  EXPECT_EQ(c.birth.DayInt, 4);
  EXPECT_EQ(c.birth.YearInt, 1976);
  EXPECT_EQ(c.birth.TimeEntered, 10.30f);
  EXPECT_EQ(c.birth.AmPm, "PM");
  EXPECT_EQ(c.birth.ZoneEntered, 5.0f);
  EXPECT_EQ(c.birth.LongitudeEntered, -118.15f);
  EXPECT_EQ(c.birth.LatitudeEntered, 40.45f);
  EXPECT_EQ(c.birth.Remarks, "A REMARK            ");
  // Despite the field's name, the title loaded here is the first and last name joined by a blank.
  EXPECT_EQ(c.birth.FirstChartDateText, "JOHN SMITH");
  for (int i = 1; i <= 15; ++i) EXPECT_EQ(c.Position[i], saved.Position[i]) << i;
  for (int k = 1; k <= 12; ++k) EXPECT_EQ(c.Cusp[k], saved.Cusp[k]) << k;
  // The count is 14 although 15 positions are loaded: point 15 is reported by FortunePresent
  // alone.
  EXPECT_EQ(c.PointCount, 14);
  EXPECT_EQ(c.NodesPresent, 1);
  EXPECT_EQ(c.FortunePresent, 1);
  EXPECT_EQ(c.DeltaDegMin, 0.30f);
  EXPECT_EQ(settings.houseSystemName, "KOCH");
  EXPECT_EQ(settings.zodiacName, "SIDEREAL");
  // The texts are worked out again from the loaded positions. 20.75 is 20 degrees 45 minutes of
  // Aries; point 4 at 82.25 is 60 + 22.25, so 22Gem15, with its mark behind it; point 11 at 225.75
  // is 210 + 15.75, so 15Sco45.
  EXPECT_EQ(c.PositionText[1], "SUN 20Ari45  ");
  EXPECT_EQ(c.PositionText[4], "VEN 22Gem15 R");
  EXPECT_EQ(c.PositionText[11], "ASC 15Sco45");
  EXPECT_EQ(c.AscText, "15Sco45");
  // 22.875 degrees is 22 degrees 52.5 minutes, and the half minute is not rounded up.
  EXPECT_EQ(c.CuspText[1], "22Ari52");
  // The record has marks for ten points, so the points after them are loaded with blank ones.
  EXPECT_EQ(c.RetroMark[11], "  ");
  EXPECT_EQ(c.RetroMark[15], "  ");
  // Chart 1 fills the first-chart copies; a later chart leaves them and gets the later title.
  EXPECT_EQ(c.FirstChartPosition[14], saved.Position[14]);
  EXPECT_EQ(c.FirstChartPointCount, 14);
  EXPECT_EQ(c.FirstChartTime, 10.30f);
  EXPECT_EQ(c.FirstChartAmPm, "PM");
  chart::ChartData later;
  later.ChartSlot = 1;
  LoadChartFromRecord(r, later, settings);
  EXPECT_EQ(later.birth.LaterChartDateText, "JOHN SMITH");
  EXPECT_EQ(later.FirstChartPosition[1], 0.0f);
}

TEST(ChartRecordLoading, NamesAreCutAtTheirFirstDoubleSpace) {
  struct Case {
    const char* typed;
    const char* loaded;
  } cases[] = {
      {"ABCDEFGHIJ", "ABCDEFGHIJ"},   // fills the field
      {"ABCDEFGHIJK", "ABCDEFGHIJ"},  // cut to the field
      {"ABCDEFGHI", "ABCDEFGHI "},    // one padding blank: no double space to cut at
      {"ANN MARIE", "ANN MARIE "},    // likewise, and the inner blank survives
      {"ANN", "ANN"},
      {"", ""},
  };
  for (const auto& c : cases) {
    chart::ChartData chart = SampleChart();
    chart.birth.FirstName = c.typed;
    chart::ChartData loaded;
    shell::Settings settings;
    // The name passes through the padded field, so what comes back depends on its length: ANN is
    // followed by seven blanks and is cut clean, while an empty name is all blanks and is cut at
    // its start.
    LoadChartFromRecord(RecordFromChart(chart, settings, 1), loaded, settings);
    EXPECT_EQ(loaded.birth.FirstName, c.loaded) << c.typed;
  }
  // Last names: 11 characters keep one padding blank, 12 fill the field.
  struct Last {
    const char* typed;
    const char* loaded;
  } lasts[] = {{"ABCDEFGHIJK", "ABCDEFGHIJK "}, {"ABCDEFGHIJKL", "ABCDEFGHIJKL"}, {"DOE", "DOE"}};
  for (const auto& c : lasts) {
    chart::ChartData chart = SampleChart();
    chart.birth.LastName = c.typed;
    chart::ChartData loaded;
    shell::Settings settings;
    LoadChartFromRecord(RecordFromChart(chart, settings, 1), loaded, settings);
    EXPECT_EQ(loaded.birth.LastName, c.loaded) << c.typed;
  }
}

TEST(ChartRecordLoading, DateNumbersFromTheStoredDate) {
  struct Case {
    const char* date;
    int month, day, year;
    const char* text;
  } cases[] = {
      {"7.4.1976", 7, 4, 1976, "7.4.1976"},
      {"12.25.1990", 12, 25, 1990, "12.25.1990"},
      {"1.5.-44", 1, 5, -44, "1.5.-44"},
      {"3.1.2000 x", 3, 1, 2000, "3.1.2000"},
      {"10.10.12345", 10, 10, 12345, "10.10.12345"},
  };
  for (const auto& c : cases) {
    ChartRecord r;
    // The rest of the record stays blank, as a new ChartRecord is. The text ends at the first
    // blank, so "3.1.2000 x" loses its tail, and the sign of a negative year is kept.
    r.SetText(fields::kBirthDate, c.date);
    chart::ChartData chart;
    LoadBirthData(r, chart);
    EXPECT_EQ(chart.birth.DateText, c.text) << c.date;
    EXPECT_EQ(chart.birth.MonthInt, c.month) << c.date;
    EXPECT_EQ(chart.birth.DayInt, c.day) << c.date;
    EXPECT_EQ(chart.birth.YearInt, c.year) << c.date;
  }
}

TEST(ChartRecordLoading, OldRecordWithoutTheOptionalFields) {
  ChartRecord r = RecordFromChart(SampleChart(), SampleSettings(), 1);
  std::string bytes = r.bytes();
  // Bytes 173 to 225 run from the house system name to the end of the remarks, with the zodiac
  // name, the adjustment and points 13 to 15 between them.
  for (std::size_t i = 173; i <= 225; ++i) bytes[i] = '\0';
  chart::ChartData c;
  // A value left from before, to prove that an absent adjustment is loaded as 0 and not skipped.
  c.DeltaDegMin = 5;
  shell::Settings settings;  // PLACIDUS, TROPICAL
  LoadChartFromRecord(ChartRecord(bytes), c, settings);
  EXPECT_EQ(c.PointCount, 12);
  EXPECT_EQ(c.NodesPresent, 0);
  EXPECT_EQ(c.FortunePresent, 0);
  EXPECT_EQ(c.FirstChartPointCount, 12);
  EXPECT_EQ(c.DeltaDegMin, 0.0f);
  EXPECT_EQ(c.birth.Remarks, std::string(20, '\0'));
  // Absent names leave the settings as they were, unlike the adjustment, which is reset.
  EXPECT_EQ(settings.houseSystemName, "PLACIDUS");
  EXPECT_EQ(settings.zodiacName, "TROPICAL");
  // The same with the fields blank instead of zero.
  for (std::size_t i = 173; i <= 225; ++i) bytes[i] = ' ';
  LoadChartFromRecord(ChartRecord(bytes), c, settings);
  EXPECT_EQ(c.PointCount, 12);
  EXPECT_EQ(c.FortunePresent, 0);
  EXPECT_EQ(settings.houseSystemName, "PLACIDUS");
  EXPECT_EQ(settings.zodiacName, "TROPICAL");
}

TEST(ChartRecordLoading, OptionalValuesWithAZeroLowByteArePresent) {
  // 90 degrees and an adjustment of 1.00 have a zero lowest mantissa byte, like an absent field.
  chart::ChartData saved = SampleChart();
  // 90 is stored as 00 00 34 87, and 32 below as 00 00 00 86, where the exponent byte alone is not
  // zero. Presence can't be judged from the low bytes.
  saved.Position[13] = 90.0f;
  saved.Position[14] = 270.0f;
  saved.Position[15] = 32.0f;
  saved.DeltaDegMin = 1.0f;
  chart::ChartData c;
  shell::Settings settings;
  LoadChartFromRecord(RecordFromChart(saved, SampleSettings(), 1), c, settings);
  EXPECT_EQ(c.NodesPresent, 1);
  EXPECT_EQ(c.Position[13], 90.0f);
  EXPECT_EQ(c.FortunePresent, 1);
  EXPECT_EQ(c.Position[15], 32.0f);
  EXPECT_EQ(c.DeltaDegMin, 1.0f);
}

TEST(ChartRecordTests, EmptyAndBlankHead) {
  struct Case {
    const char* name;
    std::string head;  // the first 34 bytes
    bool empty, blankHead;
  } cases[] = {
      {"deleted", std::string(34, ' '), true, true},
      {"used", "JOHN      SMITH       M7.4.1976   ", false, false},
      {"names but no date", "JOHN      SMITH       M           ", true, false},
      {"date but no names", "                       7.4.1976   ", false, false},
      {"zero bytes", std::string(34, '\0'), false, false},
  };
  for (const auto& c : cases) {
    // The head is the two names, the sex and the date: 10 + 12 + 1 + 11 = 34 bytes, and 222 blanks
    // fill the record to 256. In these cases a blank date makes the record empty whatever the
    // names hold, while a blank head needs all 34 bytes blank. Zero bytes count as neither.
    std::string bytes = c.head + std::string(222, ' ');
    ChartRecord r(bytes);
    EXPECT_EQ(IsEmptyRecord(r), c.empty) << c.name;
    EXPECT_EQ(IsBlankHead(r), c.blankHead) << c.name;
  }
  EXPECT_TRUE(IsEmptyRecord(ChartRecord()));
  EXPECT_TRUE(IsBlankHead(ChartRecord()));
}

TEST(ChartRecordTests, ShowableNumbers) {
  EXPECT_TRUE(HasShowableNumbers(RecordFromChart(SampleChart(), SampleSettings(), 1)));
  // All FF bytes decode to a finite but huge negative number, so being finite is not enough to be
  // showable.
  ChartRecord garbage(std::string(256, '\xFF'));
  EXPECT_FALSE(HasShowableNumbers(garbage));
  ChartRecord r = RecordFromChart(SampleChart(), SampleSettings(), 1);
  // 4000 can be stored without trouble; it is the later check for showing that turns it down.
  r.SetNumber(fields::HouseCusp(7), 4000.0f, 1);
  EXPECT_FALSE(HasShowableNumbers(r));
  // Garbage in an absent optional field is not looked at; in a present one it is.
  ChartRecord old = RecordFromChart(SampleChart(), SampleSettings(), 1);
  old.SetNumber(fields::kPartOfFortune, 1e30f, 1);
  EXPECT_FALSE(HasShowableNumbers(old));
  // Loading such a record anyway gives texts, not a crash.
  chart::ChartData c;
  shell::Settings settings;
  LoadChartFromRecord(garbage, c, settings);
  // The text keeps its usual width even for garbage: 4 characters of name, 7 of position and 2 of
  // mark.
  EXPECT_EQ(c.PositionText[1].size(), 13u);
}

TEST(IndexNamesFromRecords, RebuildCutsOnlyAfterText) {
  // The cut is made at a double space that follows text. Leading blanks and an all-blank field are
  // therefore kept whole, where CutBeforeDoubleSpace cuts at the very first pair and returns
  // nothing.
  EXPECT_EQ(RebuiltIndexName("JOHN      "), "JOHN");
  EXPECT_EQ(RebuiltIndexName("ABCDEFGHI "), "ABCDEFGHI ");
  EXPECT_EQ(RebuiltIndexName("ABCDEFGHIJ"), "ABCDEFGHIJ");
  EXPECT_EQ(RebuiltIndexName("          "), "          ");
  EXPECT_EQ(RebuiltIndexName("  X       "), "  X       ");
  EXPECT_EQ(CutBeforeDoubleSpace("          "), "");
}

}  // namespace
}  // namespace celestra::database
