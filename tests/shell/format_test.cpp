/*
 * Pins down how numbers become text and text becomes numbers, in the manner of BASIC's PRINT,
 * PRINT USING and VAL. Each test calls the functions directly on a few values and shares no state
 * with the others. Between the two directions stand the conversions to 32-bit integers, with their
 * rounding and limits.
 */
#include "shell/format.hpp"

#include <gtest/gtest.h>

namespace celestra::shell {
namespace {

// A space takes the place of a plus sign, and the zero before the point is dropped. Seven digits
// fit, so 1234567 stays plain while 12345678 is rounded to 1.234568E+07.
TEST(PlainNumber, SinglePrecisionTexts) {
  struct Case {
    float value;
    const char* text;
  } cases[] = {
      {0, " 0 "},
      {5, " 5 "},
      {-5, "-5 "},
      {0.5f, " .5 "},
      {-0.25f, "-.25 "},
      {12.34f, " 12.34 "},
      {1234567, " 1234567 "},
      {12345678, " 1.234568E+07 "},
      {0.01f, " .01 "},
      {0.001f, " 1E-03 "},
      {1.0f / 3, " .3333333 "},
      {100, " 100 "},
      {2451545, " 2451545 "},
  };
  for (const auto& c : cases) EXPECT_EQ(PlainNumber(c.value), c.text) << c.value;
}

// The argument's type selects the double overload, which marks the exponent with D instead of E.
TEST(PlainNumber, DoublePrecisionUsesSixteenDigits) {
  EXPECT_EQ(PlainNumber(2451545.0), " 2451545 ");
  EXPECT_EQ(PlainNumber(2451544.5 + 0.5), " 2451545 ");
  EXPECT_EQ(PlainNumber(0.1), " .1 ");
  EXPECT_EQ(PlainNumber(1e20), " 1D+20 ");
}

// A number too wide for its mask is printed in full after a percent sign. An underscore makes the
// next character literal, so "_##_," is a literal #, a one-digit field and a comma, and 12 gives
// "#%12,". The double nearest -3.05 lies slightly closer to zero, hence -3.0.
TEST(FormatUsing, Masks) {
  struct Case {
    const char* mask;
    double value;
    const char* text;
  } cases[] = {
      {"###", 5, "  5"},
      {"###", 5.5, "  6"},
      {"###", -12, "-12"},
      {"###", 1234, "%1234"},
      {"##", 7, " 7"},
      {"##", 0, " 0"},
      {"#", 0, "0"},
      {"+####.#", 12.34, "  +12.3"},
      {"+####.#", -3.05, "   -3.0"},
      {"+#####", 42, "   +42"},
      {"+#####", -42, "   -42"},
      {" ##.##", 3.14159, "  3.14"},
      {" ##.##", 123.4, " %123.40"},
      {" #####", 17, "    17"},
      {"+##.##", 1.05, " +1.05"},
      {"+###.##", -118.25, "-118.25"},
      {"##.## ", 0.5, " 0.50 "},
      {"_##_", 3, "#3"},
      {"_##_)", 2, "#2)"},
      {"_##_,", 12, "#%12,"},
      {"_##_ ", 1, "#1 "},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatUsing(c.mask, c.value), c.text) << c.mask << " " << c.value;
}

// The backslashes count as part of the field: two of them and two spaces make four characters, to
// which text is cut or padded.
TEST(FormatUsingText, Fields) {
  EXPECT_EQ(FormatUsingText("\\  \\", "ABCDEF"), "ABCD");
  EXPECT_EQ(FormatUsingText("\\  \\", "AB"), "AB  ");
  EXPECT_EQ(FormatUsingText("!", "XYZ"), "X");
  EXPECT_EQ(FormatUsingText("& end", "text"), "text end");
}

// The three differ on halves and below zero: -2.5 gives -2, -3 and -2. A value too large, such as
// 1e12, stops at the largest 32-bit integer.
TEST(IntegerConversions, HalfToEvenFloorAndWholePart) {
  struct Case {
    double value;
    int even, floor, whole;
  } cases[] = {
      {2.5, 2, 2, 2},
      {3.5, 4, 3, 3},
      {-2.5, -2, -3, -2},
      {-0.5, 0, -1, 0},
      {2.9, 3, 2, 2},
      {-2.1, -2, -3, -2},
      {1e12, 2147483647, 2147483647, 2147483647},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RoundHalfEven(c.value), c.even) << c.value;
    EXPECT_EQ(Floor(c.value), c.floor) << c.value;
    EXPECT_EQ(WholePart(c.value), c.whole) << c.value;
  }
}

// Converting a double outside the range to an integer is undefined in C++, so the test must come
// first. Both ends belong to the range; a fraction such as 1.5 is refused.
TEST(IntegerConversions, Int32RangeIsKnownBeforeConverting) {
  struct Case {
    double value;
    bool holds;
  } cases[] = {
      {2147483647.0, true}, {-2147483648.0, true}, {2147483648.0, false}, {-2147483649.0, false},
      {1e30, false},        {-1e30, false},        {1.5, false},          {0.0, true},
  };
  for (const auto& c : cases) EXPECT_EQ(IsInt32(c.value), c.holds) << c.value;
}

// Reading stops at the first character that does not fit and keeps the number before it. Spaces
// are skipped, an exponent without digits is ignored, and 1e999 becomes 1.7e38 instead of an
// error.
TEST(LeadingNumber, ReadsLikeVal) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"2", 2},   {" 2", 2},   {"2.9", 2.9}, {"2abc", 2},       {"abc", 0},  {"", 0},
      {"-1", -1}, {"1 0", 10}, {"1E2", 100}, {"1D2", 100},      {".5", 0.5}, {"+3", 3},
      {"1e", 1},  {"1e+", 1},  {"-", 0},     {"1e999", 1.7e38},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(LeadingNumber(c.text), c.value) << c.text;
}

// Here the entire text must be a number, though it may have a fraction. Empty text succeeds as 0;
// v starts at -1 to show that it was really set. Unlike LeadingNumber, 1e999 fails.
TEST(ParseNumber, AcceptsOnlyWholeNumbers) {
  double v = -1;
  EXPECT_TRUE(ParseNumber("", v));
  EXPECT_EQ(v, 0);
  EXPECT_TRUE(ParseNumber(" -74.30 ", v));
  EXPECT_DOUBLE_EQ(v, -74.30);
  EXPECT_FALSE(ParseNumber("12abc", v));
  EXPECT_FALSE(ParseNumber("abc", v));
  EXPECT_FALSE(ParseNumber("1e999", v));
  EXPECT_FALSE(ParseNumber(".", v));
}

}  // namespace
}  // namespace celestra::shell
