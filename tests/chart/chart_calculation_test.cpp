/*
 * Follows a chart from typed text to printed page: dates, times and coordinates become numbers,
 * the numbers become point positions, and these become the table report. The small conversions are
 * called directly with ordinary and edge values. The whole-chart tests start from SampleChart,
 * which varies only latitude and house system; the report tests then change fields of the finished
 * chart and print it under settings of their own.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "base/failure.hpp"
#include "chart/birth_data.hpp"
#include "chart/compute_chart.hpp"
#include "chart/format_position.hpp"
#include "chart/tabular_report.hpp"
#include "tests/support/typed_chart.hpp"

namespace celestra::chart {
namespace {

TEST(FormatPosition, RoundingAtSignAndDegreeEdges) {
  // Minutes are rounded to the nearest and the carry runs on through degree and sign: 359.995 is
  // 29 degrees 59.7 minutes of Pisces and prints as 00Ari00. A negative longitude counts by its
  // size, so -93.1 is 3.1 degrees into Cancer, 03Can06, and not 266.9.
  struct Case {
    float longitude;
    int point;
    const char* full;
  } cases[] = {
      {359.995f, 11, "ASC 00Ari00"}, {29.9999f, 1, "SUN 00Tau00"},  {0.5f, 2, "MOO 00Ari30"},
      {15.25f, 3, "MER 15Ari15"},    {45.3833f, 15, "PF  15Tau23"}, {-93.1f, 4, "VEN 03Can06"},
      {0.0f, 13, "MNN 00Ari00"},     {359.5f, 14, "MSN 29Pis30"},
  };
  for (const auto& c : cases) {
    auto texts = FormatPosition(c.longitude, c.point);
    EXPECT_EQ(texts.full, c.full) << c.longitude;
    EXPECT_EQ(texts.brief, std::string(c.full).substr(4)) << c.longitude;
  }
}

TEST(FormatHeaderNumber, TwoDecimalsCutNotRounded) {
  // Whole values print without decimals and a fraction below one without its leading zero. 12.3456
  // tells cutting from rounding, which would give 12.35.
  struct Case {
    float value;
    const char* text;
  } cases[] = {{74, "74"},       {-74.05f, "-74.05"},   {0.5f, ".50"},
               {8.3f, "8.30"},   {40.45f, "40.45"},     {12.3456f, "12.34"},
               {10.3f, "10.30"}, {-118.15f, "-118.15"}, {12, "12"},
               {0, "0"}};
  for (const auto& c : cases) EXPECT_EQ(FormatHeaderNumber(c.value), c.text) << c.value;
}

TEST(BirthConversions, DatesAmPmAndSexagesimal) {
  float m = 0, d = 0, y = 0;
  EXPECT_TRUE(ParseDateText("5.3.1962", m, d, y));
  EXPECT_EQ(m, 5);
  EXPECT_EQ(d, 3);
  EXPECT_EQ(y, 1962);
  EXPECT_TRUE(ParseDateText("1.5.1990", m, d, y));
  EXPECT_EQ(d, 5);
  EXPECT_FALSE(ParseDateText("1990", m, d, y));
  EXPECT_FALSE(ParseDateText("1.1990", m, d, y));
  // Splitting checks no ranges: month 13 and day 45 pass, and the minus sign stays with the year.
  EXPECT_TRUE(ParseDateText("13.45.-200", m, d, y));
  EXPECT_EQ(y, -200);

  // A P in either case, even behind a dot, makes PM, and other text, the empty one included, falls
  // back to AM; MM is kept as it is.
  for (const char* pm : {"p", "PM", "p.m.", ".P"}) EXPECT_EQ(NormalizeAmPm(pm), "PM") << pm;
  for (const char* am : {"a", "am", "x", ""}) EXPECT_EQ(NormalizeAmPm(am), "AM") << am;
  EXPECT_EQ(NormalizeAmPm("MM"), "MM");

  EXPECT_FLOAT_EQ(DmsToDecimal(40.30f), 40.5f);
  // The decimals are minutes and take the sign of the whole: -74.05 is -(74 + 5/60).
  EXPECT_NEAR(DmsToDecimal(-74.05f), -74.083333f, 1e-5);
  EXPECT_FLOAT_EQ(DmsToDecimal(0), 0);
}

TEST(BirthConversions, SignCheck) {
  // Zone and longitude must agree in sign. Zone 0 has no sign, so there the size of the longitude
  // decides: -23.9 passes and 30 does not.
  struct Case {
    float zone, longitude;
    bool passes;
  } cases[] = {{5, 74, true},   {5, -74, false},   {0, 0.10f, true}, {0, 30, false},
               {-1, -15, true}, {0, -23.9f, true}, {-5, 74, false}};
  for (const auto& c : cases)
    EXPECT_EQ(SignCheckPasses(c.zone, c.longitude), c.passes) << c.zone << " " << c.longitude;
}

TEST(BirthConversions, UniversalTimeLatitudeAndZeroMarkers) {
  BirthData b;
  b.TimeEntered = 12.00f;
  b.ZoneEntered = 0;
  b.LongitudeEntered = 0;
  b.LatitudeEntered = 0;
  ConvertBirthData(b, false);
  EXPECT_FLOAT_EQ(b.UniversalHours, 0);
  // A typed 0 is stored as a tiny nonzero value, so the converted coordinates must not be compared
  // with 0.
  EXPECT_FLOAT_EQ(b.Longitude, 1.7E-9f);
  EXPECT_FLOAT_EQ(b.Latitude, 1.7E-9f);
  b.TimeEntered = 15.30f;
  b.ZoneEntered = 5.30f;
  b.LatitudeEntered = 40.30f;
  ConvertBirthData(b, false);
  EXPECT_NEAR(b.UniversalHours, 3.5f + 5.5f, 1e-5);
  EXPECT_NEAR(b.Latitude, 0.70686f, 1e-5);
  BirthData t;
  t.LongitudeEntered = 74.00f;
  ConvertBirthData(t, true);
  // With true as the second argument the zone comes from the longitude at 15 degrees an hour, 74 /
  // 15 = 4.9333. It is already in decimal hours and enters the universal time as it is.
  EXPECT_NEAR(t.ZoneEntered, 4.9333f, 1e-4);
  EXPECT_NEAR(t.UniversalHours, 4.9333f, 1e-4);
}

// A chart typed as 7.4.1976, 3.30 PM, zone 5, longitude 74.00, latitude 40.45.
ChartData SampleChart(float latitude = 40.45f, int houseSystem = 0) {
  shell::Settings settings;
  settings.params[1] = houseSystem;
  shell::DeriveSettings(settings);
  return celestra::testing::ChartOfTypedBirth({"7.4.1976", 3.30f, "PM", 5, 74, latitude}, settings);
}

TEST(ComputeChart, FillsEveryPointAndKeepsTheFirstChart) {
  ChartData chart = SampleChart();
  EXPECT_FLOAT_EQ(chart.birth.UniversalHours, 3.5f + 5 + 12);
  for (int i = 1; i <= 15; ++i) {
    EXPECT_TRUE(std::isfinite(chart.Position[i])) << i;
    EXPECT_GE(chart.Position[i], 0) << i;
    EXPECT_LE(chart.Position[i], 360) << i;
    // Eleven characters are label, blank and position, as in SUN 12Can58; points 1 to 10 add their
    // two-character retrograde mark.
    EXPECT_EQ(chart.PositionText[i].size(), i <= 10 ? 13u : 11u) << i;
  }
  EXPECT_EQ(chart.RetroMark[1], "  ");
  EXPECT_EQ(chart.RetroMark[2], "  ");
  EXPECT_FLOAT_EQ(chart.MotionIndicator[11], 6.48f);
  // The south node lies opposite the north node. Adding 360 keeps the dividend positive, because
  // fmod returns the dividend's sign.
  EXPECT_FLOAT_EQ(std::fmod(chart.Position[14] - chart.Position[13] + 360, 360), 180);
  for (int i = 1; i <= 14; ++i) EXPECT_FLOAT_EQ(chart.FirstChartPosition[i], chart.Position[i]);
  EXPECT_EQ(chart.AscText, chart.PositionText[11].substr(4));
  EXPECT_EQ(chart.FirstChartAmPm, "PM");
  // The Part of Fortune: Moon - Sun + Ascendant, within one turn.
  float fortune = chart.Position[2] - chart.Position[1] + chart.Position[11];
  // For this birth the sum stays inside the turn: about 194.62 - 102.97 + 232.27 = 323.92, the
  // table's 23Aqu56 to within a minute.
  if (fortune < 0) fortune += 360;
  EXPECT_NEAR(chart.Position[15], fortune, 1e-3);
}

TEST(ComputeChart, HighLatitudeFailsAsDomainError) {
  // Placidus fails beyond the polar circle; Koch only where the Midheaven's declination makes
  // the ascensional difference impossible.
  for (auto [system, latitude] : {std::pair{0, 70.00f}, std::pair{2, 89.00f}}) {
    try {
      SampleChart(latitude, system);
      ADD_FAILURE() << "system " << system << " should fail at 70 degrees";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.code, 5);
      EXPECT_GT(failure.step, 0);
    }
  }
  // Equal and Campanus houses are defined there.
  EXPECT_NO_THROW(SampleChart(70.00f, 3));
  EXPECT_NO_THROW(SampleChart(70.00f, 5));
}

TEST(TableReport, HardcopyTextByteForByte) {
  // The node and fortune columns keep the eleven characters of their position texts, the blank
  // columns have thirteen; the cusps title carries the remarks on a redisplay only.
  const std::string b13(13, ' ');
  struct Case {
    const char* name;
    // The tens digit switches the nodes and the ones digit the Part of Fortune.
    int switches;  // custom parameter 5
    int fresh;     // FreshChartFlag
    std::string planets, cuspsTitle;
  };
  // With the nodes off the Part of Fortune moves up from the third row into the first, where MNN
  // would stand.
  const Case cases[] = {
      {"nodes and fortune", 11111, 1,
       "SUN 12Can58    MAR 28Leo44    URA 03Sco03 R  MNN 09Sco25  " + b13 +
           "\r\nMOO 14Lib37    JUP 22Tau51    NEP 11Sag47 R  MSN 09Tau25  " + b13 +
           "\r\nMER 00Can31    SAT 03Leo25    PLU 09Lib01    PF  23Aqu56  " + b13,
       "PLACIDUS HOUSE CUSPS"},
      {"fortune alone, redisplayed", 11101, 0,
       "SUN 12Can58    MAR 28Leo44    URA 03Sco03 R  PF  23Aqu56  " + b13 +
           "\r\nMOO 14Lib37    JUP 22Tau51    NEP 11Sag47 R  " + b13 + "  " + b13 +
           "\r\nMER 00Can31    SAT 03Leo25    PLU 09Lib01    " + b13 + "  " + b13,
       "PLACIDUS HOUSE CUSPS" + std::string(18, ' ') + "AT HOME"},
      {"neither", 11100, 1,
       "SUN 12Can58    MAR 28Leo44    URA 03Sco03 R  " + b13 + "  " + b13 +
           "\r\nMOO 14Lib37    JUP 22Tau51    NEP 11Sag47 R  " + b13 + "  " + b13 +
           "\r\nMER 00Can31    SAT 03Leo25    PLU 09Lib01    " + b13 + "  " + b13,
       "PLACIDUS HOUSE CUSPS"},
  };
  for (const auto& c : cases) {
    ChartData chart = SampleChart();
    chart.FreshChartFlag = c.fresh;
    chart.birth.Remarks = "AT HOME";
    // The chart is already calculated, so these settings reach the printing only and all cases
    // show the same positions.
    shell::Settings settings;
    settings.params[5] = c.switches;
    shell::DeriveSettings(settings);
    EXPECT_EQ(TableHardcopyText(chart, settings),
              " \r\n\r\nDATE: 7.4.1976   TIME: 3.30 PM  TIME ZONE: 5  LONG: 74  LAT: 40.45\r\n"
              "\r\nPOSITIONS OF SUN, MOON, AND PLANETS   TROPICAL ZODIAC\r\n" +
                  c.planets + "\r\nVEN 17Can33  " + std::string(32, ' ') + b13 + "  " + b13 +
                  "\r\n\r\n" + c.cuspsTitle +
                  "\r\n1  22Sco16    4  04Pis36    7  22Tau16    10 04Vir36"
                  "\r\n2  22Sag38    5  06Ari15    8  22Gem38    11 06Lib15"
                  "\r\n3  28Cap05    6  01Tau34    9  28Can05    12 01Sco34\r\n")
        << c.name;
  }
}

TEST(TableReport, SiderealDeltaAndFortuneAlone) {
  ChartData chart = SampleChart();
  chart.DeltaDegMin = 0.30f;
  shell::Settings settings;
  settings.params[2] = 2;
  settings.params[5] = 11101;  // nodes off, fortune on
  shell::DeriveSettings(settings);
  std::string body = TableBody(chart, settings, CuspsTitle(chart, settings), "\r");
  EXPECT_NE(body.find("SIDEREAL ZODIAC DELTA= +0.30 DEG.MIN.\r\n"), std::string::npos) << body;
  std::size_t line = body.find("SUN ");
  // Three columns of 15 characters, 13 of text and 2 blanks, come before the fourth, so it starts
  // at offset 45.
  EXPECT_EQ(body.substr(line + 45, 11), chart.PositionText[15]);
}

}  // namespace
}  // namespace celestra::chart
