// The pictures of the batch commands checked from outside, as a user's tools see them: each SVG
// parses as XML, rsvg-convert renders it and pdftoppm renders each PDF; the wheel is round, a
// PNG of --size 1200 is 1200 pixels wide, the bi-wheels differ from the single wheel, and a
// name that is not .svg, .pdf or .png is refused before anything is written.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/e2e/headless_run.hpp"

namespace celestra::testing {
namespace {

const std::vector<std::string> kBirth = {"--date", "03.21.1985", "--time", "10.30",     "--ampm",
                                         "AM",     "--zone",     "5",      "--long",    "73.57",
                                         "--lat",  "40.45",      "--name", "JOHN SMITH"};
const std::vector<std::string> kOtherBirth = {
    "--date", "07.04.1976", "--time", "3.30",  "--ampm", "PM",     "--zone",
    "5",      "--long",     "74.00",  "--lat", "40.45",  "--name", "MARY JONES"};

std::vector<std::string> Chart(const std::vector<std::string>& birth,
                               const std::vector<std::string>& more) {
  std::vector<std::string> args = {"chart"};
  args.insert(args.end(), birth.begin(), birth.end());
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

struct Rgb {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;
};
Rgb ReadPng(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Rgb rgb;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return rgb;
  image.format = PNG_FORMAT_RGB;
  rgb.pixels.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.pixels.data(), 0, nullptr)) return {};
  rgb.width = static_cast<int>(image.width);
  rgb.height = static_cast<int>(image.height);
  return rgb;
}

// The width and height of what is drawn: the box of the pixels that differ from the corner's.
struct Extent {
  int width = 0, height = 0;
};
Extent DrawnExtent(const Rgb& rgb) {
  int x0 = rgb.width, x1 = -1, y0 = rgb.height, y1 = -1;
  auto at = [&](int x, int y) {
    return &rgb.pixels[(static_cast<std::size_t>(y) * rgb.width + x) * 3];
  };
  const std::uint8_t* corner = at(0, 0);
  for (int y = 0; y < rgb.height; ++y)
    for (int x = 0; x < rgb.width; ++x) {
      const std::uint8_t* p = at(x, y);
      if (std::abs(p[0] - corner[0]) + std::abs(p[1] - corner[1]) + std::abs(p[2] - corner[2]) < 60)
        continue;
      x0 = std::min(x0, x);
      x1 = std::max(x1, x);
      y0 = std::min(y0, y);
      y1 = std::max(y1, y);
    }
  return {x1 - x0 + 1, y1 - y0 + 1};
}

int Shell(const ScratchDir& dir, const std::string& command) {
  return std::system(("cd '" + dir.path() + "' && " + command + " >/dev/null 2>&1").c_str());
}

// Parses as XML with an <svg> root, and rsvg-convert renders it into `png`.
void ExpectRenderedSvg(const ScratchDir& dir, const std::string& svg, const std::string& png) {
  ASSERT_TRUE(dir.Exists(svg)) << svg;
  EXPECT_EQ(Shell(dir,
                  "python3 -c 'import sys, xml.etree.ElementTree as E; "
                  "sys.exit(0 if E.parse(sys.argv[1]).getroot().tag.endswith(\"svg\") else 1)' " +
                      svg),
            0)
      << svg << " is not an SVG document";
  EXPECT_EQ(Shell(dir, "rsvg-convert -w 600 -o " + png + " " + svg), 0) << svg;
  ASSERT_TRUE(dir.Exists(png)) << svg;
}

TEST(Pictures, WheelAsSvgPdfAndLargePngRendersRound) {
  ScratchDir dir;
  for (const char* name : {"wheel.svg", "wheel.pdf", "grid.svg"}) {
    const std::string option = std::string(name).rfind("grid", 0) == 0 ? "--grid" : "--wheel";
    const RunResult run = RunProgram(dir, Chart(kBirth, {option, name}));
    ASSERT_EQ(run.status, 0) << name << ": " << run.err;
    // The report is printed as without a picture.
    EXPECT_NE(run.out.find("PLACIDUS HOUSE CUSPS"), std::string::npos) << name;
  }
  ExpectRenderedSvg(dir, "wheel.svg", "wheel-svg.png");
  ExpectRenderedSvg(dir, "grid.svg", "grid-svg.png");
  EXPECT_EQ(dir.Read("wheel.pdf").rfind("%PDF-", 0), 0u);
  EXPECT_EQ(Shell(dir, "pdftoppm -png -r 50 -singlefile wheel.pdf wheel-pdf"), 0);

  // Round: the drawing is as tall as it is wide, in each renderer's picture.
  for (const char* png : {"wheel-svg.png", "wheel-pdf.png"}) {
    const Rgb rgb = ReadPng(dir.path() + "/" + png);
    ASSERT_GT(rgb.width, 0) << png;
    EXPECT_EQ(rgb.width, rgb.height) << png;
    const Extent drawn = DrawnExtent(rgb);
    EXPECT_GT(drawn.width, rgb.width * 8 / 10) << png;
    EXPECT_NEAR(drawn.width, drawn.height, rgb.width / 50) << png;
  }

  // --size sets the PNG's width; the theme changes the colours.
  const RunResult large =
      RunProgram(dir, Chart(kBirth, {"--wheel", "large.png", "--size", "1200", "--theme", "dark"}));
  ASSERT_EQ(large.status, 0) << large.err;
  const Rgb png = ReadPng(dir.path() + "/large.png");
  EXPECT_EQ(png.width, 1200);
  EXPECT_EQ(png.height, 1200);
  ASSERT_FALSE(png.pixels.empty());
  EXPECT_LT(png.pixels[0] + png.pixels[1] + png.pixels[2], 3 * 64) << "a dark page";
  ASSERT_EQ(RunProgram(dir, Chart(kBirth, {"--wheel", "light.svg", "--theme", "light"})).status, 0);
  EXPECT_EQ(dir.Read("light.svg"), dir.Read("wheel.svg")) << "light is the default";
  ASSERT_EQ(RunProgram(dir, Chart(kBirth, {"--wheel", "dark.svg", "--theme", "dark"})).status, 0);
  EXPECT_NE(dir.Read("dark.svg"), dir.Read("wheel.svg"));

  // .png alone stays the program's own page; with --size it is the drawing.
  ASSERT_EQ(RunProgram(dir, Chart(kBirth, {"--wheel", "page.png"})).status, 0);
  EXPECT_EQ(ReadPng(dir.path() + "/page.png").width, 640);
  ASSERT_EQ(RunProgram(dir, Chart(kBirth, {"--wheel", "drawn.PNG", "--size", "640"})).status, 0);
  const Rgb drawn = ReadPng(dir.path() + "/drawn.PNG");
  EXPECT_EQ(drawn.width, 640);
  EXPECT_EQ(drawn.height, 640);
}

TEST(Pictures, BadPictureOptionsAreRefusedBeforeAnythingIsWritten) {
  struct Case {
    std::string what;
    std::vector<std::string> more;
    std::string message;
  };
  const Case cases[] = {
      {"an SVG name for a JPEG",
       {"--wheel", "w.jpg"},
       "expected a name ending in .svg, .pdf or .png"},
      {"no ending", {"--wheel", "wheel"}, "--wheel"},
      {"a grid of another ending", {"--grid", "g.gif"}, "--grid"},
      {"a width too small", {"--wheel", "w.png", "--size", "10"}, "--size"},
      {"a width too large", {"--wheel", "w.png", "--size", "100000"}, "--size"},
      {"a width that is no number", {"--wheel", "w.svg", "--size", "wide"}, "--size"},
      {"an unknown theme", {"--wheel", "w.svg", "--theme", "blue"}, "--theme"},
      {"a size without a picture", {"--size", "900"}, "--size"},
      {"a theme without a picture", {"--theme", "dark"}, "--theme"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    const RunResult run = RunProgram(dir, Chart(kBirth, c.more));
    EXPECT_EQ(run.status, 2) << c.what;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.what << ": " << run.err;
    EXPECT_TRUE(run.out.empty()) << c.what;
    for (const char* name : {"w.jpg", "wheel", "g.gif", "w.png", "w.svg"})
      EXPECT_FALSE(dir.Exists(name)) << c.what << ": " << name;
  }
  // A picture that cannot be written is an output failure.
  ScratchDir dir;
  const RunResult missing = RunProgram(dir, Chart(kBirth, {"--wheel", "no-such-dir/w.svg"}));
  EXPECT_EQ(missing.status, 4) << missing.err;
  EXPECT_NE(missing.err.find("cannot write no-such-dir/w.svg"), std::string::npos) << missing.err;
}

// Two saved charts: JOHN SMITH as record 1, MARY JONES as record 2.
void SaveTwoCharts(const ScratchDir& dir) {
  ASSERT_EQ(RunProgram(dir, Chart(kBirth, {"--save"})).status, 0);
  ASSERT_EQ(RunProgram(dir, Chart(kOtherBirth, {"--save"})).status, 0);
}

TEST(Pictures, BiWheelsOfTwoChartsAndOfTransitsDifferFromTheWheel) {
  ScratchDir dir;
  SaveTwoCharts(dir);
  const RunResult one = RunProgram(dir, {"db", "show", "1", "--wheel", "one.svg"});
  ASSERT_EQ(one.status, 0) << one.err;
  EXPECT_NE(one.out.find("PLACIDUS HOUSE CUSPS"), std::string::npos);
  ExpectRenderedSvg(dir, "one.svg", "one.png");
  // The saved chart draws as the calculated one.
  ASSERT_EQ(RunProgram(dir, Chart(kBirth, {"--wheel", "calculated.svg"})).status, 0);
  EXPECT_EQ(dir.Read("one.svg"), dir.Read("calculated.svg"));

  const RunResult pair = RunProgram(dir, {"compare", "1", "2", "--wheel", "pair.svg"});
  ASSERT_EQ(pair.status, 0) << pair.err;
  EXPECT_NE(pair.out.find("Total Communication Index"), std::string::npos) << pair.out;
  ExpectRenderedSvg(dir, "pair.svg", "pair.png");
  EXPECT_NE(dir.Read("pair.svg"), dir.Read("one.svg"));
  // B outside A: the other way round is another picture.
  ASSERT_EQ(RunProgram(dir, {"compare", "2", "1", "--wheel", "swapped.svg"}).status, 0);
  EXPECT_NE(dir.Read("swapped.svg"), dir.Read("pair.svg"));
  ASSERT_EQ(RunProgram(dir, {"compare", "1", "2", "--wheel", "pair.pdf"}).status, 0);
  EXPECT_EQ(Shell(dir, "pdftoppm -png -r 30 -singlefile pair.pdf pair-pdf"), 0);

  const RunResult sky =
      RunProgram(dir, {"transits", "1", "--wheel", "sky.svg", "--on", "2027-01-03"});
  ASSERT_EQ(sky.status, 0) << sky.err;
  EXPECT_TRUE(sky.out.empty()) << "without --start there is no list";
  ExpectRenderedSvg(dir, "sky.svg", "sky.png");
  EXPECT_NE(dir.Read("sky.svg"), dir.Read("one.svg"));
  ASSERT_EQ(RunProgram(dir, {"transits", "1", "--wheel", "later.svg", "--on", "2027-07-03"}).status,
            0);
  EXPECT_NE(dir.Read("later.svg"), dir.Read("sky.svg"));
  // With --start the list comes as well.
  const RunResult both = RunProgram(
      dir, {"transits", "1", "--wheel", "both.svg", "--on", "2027-01-03", "--start", "01.01.2027"});
  ASSERT_EQ(both.status, 0) << both.err;
  EXPECT_NE(both.out.find("Transits for"), std::string::npos) << both.out;
  EXPECT_EQ(dir.Read("both.svg"), dir.Read("sky.svg"));

  struct Refused {
    std::vector<std::string> args;
    std::string message;
  };
  const Refused refused[] = {
      {{"transits", "1", "--wheel", "t.svg"}, "--on"},
      {{"transits", "1", "--on", "2027-01-03", "--start", "01.01.2027"}, "--on"},
      {{"transits", "1", "--wheel", "t.svg", "--on", "03.01.2027"}, "YYYY-MM-DD"},
      {{"transits", "1", "--wheel", "t.svg", "--on", "2027-13-01"}, "YYYY-MM-DD"},
      {{"transits", "1", "--wheel", "t.svg", "--on", "2027-02-30"}, "YYYY-MM-DD"},
      {{"compare", "1", "2", "--wheel", "t.bmp"}, "--wheel"},
      {{"db", "show", "1", "--wheel", "t.svg", "--theme", "grey"}, "--theme"},
  };
  for (const Refused& r : refused) {
    const RunResult run = RunProgram(dir, r.args);
    EXPECT_EQ(run.status, 2) << r.args[0] << " " << r.message;
    EXPECT_NE(run.err.find(r.message), std::string::npos) << run.err;
    EXPECT_FALSE(dir.Exists("t.svg"));
  }
}

TEST(Pictures, TheProgramDoesNotLinkCairo) {
  // Cairo is loaded when a picture is written, so a run that draws nothing never loads it.
  const std::string needed = Capture(std::string("readelf -d '") + CELESTRA_BINARY + "'");
  ASSERT_NE(needed.find("NEEDED"), std::string::npos) << needed;
  EXPECT_EQ(needed.find("cairo"), std::string::npos) << needed;
}

}  // namespace
}  // namespace celestra::testing
