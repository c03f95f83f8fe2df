/*
 * Checks the way from the text of a customisation file to program settings. ReadCustomText takes a
 * bounded piece of the file, ParseCustomParameters turns it into eleven numbers, and
 * ApplyCustomParameters derives names, switches and colours from them. The numbers are indexed
 * from 1, as P1 to P11, and a missing or unreadable one counts as 0. Most derivation tests skip
 * the file and start from text through FromText.
 */
#include "shell/custom_parameters.hpp"

#include <gtest/gtest.h>

#include <cerrno>

#include "shell/parameter_editor.hpp"
#include "tests/support/scratch_directory.hpp"

namespace celestra::shell {
namespace {

// Starts from default settings, so the result depends on the text alone. A number out of range
// leaves as CustomValueError before anything is applied.
Settings FromText(std::string_view text) {
  Settings s;
  ApplyCustomParameters(s, ParseCustomParameters(text));
  return s;
}

TEST(ParseCustomParameters, ReadsCommasAndLineEnds) {
  auto p = ParseCustomParameters("3, 2 ,1\r\n30\n11111,2,4,12,114,101,1");
  // The leading 0 only fills index 0, so that expected[i] lines up with P1 to P11.
  int expected[] = {0, 3, 2, 1, 30, 11111, 2, 4, 12, 114, 101, 1};
  for (int i = 1; i <= 11; ++i) EXPECT_EQ(p[i], expected[i]) << "P" << i;
}

TEST(ParseCustomParameters, OnlyElevenValuesAndShortFilesKeepZero) {
  auto many = ParseCustomParameters("1,2,3,4,5,6,7,8,9,10,11,12,13");
  EXPECT_EQ(many[11], 11);
  auto few = ParseCustomParameters("5\n2\n");
  EXPECT_EQ(few[1], 5);
  EXPECT_EQ(few[2], 2);
  for (int i = 3; i <= 11; ++i) EXPECT_EQ(few[i], 0);
}

TEST(ParseCustomParameters, JunkAndBinaryDoNotBreakIt) {
  // The length is passed because the bytes include a zero, at which a string built from the bare
  // literal would end.
  std::string binary("\x01\xff\x00\x7f,12,-7.5,abc,,\x1a\x33", 19);
  auto p = ParseCustomParameters(binary);
  EXPECT_EQ(p[1], 0);
  EXPECT_EQ(p[2], 12);
  // Fractions are rounded, not cut off: -7.5 becomes -8, where truncation would give -7.
  EXPECT_EQ(p[3], -8);
  EXPECT_EQ(p[4], 0);
  EXPECT_EQ(p[5], 0);
  EXPECT_EQ(p[6], 0);  // nothing after the end-of-file mark is read
}

// The range is checked after rounding: 2147483647.5 in P11 becomes 2147483648 and is refused. The
// lowest 32-bit value is accepted in P3 but refused in P4, whose range starts at -2147483647.
TEST(ParseCustomParameters, NumbersTheParametersCannotHoldAreRefused) {
  struct Case {
    std::string text;
    int refused = 0;  // the parameter named, 0 when the text is read
    // Expected P3 and P4, compared only when the text is read without an error.
    std::int32_t p3 = 0, p4 = 0;
  } cases[] = {
      {"0,2,0,-2147483648", 4},
      {"0,2,0, -2147483648.4 ", 4},
      {"0,2,0,2147483648", 4},
      {"9e99", 1},
      {"0,-9e99", 2},
      {std::string(100000, '9'), 1},
      {"0,0,0,0,0,0,0,0,0,0,2147483647.5", 11},
      // The ends of the range, and values past the eleventh, which are never read.
      {"0,2,-2147483648,-2147483647", 0, -2147483647 - 1, -2147483647},
      {"0,2,2147483647,2147483647", 0, 2147483647, 2147483647},
      {"0,2,1,5,0,0,0,0,0,0,0,9e99", 0, 1, 5},
  };
  for (const auto& c : cases) {
    // One case is 100000 digits long, so failure output shows just its start.
    const std::string shown = c.text.substr(0, 40);
    // A reader that goes on counts the number as 0 and keeps the others.
    CustomValueError refused;
    // This overload reports through its second argument instead of throwing, and leaves the
    // parameter number at 0 when nothing is refused.
    const CustomParameters lenient = ParseCustomParameters(c.text, refused);
    EXPECT_EQ(refused.parameter, c.refused) << shown;
    if (c.refused != 0) {
      EXPECT_EQ(lenient[c.refused], 0) << shown;
    }
    if (c.refused == 4) {
      EXPECT_EQ(lenient[2], 2) << shown;  // each such case has P2 = 2
    }
    try {
      const CustomParameters p = ParseCustomParameters(c.text);
      EXPECT_EQ(c.refused, 0) << shown;
      EXPECT_EQ(p[3], c.p3) << shown;
      EXPECT_EQ(p[4], c.p4) << shown;
    } catch (const CustomValueError& error) {
      EXPECT_EQ(error.parameter, c.refused) << shown;
      const std::string message = CustomValueMessage(error);
      // Searching backwards from position 0 can match only at the start, so this tests the prefix.
      EXPECT_EQ(message.rfind("P" + std::to_string(c.refused) + " = ", 0), 0u) << message;
      // The limit holds for the number of 100000 digits too, so the message cannot quote it in
      // full.
      EXPECT_LT(message.size(), 80u) << message;
    }
  }
  try {
    ParseCustomParameters("0,2,0,-2147483648");
  } catch (const CustomValueError& error) {
    EXPECT_EQ(CustomValueMessage(error),
              "P4 = -2147483648 is out of range (-2147483647 to 2147483647)");
  }
}

// A file longer than the 64 KiB read is used when its eleven values lie within them, whatever
// follows; one whose values begin or go on beyond them is refused.
TEST(ReadCustomText, ReadsAsFarAsTheElevenValues) {
  const celestra::testing::ScratchDirectory dir("celestra-custom");
  const std::string values = "2,2,1,30,11111,0,0,0,0,0,7";
  // 70000 blanks are more than the 65536 bytes read, so whatever follows them lies outside. The
  // 60000 blanks used below still leave room for the 26 characters of values.
  const std::string wide(70000, ' ');
  std::string blankLines;
  for (int n = 0; n < 40000; ++n) blankLines += "\r\n";
  struct Case {
    std::string name;
    std::string text;
    int err;  // 0: read, P1..P4 and P11 as the values say
  } cases[] = {
      {"no line end", values, 0},
      {"blank lines after", values + "\r\n" + blankLines, 0},
      {"one a line", "2\n2\n1\n30\n11111\n0\n0\n0\n0\n0\n7\n" + wide, 0},
      {"leading blanks", std::string(60000, ' ') + values + "\r\n" + wide, 0},
      {"bytes after", values + "\r\n" + std::string(100000, 'x'), 0},
      {"blanks after the last, no line end", values + wide, 0},
      {"tabs after the last, no line end", values + std::string(70000, '\t'), 0},
      {"the text beyond the read not taken", values + wide + "9\r\n", 0},
      {"the values beyond the read", wide + values, EFBIG},
      {"the last value beyond the read", "2,2,1,30,11111,0,0,0,0,0," + wide + "7", EFBIG},
      {"the last value's digits beyond the read", values + std::string(70000, '7'), EFBIG},
  };
  for (const auto& c : cases) {
    dir.Write("CUSTOM.ZOD", c.text);
    std::string text;
    // A blank or tab at the cut shows that the eleventh value has ended. A digit there does not,
    // so the value may be incomplete and the result is EFBIG.
    EXPECT_EQ(ReadCustomText(dir.Path("CUSTOM.ZOD"), kCustomFileLimit, text), c.err) << c.name;
    EXPECT_LE(text.size(), kCustomFileLimit) << c.name;
    if (c.err != 0) continue;
    const CustomParameters p = ParseCustomParameters(text);
    const int expected[] = {2, 2, 1, 30};
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(p[i], expected[i - 1]) << c.name << " P" << i;
    EXPECT_EQ(p[11], 7) << c.name;
  }
}

// P1 picks the house system: 3 and 4 both mean EQUAL, and the unlisted 7 falls back to PLACIDUS
// like 0. P2 gives SIDEREAL for 2, and TROPICAL for 1 or when absent.
TEST(DeriveSettings, HouseSystemsAndZodiac) {
  struct Case {
    const char* file;
    const char* house;
    const char* zodiac;
  } cases[] = {{"0", "PLACIDUS", "TROPICAL"},   {"2,2", "KOCH", "SIDEREAL"},
               {"3", "EQUAL", "TROPICAL"},      {"4", "EQUAL", "TROPICAL"},
               {"5,1", "CAMPANUS", "TROPICAL"}, {"7", "PLACIDUS", "TROPICAL"}};
  for (const auto& c : cases) {
    auto s = FromText(c.file);
    EXPECT_EQ(s.houseSystemName, c.house) << c.file;
    EXPECT_EQ(s.zodiacName, c.zodiac) << c.file;
  }
}

// The second to fifth digits of P5 switch ascendant, midheaven, nodes and fortune: 11010 gives 1,
// 0, 1, 0. Zero acts like 11100. In -1111 the sign is no digit, so there is no fifth one and
// fortune stays off. The point count is 14 in the rows with nodes on and 12 in the others.
TEST(DeriveSettings, PointSwitchesFromDigitPositions) {
  struct Case {
    int p5;
    int asc, mid, nodes, fortune, count;
  } cases[] = {{11111, 1, 1, 1, 1, 14}, {11100, 1, 1, 0, 0, 12}, {0, 1, 1, 0, 0, 12},
               {11010, 1, 0, 1, 0, 14}, {10011, 0, 0, 1, 1, 14}, {-1111, 1, 1, 1, 0, 14}};
  for (const auto& c : cases) {
    auto s = FromText("0,0,0,0," + std::to_string(c.p5));
    EXPECT_EQ(s.ascendantSwitch, c.asc) << c.p5;
    EXPECT_EQ(s.midheavenSwitch, c.mid) << c.p5;
    EXPECT_EQ(s.nodesSwitch, c.nodes) << c.p5;
    EXPECT_EQ(s.fortuneSwitch, c.fortune) << c.p5;
    EXPECT_EQ(s.pointCountDefault, c.count) << c.p5;
  }
}

// Colours above 100 are stored with 100 added: 115 and 107 give 15 on 7. A P9 of 0 selects
// foreground 14, while 1 gives 0.
TEST(DeriveSettings, ColoursAndPaperChange) {
  struct Case {
    int p9, p10;
    int fg, bg;
  } cases[] = {{0, 0, 14, 0}, {1, 0, 0, 0}, {115, 107, 15, 7}, {114, 101, 14, 1}};
  for (const auto& c : cases) {
    // Eight zeros come first so that the two colours land in P9 and P10, followed by P11 = 1.
    auto s =
        FromText("0,0,0,0,0,0,0,0," + std::to_string(c.p9) + "," + std::to_string(c.p10) + ",1");
    EXPECT_EQ(s.foreground, c.fg) << c.p9;
    EXPECT_EQ(s.background, c.bg) << c.p10;
    EXPECT_EQ(s.paperChange, 1);
  }
}

// P4 supplies the two decimals after P3 and is not divided by 60: 0 and 30 give 0.30. A minus on
// either number makes the whole result negative, so 2 and -15 give -2.15, not 1.85.
TEST(DeriveSettings, SiderealAdjustment) {
  struct Case {
    int p3, p4;
    float delta;
  } cases[] = {{1, 5, 1.05f}, {0, 30, 0.30f}, {-1, 5, -1.05f}, {2, -15, -2.15f}, {0, 0, 0}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(DeltaFromParameters(c.p3, c.p4), c.delta);
}

}  // namespace
}  // namespace celestra::shell
