// The vector wheel's layout, checked on the drawing's own boxes rather than on pixels: the labels
// of different points (and of different cusps) never overlap, on a single wheel and a bi-wheel,
// for a stellium of five planets within 4 degrees wherever it falls.
#include "graphics/wheel_picture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "graphics/aspect_glyphs.hpp"
#include "graphics/aspect_grid.hpp"

namespace celestra::graphics {
namespace {

const char* kSigns[] = {"Ari", "Tau", "Gem", "Can", "Leo", "Vir",
                        "Lib", "Sco", "Sag", "Cap", "Aqu", "Pis"};

WheelPoint Point(const std::string& name, double longitude, bool retro = false) {
  WheelPoint p;
  p.name = name;
  p.longitude = longitude;
  const double inSign = std::fmod(longitude, 30.0);
  char text[8];
  std::snprintf(text, sizeof text, "%02d", static_cast<int>(inSign));
  p.degrees = text;
  std::snprintf(text, sizeof text, "%02d", static_cast<int>((inSign - std::floor(inSign)) * 60));
  p.minutes = text;
  p.sign = kSigns[static_cast<int>(longitude / 30) % 12];
  p.retrograde = retro;
  return p;
}

// A chart whose Sun, Moon, Mercury, Venus and Mars lie within 4 degrees of `at`, the other
// planets and the nodes spread around, and cusps `houseWidth` degrees apart from the Ascendant
// (a narrow first house crowds the cusp labels too).
WheelChart Stellium(double at, double ascendant, double houseWidth = 30) {
  WheelChart chart;
  const char* crowd[] = {"SUN", "MOO", "MER", "VEN", "MAR"};
  const double offsets[] = {0.0, 3.9, 1.2, 2.6, 0.7};
  for (int i = 0; i < 5; ++i)
    chart.points.push_back(Point(crowd[i], std::fmod(at + offsets[i], 360.0), i == 2));
  const char* rest[] = {"JUP", "SAT", "URA", "NEP", "PLU", "MNN", "MSN", "PF "};
  for (int i = 0; i < 8; ++i)
    chart.points.push_back(Point(rest[i], std::fmod(at + 40 + 39.0 * i, 360.0), i == 3));
  for (int h = 1; h <= 12; ++h) {
    const double width = h == 1 ? houseWidth : (360 - 2 * houseWidth) / 10.0;
    const double from = h == 1 ? 0 : houseWidth + width * (h - 2);
    const double longitude = std::fmod(ascendant + (h == 1 ? 0 : from), 360.0);
    WheelPoint p = Point("", longitude);
    chart.cusps[static_cast<std::size_t>(h)] = {longitude, p.degrees, p.sign, p.minutes};
  }
  chart.ascendant = ascendant;
  chart.midheaven = chart.cusps[10].longitude;
  return chart;
}

void ExpectNoOverlaps(const Picture& picture, const std::string& what) {
  ASSERT_FALSE(picture.labels.empty()) << what;
  for (std::size_t i = 0; i < picture.labels.size(); ++i) {
    const LabelBox& a = picture.labels[i];
    EXPECT_GE(a.box.x0, 0) << what << " " << a.owner;
    EXPECT_GE(a.box.y0, 0) << what << " " << a.owner;
    EXPECT_LE(a.box.x1, picture.width) << what << " " << a.owner;
    EXPECT_LE(a.box.y1, picture.height) << what << " " << a.owner;
    for (std::size_t j = i + 1; j < picture.labels.size(); ++j) {
      const LabelBox& b = picture.labels[j];
      if (a.owner == b.owner) continue;
      EXPECT_FALSE(a.box.Overlaps(b.box))
          << what << ": " << a.owner << " [" << a.box.x0 << "," << a.box.y0 << " " << a.box.x1
          << "," << a.box.y1 << "] and " << b.owner << " [" << b.box.x0 << "," << b.box.y0 << " "
          << b.box.x1 << "," << b.box.y1 << "]";
    }
  }
}

std::size_t LabelsOf(const Picture& picture, const std::string& owner) {
  std::size_t n = 0;
  for (const LabelBox& label : picture.labels) n += label.owner == owner;
  return n;
}

TEST(WheelPicture, StelliumLabelsNeverOverlapAnywhereOnTheWheel) {
  // The stellium at every side of the wheel (its labels then stack across, upright or on the
  // diagonals) and across 0 Aries, on a wheel and on both rings of a bi-wheel.
  for (double at = 0; at < 360; at += 15) {
    const std::string what = "stellium at " + std::to_string(at);
    WheelRequest single;
    single.inner = Stellium(at, 100, 8);
    single.centre = {"FIRST LAST", "03.21.1985"};
    const Picture wheel = WheelPicture(single);
    ExpectNoOverlaps(wheel, what);
    // Each point has its glyph, degrees, sign and minutes; Mercury its retrograde mark too.
    EXPECT_EQ(LabelsOf(wheel, "inner SUN"), 4u) << what;
    EXPECT_EQ(LabelsOf(wheel, "inner MER"), 5u) << what;
    EXPECT_EQ(LabelsOf(wheel, "cusp 1"), 3u) << what;

    WheelRequest pair = single;
    pair.outer = Stellium(std::fmod(at + 200, 360.0), 0);
    pair.aspects = {{at, at + 120, 3}, {at, at + 90, 4}};
    const Picture bi = WheelPicture(pair);
    ExpectNoOverlaps(bi, "bi-wheel, " + what);
    EXPECT_EQ(LabelsOf(bi, "outer MOO"), 4u) << what;
  }
}

TEST(WheelPicture, EveryPointSignAndAspectHasStrokes) {
  for (const char* name :
       {"SUN", "MOO", "MER", "VEN", "MAR", "JUP", "SAT", "URA", "NEP", "PLU", "MNN", "MSN", "PF "})
    EXPECT_FALSE(GlyphStrokes(name).empty()) << name;
  for (const char* sign : kSigns) EXPECT_FALSE(GlyphStrokes(sign).empty()) << sign;
  EXPECT_TRUE(GlyphStrokes("ASC").empty());
  for (int aspect = 1; aspect <= 9; ++aspect) {
    const Strokes strokes = AspectGlyphStrokes(aspect);
    ASSERT_FALSE(strokes.empty()) << aspect;
    for (const auto& stroke : strokes)
      for (const StrokePoint& p : stroke) {
        EXPECT_GE(p.x, 0) << aspect;
        EXPECT_LE(p.x, kAspectGlyphBox) << aspect;
        EXPECT_GE(p.y, 0) << aspect;
        EXPECT_LE(p.y, kAspectGlyphBox) << aspect;
      }
  }
  // The Sun's circle keeps its roundness from the PC's page: as tall as it is wide.
  double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
  for (const auto& stroke : GlyphStrokes("SUN"))
    for (const StrokePoint& p : stroke) {
      x0 = std::min(x0, p.x);
      x1 = std::max(x1, p.x);
      y0 = std::min(y0, p.y);
      y1 = std::max(y1, p.y);
    }
  EXPECT_NEAR((x1 - x0) / (y1 - y0), 1.0, 0.03);
}

TEST(AspectGrid, CellsHoldTheirSymbolAndOrbWithoutOverlap) {
  GridRequest grid;
  for (const char* name :
       {"SUN", "MOO", "MER", "VEN", "MAR", "JUP", "SAT", "URA", "NEP", "PLU", "ASC", "MID"})
    grid.points.push_back({name});
  for (std::size_t i = 0; i < grid.points.size(); ++i)
    for (std::size_t j = 0; j < i; ++j)
      grid.aspects.push_back({i, j, static_cast<int>((i + j) % 9) + 1, 6.99});
  grid.title = {"FIRST LAST"};
  const Picture picture = AspectGridPicture(grid);
  EXPECT_EQ(picture.labels.size(), 2 * grid.aspects.size());
  ExpectNoOverlaps(picture, "aspect grid");
  EXPECT_EQ(OrbText(6.99), "6°59'");
  EXPECT_EQ(OrbText(0.9999), "1°00'");
}

}  // namespace
}  // namespace celestra::graphics
