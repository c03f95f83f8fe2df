/*
 * Draws complete wheels on an in-memory canvas and checks what ends up there. A chart and its
 * options go through DrawChartWheel, which paints the picture on the canvas and writes the birth
 * data to the text screen attached to it. Whole pictures are compared with stored PNG files, while
 * other tests look at single properties: the chart is left alone, the glyph area is empty
 * afterwards and the texts are in the right columns. The glyphs are also drawn one at a time, and
 * the PNG writer must give the same pixels as the drawing.
 */
#include "graphics/wheel.hpp"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "graphics/wheel_glyphs.hpp"
#include "tests/graphics/wheel_fixture.hpp"

namespace celestra::graphics {
namespace {

using platform::Canvas;
using platform::Screen;

// The canvas is declared first, so it is built before the screen that is given its address and
// destroyed after it.
struct Page {
  Canvas canvas;
  Screen screen;
  Page() { screen.AttachCanvas(&canvas); }
};

// Returns three bytes for each pixel, row by row. An empty vector stands for every failure: a file
// that cannot be opened or read, or a picture of another size than the canvas.
std::vector<std::uint8_t> ReadPngRgb(const std::string& path) {
  png_image image{};
  // libpng refuses the structure unless the version is set and the other fields are zero.
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  // The format has to be set after the header is read, which fills in this field, and before
  // PNG_IMAGE_SIZE, which depends on it.
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (image.width != Canvas::kPictureWidth || image.height != Canvas::kPictureHeight) return {};
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return {};
  return rgb;
}

// Whole wheels, pixel for pixel. After a deliberate change to the drawing, regenerate them with
//   CELESTRA_UPDATE_GOLDEN=1 build/tests/graphics/wheel_test --gtest_filter='WheelPicture.*'
// and look at the pictures before committing them.
void ExpectGolden(const chart::ChartData& chart, WheelOptions options, const std::string& name) {
  Page page;
  DrawChartWheel(page.screen, page.canvas, chart, options);
  const std::string golden = std::string(CELESTRA_TEST_DATA_DIR) + "/data/" + name;
  // In update mode the new file is still read back and compared below, so a picture that does not
  // survive the round trip fails at once.
  if (std::getenv("CELESTRA_UPDATE_GOLDEN") != nullptr) {
    ASSERT_TRUE(page.canvas.WritePng(golden));
  }
  const std::vector<std::uint8_t> expected = ReadPngRgb(golden);
  ASSERT_FALSE(expected.empty()) << golden;
  const std::vector<std::uint8_t> actual = page.canvas.PictureRgb();
  // The loop below indexes both buffers by the size of one, so unequal sizes must stop here.
  ASSERT_EQ(actual.size(), expected.size());
  // Counts colour bytes, not pixels: one wrong pixel can add up to three. A single total avoids a
  // failure message for each byte.
  int differing = 0;
  for (std::size_t i = 0; i < actual.size(); ++i) differing += actual[i] != expected[i];
  EXPECT_EQ(differing, 0) << name;
}

TEST(WheelPicture, CrowdedHousesWithNodesAndFortune) {
  ExpectGolden(testing::CrowdedChart(), {true, true}, "wheel_crowded.png");
}

TEST(WheelPicture, CuspOneDiffersWithFortuneOnly) {
  ExpectGolden(testing::CuspOneDiffersChart(), {false, true}, "wheel_cusp_one_differs.png");
}

TEST(Wheel, LeavesTheChartAsItWas) {
  // Without the nodes, Fortune is plotted in slot 11, which in the chart itself belongs to the
  // Ascendant. That move must not reach chart.Position.
  for (const WheelOptions options : {WheelOptions{false, true}, WheelOptions{true, true}}) {
    const chart::ChartData before = testing::CuspOneDiffersChart();
    chart::ChartData chart = before;
    Page page;
    DrawChartWheel(page.screen, page.canvas, chart, options);
    EXPECT_EQ(chart.Position, before.Position);
    EXPECT_EQ(chart.PositionText, before.PositionText);
    EXPECT_EQ(chart.Cusp, before.Cusp);
    EXPECT_EQ(chart.CuspText, before.CuspText);
    EXPECT_EQ(chart.AscText, before.AscText);
  }
}

TEST(Wheel, ScratchAreaIsClearedAfterEveryStamp) {
  Page page;
  DrawChartWheel(page.screen, page.canvas, testing::CrowdedChart(), {true, true});
  // An empty corner would prove nothing if the canvas had never entered graphics mode.
  ASSERT_TRUE(page.canvas.IsGraphics());
  int left = 0;
  // Glyphs are drawn in the top left corner, the same box that the glyph test below checks, before
  // they are stamped on the wheel.
  for (int y = 1; y <= 18; ++y)
    for (int x = 1; x <= 35; ++x) left += page.canvas.Pixel(x, y);
  EXPECT_EQ(left, 0);
}

TEST(Wheel, BirthDataInTheCentre) {
  struct Case {
    std::string first, last;
    int firstColumn, lastColumn;
  };
  // Columns 41 - round(length / 2), halves to even.
  const Case cases[] = {
      {"ADA", "LOVELACE", 39, 37},   // 1.5 -> 2, 4
      {"HELEN", "ABCDEFG", 39, 37},  // 2.5 -> 2, 3.5 -> 4
      {"", "X", 41, 41},
  };
  for (const Case& k : cases) {
    chart::ChartData chart = testing::CrowdedChart();
    chart.birth.FirstName = k.first;
    chart.birth.LastName = k.last;
    Page page;
    DrawChartWheel(page.screen, page.canvas, chart, {});
    const std::string row11 = page.screen.RowText(11);
    const std::string row12 = page.screen.RowText(12);
    // Columns count from 1 and string positions from 0. An empty first name leaves row 11 blank,
    // so nothing is found and its firstColumn is not used.
    EXPECT_EQ(row11.find_first_not_of(' '),
              k.first.empty() ? std::string::npos : std::size_t(k.firstColumn - 1))
        << k.first;
    EXPECT_EQ(row12.find_first_not_of(' '), std::size_t(k.lastColumn - 1)) << k.last;
    EXPECT_EQ(row12.substr(static_cast<std::size_t>(k.lastColumn - 1), k.last.size()), k.last);
    EXPECT_EQ(page.screen.RowText(13).substr(35, 10), "12.10.1915");
    // Longitude and latitude as typed, then the time and AM or PM.
    EXPECT_EQ(page.screen.RowText(14).substr(33, 13), "  +0.07+51.30");
    EXPECT_EQ(page.screen.RowText(15).substr(36, 8), "10.30 AM");
    // The rest of the text screen stays blank: the stamps leave no characters behind.
    for (int row : {1, 2, 3, 10, 16, 25})
      EXPECT_EQ(page.screen.RowText(row), std::string(80, ' ')) << row;
  }
}

TEST(WheelGlyphs, EveryPointAndSignHasOne) {
  const char* names[] = {"SUN", "MOO", "MER", "VEN", "MAR", "JUP", "SAT", "URA", "NEP",
                         "PLU", "MNN", "MSN", "PF ", "Ari", "Tau", "Gem", "Can", "Leo",
                         "Vir", "Lib", "Sco", "Sag", "Cap", "Aqu", "Pis"};
  for (const char* name : names) {
    // Each name gets a fresh canvas, so pixels of an earlier glyph cannot be counted for this one.
    Canvas c;
    c.SetMode(platform::VideoMode::kHires);
    ASSERT_TRUE(DrawGlyph(c, name)) << name;
    int set = 0, outside = 0;
    for (int y = 0; y < c.Height(); ++y) {
      for (int x = 0; x < c.Width(); ++x) {
        if (c.Pixel(x, y) == 0) continue;
        ++set;
        outside += x > 35 || y > 18;
      }
    }
    // The lower limit catches a glyph that is nearly blank; its exact shape is left to the whole
    // pictures.
    EXPECT_GT(set, 8) << name;
    EXPECT_EQ(outside, 0) << name;
  }
  // The Ascendant and Midheaven are cusps, not glyphs; a missing text draws nothing.
  for (const char* name : {"ASC", "MID", "PF", "", "sun"}) {
    Canvas c;
    c.SetMode(platform::VideoMode::kHires);
    // Names must match in case and in all three characters: "PF" without its blank and "sun" are
    // both unknown.
    EXPECT_FALSE(DrawGlyph(c, name)) << name;
    EXPECT_EQ(c.Get(0, 0, 35, 18), Canvas().Get(0, 0, 35, 18)) << name;
  }
}

TEST(Wheel, PngForTheBatchCommand) {
  const std::string path = ::testing::TempDir() + "celestra_wheel.png";
  ASSERT_TRUE(WriteWheelPng(testing::CrowdedChart(), {true, true}, path));
  Page page;
  DrawChartWheel(page.screen, page.canvas, testing::CrowdedChart(), {true, true});
  // A file that could not be read gives an empty vector, which does not equal the picture, so this
  // also proves that the file was written.
  EXPECT_EQ(ReadPngRgb(path), page.canvas.PictureRgb());
  EXPECT_FALSE(WriteWheelPng(testing::CrowdedChart(), {}, "/nonexistent-dir/wheel.png"));
}

}  // namespace
}  // namespace celestra::graphics
