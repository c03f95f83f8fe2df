#include "platform/canvas.hpp"

#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/screen.hpp"

namespace celestra::platform {
namespace {

constexpr double kPi = std::numbers::pi;
using Pixels = std::set<std::pair<int, int>>;

// The pixels of a rectangle as text, one line a row: '.' for colour 0, '#' for 1, else the digit.
std::string Art(const Canvas& c, int x1, int y1, int x2, int y2) {
  std::string out;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      const int p = c.Pixel(x, y);
      out += p == 0 ? '.' : p == 1 ? '#' : static_cast<char>('0' + p);
    }
    out += '\n';
  }
  return out;
}

Pixels SetPixels(const Canvas& c) {
  Pixels set;
  for (int y = 0; y < c.Height(); ++y)
    for (int x = 0; x < c.Width(); ++x)
      if (c.Pixel(x, y) != 0) set.insert({x, y});
  return set;
}

struct Box {
  int left, top, right, bottom;
  bool operator==(const Box&) const = default;
};

Box Bounds(const Pixels& set) {
  Box b{1 << 20, 1 << 20, -1, -1};
  for (auto [x, y] : set) {
    b.left = std::min(b.left, x);
    b.right = std::max(b.right, x);
    b.top = std::min(b.top, y);
    b.bottom = std::max(b.bottom, y);
  }
  return b;
}

Canvas Hires() {
  Canvas c;
  c.SetMode(VideoMode::kHires);
  return c;
}

Canvas Medium() {
  Canvas c;
  c.SetMode(VideoMode::kMedium);
  return c;
}

// A deterministic scatter of pixels in every colour of the mode.
void Scatter(Canvas& c) {
  unsigned state = 12345;
  for (int i = 0; i < 4000; ++i) {
    state = state * 1103515245u + 12345u;
    const int x = static_cast<int>((state >> 8) % static_cast<unsigned>(c.Width()));
    const int y = static_cast<int>((state >> 20) % 200u);
    c.SetPixel(x, y, static_cast<int>(state >> 30) % c.ColorCount());
  }
}

// ---------------------------------------------------------------- lines

TEST(CanvasLine, CoversTheExactLineRoundedToPixels) {
  Canvas c = Hires();
  c.Line(0, 0, 7, 3);
  EXPECT_EQ(Art(c, 0, 0, 7, 3),
            "##......\n"
            "..##....\n"
            "....##..\n"
            "......##\n");
  c.Clear();
  c.Line(2, 0, 0, 6);  // steep, drawn right to left
  EXPECT_EQ(Art(c, 0, 0, 2, 6),
            "..#\n"
            "..#\n"
            ".#.\n"
            ".#.\n"
            ".#.\n"
            "#..\n"
            "#..\n");
}

TEST(CanvasLine, SamePixelsWhicheverEndItStartsFrom) {
  const int cases[][4] = {{0, 0, 4, 1},     {3, 9, 30, 2},   {100, 50, 101, 199},
                          {639, 0, 0, 199}, {10, 10, 10, 3}, {5, 5, 17, 11}};
  for (const auto& l : cases) {
    Canvas a = Hires();
    Canvas b = Hires();
    a.Line(l[0], l[1], l[2], l[3]);
    b.Line(l[2], l[3], l[0], l[1]);
    EXPECT_EQ(SetPixels(a), SetPixels(b)) << l[0] << "," << l[1] << " - " << l[2] << "," << l[3];
    EXPECT_EQ(a.Pixel(l[0], l[1]), 1);
    EXPECT_EQ(a.Pixel(l[2], l[3]), 1);
  }
}

TEST(CanvasLine, ColoursAreThoseOfTheMode) {
  Canvas c = Hires();
  c.Line(0, 0, 9, 0);
  c.Line(3, 0, 5, 0, 0);  // background erases
  c.Line(0, 1, 3, 1, 3);  // 3 is shown as the one foreground colour
  EXPECT_EQ(Art(c, 0, 0, 9, 1),
            "###...####\n"
            "####......\n");
  Canvas m = Medium();
  m.Line(0, 0, 3, 0);
  m.Line(0, 1, 3, 1, 2);
  EXPECT_EQ(Art(m, 0, 0, 3, 1),
            "3333\n"
            "2222\n");
}

TEST(CanvasLine, LineToContinuesFromTheLastPoint) {
  Canvas c = Hires();
  c.Line(0, 0, 3, 0);
  c.LineTo(3, 2);
  c.LineTo(0, 2);
  EXPECT_EQ(Art(c, 0, 0, 3, 2),
            "####\n"
            "...#\n"
            "####\n");
  EXPECT_EQ(c.LastX(), 0);
  EXPECT_EQ(c.LastY(), 2);
}

TEST(CanvasLine, ClippedAtTheViewPort) {
  // The visible pixels are those of the unclipped line that fall inside the view port.
  Canvas c = Hires();
  c.SetView(2, 1, 5, 3, true);
  c.Line(0, 0, 7, 3);
  Canvas whole = Hires();
  whole.Line(0, 0, 7, 3);
  Pixels inside;
  for (auto [x, y] : SetPixels(whole))
    if (x >= 2 && x <= 5 && y >= 1 && y <= 3) inside.insert({x, y});
  EXPECT_EQ(SetPixels(c), inside);
  EXPECT_EQ(inside, (Pixels{{2, 1}, {3, 1}, {4, 2}, {5, 2}}));
  // Ends far off the page on both sides.
  c.Clear();
  c.Line(-1000000000.0, 3, 1e12, 3);
  c.Line(4, -1e300, 4, 1e300);
  EXPECT_EQ(Art(c, 0, 0, 7, 4),
            "........\n"
            "....#...\n"
            "....#...\n"
            "..####..\n"
            "........\n");
}

// ---------------------------------------------------------------- points

TEST(CanvasPoint, PsetStepAndPointRead) {
  Canvas c = Hires();
  c.Pset(10, 10);
  c.PsetStep(3, -2);
  c.PsetStep(1, 0, 0);  // a step in the background colour draws nothing visible
  EXPECT_EQ(c.Pixel(10, 10), 1);
  EXPECT_EQ(c.Pixel(13, 8), 1);
  EXPECT_EQ(c.LastX(), 14);
  EXPECT_EQ(c.LastY(), 8);
  EXPECT_EQ(c.Point(13, 8), 1);
  EXPECT_EQ(c.Point(14, 8), 0);
  EXPECT_EQ(c.Point(-1, 8), -1);
  c.SetView(10, 10, 20, 20, true);
  EXPECT_EQ(c.Point(10, 10), 1);
  EXPECT_EQ(c.Point(13, 8), -1);  // set, but outside the view port
}

TEST(CanvasPoint, MediumPageKeepsFourColours) {
  Canvas c = Medium();
  EXPECT_EQ(c.Width(), 320);
  for (int colour = 0; colour < 4; ++colour) c.Pset(colour, 0, colour);
  c.Pset(4, 0);
  c.Pset(319, 199, 2);
  c.Pset(320, 0, 1);  // off the page
  EXPECT_EQ(Art(c, 0, 0, 4, 0), ".#233\n");
  EXPECT_EQ(c.Pixel(319, 199), 2);
}

// ---------------------------------------------------------------- circles and arcs

TEST(CanvasCircle, RadiiFollowTheAspect) {
  struct Case {
    VideoMode mode;
    double radius;
    std::optional<double> aspect;
    int rx, ry;
  };
  const Case cases[] = {
      {VideoMode::kHires, 238, {}, 238, 99},  // 238 x 5/12 = 99.17
      {VideoMode::kHires, 200, {}, 200, 83},  // 83.33
      {VideoMode::kHires, 80, {}, 80, 33},    // 33.33
      {VideoMode::kHires, 58, {}, 58, 24},    // 24.17
      {VideoMode::kMedium, 60, {}, 60, 50},   // 5/6 on the 320x200 page
      {VideoMode::kHires, 10, 0.5, 10, 5},    // below 1: the radius is horizontal
      {VideoMode::kHires, 10, 1.0, 10, 10},
      {VideoMode::kHires, 10, 2.0, 5, 10},  // above 1: the radius is vertical
      {VideoMode::kHires, 0, {}, 0, 0},
  };
  for (const Case& k : cases) {
    Canvas c;
    c.SetMode(k.mode);
    const int cx = c.Width() / 2;
    c.Circle(cx, 99, k.radius, Canvas::kForeground, 0, 2 * kPi, k.aspect);
    EXPECT_EQ(Bounds(SetPixels(c)), (Box{cx - k.rx, 99 - k.ry, cx + k.rx, 99 + k.ry}))
        << "radius " << k.radius;
  }
}

TEST(CanvasCircle, FullCirclesAreThinClosedAndSymmetric) {
  for (double aspect : {5.0 / 12.0, 1.0, 0.3, 0.5, 2.5}) {
    for (int r = 2; r <= 60; ++r) {
      Canvas c = Hires();
      c.Circle(320, 100, r, Canvas::kForeground, 0, 2 * kPi, aspect);
      const Pixels set = SetPixels(c);
      SCOPED_TRACE("radius " + std::to_string(r) + " aspect " + std::to_string(aspect));
      for (auto [x, y] : set) {
        EXPECT_TRUE(set.count({640 - x, y}) && set.count({x, 200 - y})) << x << "," << y;
        EXPECT_FALSE(set.count({x + 1, y}) && set.count({x, y + 1}) && set.count({x + 1, y + 1}))
            << "2x2 block at " << x << "," << y;
        int neighbours = 0;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) neighbours += (dx || dy) && set.count({x + dx, y + dy});
        EXPECT_GE(neighbours, 2) << "open at " << x << "," << y;
      }
    }
  }
}

TEST(CanvasCircle, ArcsRunCounterClockwiseBetweenTheirAngles) {
  struct Case {
    double start, end;
    Box bounds;  // around the centre (100, 100), radius 20, aspect 1
    std::vector<std::pair<int, int>> ends;
  };
  const Case cases[] = {
      {0, kPi / 2, {100, 80, 120, 100}, {{120, 100}, {100, 80}}},            // upper right
      {kPi, 0, {80, 100, 120, 120}, {{80, 100}, {120, 100}}},                // through the bottom
      {3 * kPi / 2, kPi / 2, {100, 80, 120, 120}, {{100, 120}, {100, 80}}},  // through angle 0
      {kPi / 4, kPi / 4, {114, 86, 114, 86}, {{114, 86}}},  // an empty arc is its end point
  };
  for (const Case& k : cases) {
    Canvas c = Hires();
    c.Circle(100, 100, 20, Canvas::kForeground, k.start, k.end, 1.0);
    const Pixels set = SetPixels(c);
    EXPECT_EQ(Bounds(set), k.bounds) << k.start << " to " << k.end;
    for (auto p : k.ends) EXPECT_TRUE(set.count(p)) << p.first << "," << p.second;
    EXPECT_EQ(c.LastX(), 100);
    EXPECT_EQ(c.LastY(), 100);
  }
}

TEST(CanvasCircle, NegativeAngleDrawsARadius) {
  Canvas c = Hires();
  c.Circle(100, 100, 20, Canvas::kForeground, -kPi / 2, kPi, 1.0);
  for (int y = 80; y <= 100; ++y) EXPECT_EQ(c.Pixel(100, y), 1) << y;  // to the start
  EXPECT_EQ(c.Pixel(90, 100), 0);  // no radius to the (positive) end
  EXPECT_EQ(c.Pixel(80, 100), 1);
}

// Small arcs with start, end and aspect, as the chart glyphs use them.
TEST(CanvasCircle, GlyphSizedArcs) {
  Canvas c = Hires();
  // Crescent: two arcs with their own start, end and aspect.
  c.Circle(2, 11, 8, Canvas::kForeground, 5.2, 1.1, 0.48);
  c.Circle(9, 11, 8, Canvas::kForeground, 4.4, 2, 0.47);
  EXPECT_EQ(Art(c, 0, 6, 18, 16),
            "...................\n"
            "......#######......\n"
            "......##.....##....\n"
            "........#......#...\n"
            ".........#......#..\n"
            "..........#......#.\n"
            ".........#......#..\n"
            "........#......#...\n"
            "......##.....##....\n"
            ".......######......\n"
            "...................\n");
  // The small ring of the default aspect (radius 2 x 5/12).
  c.Clear();
  c.Circle(10, 5, 2);
  EXPECT_EQ(Art(c, 7, 3, 13, 7),
            ".......\n"
            "..###..\n"
            ".#...#.\n"
            "..###..\n"
            ".......\n");
  // Upper half of a flat ellipse whose vertical radius is a half (5 x 0.3 = 1.5): flat top.
  c.Clear();
  c.Circle(8, 12, 5, Canvas::kForeground, 0, 3.4, 0.3);
  EXPECT_EQ(Art(c, 2, 9, 14, 13),
            ".............\n"
            ".............\n"
            "..#########..\n"
            ".#.........#.\n"
            ".............\n");
}

TEST(CanvasCircle, WindowScalesTheRadiusInXUnits) {
  Canvas c = Hires();
  c.SetWindow(0, 0, 63.9, 19.9);  // ten pixels a unit
  c.Circle(32, 10, 2, Canvas::kForeground, 0, 2 * kPi, 1.0);
  const Box b = Bounds(SetPixels(c));
  EXPECT_EQ(b.right - b.left, 40);
  EXPECT_EQ(b.bottom - b.top, 40);
}

// ---------------------------------------------------------------- turtle

TEST(CanvasDraw, MovesFromTheLastPoint) {
  struct Case {
    const char* commands;
    Pixels drawn;
    int endX, endY;
  };
  const Case cases[] = {
      {"U3", {{10, 7}, {10, 8}, {10, 9}, {10, 10}}, 10, 7},
      {"D2", {{10, 10}, {10, 11}, {10, 12}}, 10, 12},
      {"L1", {{9, 10}, {10, 10}}, 9, 10},
      {"r2", {{10, 10}, {11, 10}, {12, 10}}, 12, 10},
      {"E2", {{10, 10}, {11, 9}, {12, 8}}, 12, 8},
      {"F2", {{10, 10}, {11, 11}, {12, 12}}, 12, 12},
      {"G2", {{10, 10}, {9, 11}, {8, 12}}, 8, 12},
      {"H2", {{10, 10}, {9, 9}, {8, 8}}, 8, 8},
      {"U", {{10, 9}, {10, 10}}, 10, 9},  // the count defaults to 1
      {"BR5", {}, 15, 10},
      {"BU2 L1", {{9, 8}, {10, 8}}, 9, 8},
      {"R 2;D 1", {{10, 10}, {11, 10}, {12, 10}, {12, 11}}, 12, 11},
      {"  ", {}, 10, 10},
  };
  for (const Case& k : cases) {
    Canvas c = Hires();
    c.Pset(10, 10, 0);
    c.Draw(k.commands);
    EXPECT_EQ(SetPixels(c), k.drawn) << k.commands;
    EXPECT_EQ(c.LastX(), k.endX) << k.commands;
    EXPECT_EQ(c.LastY(), k.endY) << k.commands;
  }
}

TEST(CanvasDraw, BlankMovesAndColours) {
  Canvas c = Hires();
  c.Pset(0, 0, 0);
  c.Draw("R3 BD2 L3 C0 BU2 R1");
  EXPECT_EQ(Art(c, 0, 0, 3, 2),
            "..##\n"
            "....\n"
            "####\n");
  // The colour stays for the next string, and entering a mode resets it.
  c.Draw("BD2 R3");
  EXPECT_EQ(Art(c, 0, 2, 3, 2), "#...\n");
  c.SetMode(VideoMode::kHires);
  c.Pset(0, 0, 0);
  c.Draw("R1");
  EXPECT_EQ(Art(c, 0, 0, 1, 0), "##\n");
}

TEST(CanvasDraw, MapCursorOnTheMediumPage) {
  Canvas c = Medium();
  c.Pset(10, 10, 3);
  c.Draw("C3 D2 E1 F2 H2 E1 L2");
  EXPECT_EQ(Art(c, 9, 9, 14, 14),
            "......\n"
            ".333..\n"
            ".33...\n"
            ".3.3..\n"
            "....3.\n"
            "......\n");
}

TEST(CanvasDraw, ContinuesAfterCirclesLinesAndEarlierStrings) {
  Canvas c = Hires();
  // A circle leaves the pen at its centre: the cross below the ring starts there.
  c.Circle(8, 11, 5);
  c.Draw("BD2 D3 BU1 L3 BR3 R3");
  c.Circle(8, 7, 5, Canvas::kForeground, 3.1416, 0);
  EXPECT_EQ(Art(c, 2, 7, 14, 16),
            ".#.........#.\n"
            "..#.......#..\n"
            "...#######...\n"
            "..#.......#..\n"
            ".#.........#.\n"
            "..#.......#..\n"
            "...#######...\n"
            "......#......\n"
            "...#######...\n"
            "......#......\n");
  c.Clear();
  c.Line(0, 0, 5, 5);
  c.Draw("R2");
  c.Draw("D1");
  EXPECT_EQ(Art(c, 5, 5, 7, 6),
            "###\n"
            "..#\n");
}

TEST(CanvasDraw, MovesArePixelsWhateverTheWindow) {
  Canvas c = Hires();
  c.SetWindow(0, 0, 1, 1);
  c.Pset(0.5, 0.5);  // pixel (320, 100)
  c.Draw("R10");
  EXPECT_EQ(Art(c, 319, 100, 331, 100), ".###########.\n");
  EXPECT_NEAR(c.LastX(), 330.0 / 639.0, 1e-12);
}

TEST(CanvasDraw, RejectsUnknownCommands) {
  Canvas c = Hires();
  EXPECT_THROW(c.Draw("U2 X3"), std::invalid_argument);
  EXPECT_THROW(c.Draw("C"), std::invalid_argument);
  EXPECT_THROW(c.Draw("M10,10"), std::invalid_argument);
}

// ---------------------------------------------------------------- get and put

TEST(CanvasImage, GetCapturesTheRectangleWithBothCorners) {
  Canvas c = Medium();
  c.Pset(5, 5, 1);
  c.Pset(7, 6, 2);
  const Image a = c.Get(5, 5, 7, 6);
  EXPECT_EQ(a.width, 3);
  EXPECT_EQ(a.height, 2);
  EXPECT_EQ(a.pixels, (std::vector<std::uint8_t>{1, 0, 0, 0, 0, 2}));
  EXPECT_EQ(c.Get(7, 6, 5, 5), a);
  const Image offPage = c.Get(318, 198, 321, 201);
  EXPECT_EQ(offPage.width, 4);
  EXPECT_EQ(offPage.pixels, std::vector<std::uint8_t>(16, 0));
}

TEST(CanvasImage, ExclusiveOrPutTwiceRestoresThePage) {
  for (VideoMode mode : {VideoMode::kHires, VideoMode::kMedium}) {
    Canvas c;
    c.SetMode(mode);
    Scatter(c);
    const Image page = c.Get(0, 0, c.Width() - 1, 199);
    const Image stamp = c.Get(10, 10, 60, 40);
    c.Put(30, 25, stamp);
    EXPECT_NE(c.Get(0, 0, c.Width() - 1, 199), page);
    c.Put(30, 25, stamp);
    EXPECT_EQ(c.Get(0, 0, c.Width() - 1, 199), page);
    // Put back where it was captured, the stamp erases itself.
    c.Put(10, 10, stamp);
    EXPECT_EQ(c.Get(10, 10, 60, 40).pixels, std::vector<std::uint8_t>(51 * 31, 0));
  }
}

TEST(CanvasImage, ExclusiveOrCombinesColours) {
  Canvas c = Medium();
  c.Line(0, 0, 3, 0, 3);
  Image image{4, 1, {0, 1, 2, 3}};
  c.Put(0, 0, image);
  EXPECT_EQ(Art(c, 0, 0, 3, 0), "32#.\n");
  c.Put(0, 0, image, PutMode::kPset);
  EXPECT_EQ(Art(c, 0, 0, 3, 0), ".#23\n");
}

TEST(CanvasImage, PutIsClippedToTheViewPort) {
  Canvas c = Hires();
  const Image block{4, 4, std::vector<std::uint8_t>(16, 1)};
  c.SetView(0, 0, 9, 9, true);
  c.Put(8, 7, block);
  c.ResetView();
  c.Put(637, 197, block);  // partly off the page
  EXPECT_EQ(Art(c, 6, 6, 11, 11),
            "......\n"
            "..##..\n"
            "..##..\n"
            "..##..\n"
            "......\n"
            "......\n");
  EXPECT_EQ(Art(c, 636, 196, 639, 199),
            "....\n"
            ".###\n"
            ".###\n"
            ".###\n");
}

// ---------------------------------------------------------------- view port and window

TEST(CanvasMapping, WindowsOverViewPorts) {
  struct Case {
    const char* name;
    int vx1, vy1, vx2, vy2;
    double wx1, wy1, wx2, wy2;
    bool screen;
    double x, y;
    int px, py;
  };
  const Case cases[] = {
      // The map of the United States: x from -125 to -67, y 50 at the top to 25 at the bottom.
      {"us left top", 1, 0, 319, 135, -125, 25, -67, 50, false, -125, 50, 1, 0},
      {"us right bottom", 1, 0, 319, 135, -125, 25, -67, 50, false, -67, 25, 319, 135},
      {"us start", 1, 0, 319, 135, -125, 25, -67, 50, false, -100.3333, 40.6666, 136, 50},
      // The world map: x from -180 to 180, y 70 at the top to -66 at the bottom.
      {"world origin", 1, 4, 639, 150, -180, -66, 180, 70, false, 0, 0, 320, 79},
      {"world corner", 1, 4, 639, 150, -180, -66, 180, 70, false, 180, -66, 639, 150},
      // Corners given in the other order mean the same window.
      {"swapped", 1, 4, 639, 150, 180, 70, -180, -66, false, 180, -66, 639, 150},
      // With `screen` y grows downward.
      {"screen top", 0, 0, 639, 199, 0, 0, 639, 199, true, 10, 0, 10, 0},
      {"screen bottom", 0, 0, 639, 199, 0, 0, 639, 199, true, 10, 199, 10, 199},
      {"flipped top", 0, 0, 639, 199, 0, 0, 639, 199, false, 10, 199, 10, 0},
  };
  for (const Case& k : cases) {
    Canvas c = k.vx2 > 319 ? Hires() : Medium();
    c.SetView(k.vx1, k.vy1, k.vx2, k.vy2);
    c.SetWindow(k.wx1, k.wy1, k.wx2, k.wy2, k.screen);
    c.Pset(k.x, k.y);
    EXPECT_EQ(SetPixels(c), (Pixels{{k.px, k.py}})) << k.name;
    EXPECT_EQ(c.Point(k.x, k.y), c.ForegroundColor()) << k.name;
    EXPECT_NEAR(c.UserX(c.PhysicalX(k.x)), k.x, 1e-9) << k.name;
    EXPECT_NEAR(c.UserY(c.PhysicalY(k.y)), k.y, 1e-9) << k.name;
  }
}

TEST(CanvasMapping, ViewPortCoordinatesAreRelativeUnlessScreen) {
  Canvas c = Medium();
  c.SetView(1, 0, 319, 135);
  c.SetWindow(-125, 25, -67, 50);
  // A view port of its own removes the window: the ring is drawn view-relative.
  c.SetView(119, 167, 130, 177);
  c.Line(2, 1, 4, 1);
  c.Line(1, 2, 2, 2);
  EXPECT_EQ(Art(c, 119, 167, 124, 169),
            "......\n"
            "..333.\n"
            ".33...\n");
  c.Line(-5, 0, 50, 0);  // clipped to the view port's 12 columns
  EXPECT_EQ(SetPixels(c).size(), 5u + 12u);
  c.SetView(0, 0, 9, 9, true);
  c.Pset(3, 3);
  EXPECT_EQ(c.Pixel(3, 3), 3);
}

TEST(CanvasMapping, LastPointMovesToTheCentre) {
  Canvas c = Hires();
  EXPECT_EQ(c.LastX(), 320);
  EXPECT_EQ(c.LastY(), 100);
  c.SetView(100, 20, 199, 39);
  EXPECT_EQ(c.LastX(), 50);  // view-relative
  EXPECT_EQ(c.LastY(), 10);
  c.Draw("R1");
  EXPECT_EQ(Art(c, 149, 30, 152, 30), ".##.\n");
}

// ---------------------------------------------------------------- screen-save images

std::vector<std::uint8_t> ScreenFile(const std::vector<std::pair<int, std::uint8_t>>& bytes) {
  std::vector<std::uint8_t> file = {0xFD, 0x00, 0xB8, 0x00, 0x00, 0x00, 0x40};
  file.resize(7 + 16384, 0);
  for (auto [offset, value] : bytes) file[7 + static_cast<std::size_t>(offset)] = value;
  return file;
}

TEST(CanvasScreenImage, InterleavedLayoutOfBothPages) {
  struct Case {
    VideoMode mode;
    int offset;
    std::uint8_t value;
    std::vector<std::tuple<int, int, int>> pixels;  // x, y, colour: every pixel set
  };
  const Case cases[] = {
      {VideoMode::kHires, 0, 0x80, {{0, 0, 1}}},
      {VideoMode::kHires, 79, 0x01, {{639, 0, 1}}},
      {VideoMode::kHires, 80, 0xC0, {{0, 2, 1}, {1, 2, 1}}},
      {VideoMode::kHires, 8192, 0x01, {{7, 1, 1}}},
      {VideoMode::kHires, 8192 + 7999, 0x01, {{639, 199, 1}}},
      {VideoMode::kHires, 8000, 0xFF, {}},  // the unused tail of a bank
      {VideoMode::kMedium, 0, 0xE4, {{0, 0, 3}, {1, 0, 2}, {2, 0, 1}}},
      {VideoMode::kMedium, 8192 + 81, 0x1B, {{5, 3, 1}, {6, 3, 2}, {7, 3, 3}}},
      {VideoMode::kMedium, 8192 + 7999, 0x03, {{319, 199, 3}}},
  };
  for (const Case& k : cases) {
    Canvas c;
    c.SetMode(k.mode);
    ASSERT_TRUE(c.LoadScreenImage(ScreenFile({{k.offset, k.value}})));
    Pixels expected;
    for (auto [x, y, colour] : k.pixels) {
      expected.insert({x, y});
      EXPECT_EQ(c.Pixel(x, y), colour) << "offset " << k.offset;
    }
    EXPECT_EQ(SetPixels(c), expected) << "offset " << k.offset;
  }
}

TEST(CanvasScreenImage, SaveAndLoadRoundTrip) {
  for (VideoMode mode : {VideoMode::kHires, VideoMode::kMedium}) {
    Canvas c;
    c.SetMode(mode);
    Scatter(c);
    const Image page = c.Get(0, 0, c.Width() - 1, 199);
    const std::vector<std::uint8_t> file = c.SaveScreenImage();
    ASSERT_EQ(file.size(), 7u + 16384u);
    EXPECT_EQ(std::vector<std::uint8_t>(file.begin(), file.begin() + 7),
              (std::vector<std::uint8_t>{0xFD, 0x00, 0xB8, 0x00, 0x00, 0x00, 0x40}));
    c.SetMode(mode);
    ASSERT_TRUE(c.LoadScreenImage(file));
    EXPECT_EQ(c.Get(0, 0, c.Width() - 1, 199), page);
  }
}

TEST(CanvasScreenImage, HeaderDecidesWhatIsLoaded) {
  Canvas c = Hires();
  c.Pset(639, 199);
  // Only `length` bytes are taken, from offset 0 whatever the header's offset says; the rest
  // of the page stays.
  std::vector<std::uint8_t> file = {0xFD, 0x00, 0xB8, 0x00, 0x10, 0x02, 0x00, 0xFF, 0x80, 0xFF};
  ASSERT_TRUE(c.LoadScreenImage(file));
  EXPECT_EQ(Art(c, 0, 0, 9, 0), "#########.\n");
  EXPECT_EQ(c.Pixel(16, 0), 0);
  EXPECT_EQ(c.Pixel(639, 199), 1);
  // A file that ends before its length loads what it has.
  file = {0xFD, 0x00, 0xB8, 0x00, 0x00, 0x00, 0x40, 0x0F};
  ASSERT_TRUE(c.LoadScreenImage(file));
  EXPECT_EQ(Art(c, 0, 0, 9, 0), "....#####.\n");
}

TEST(CanvasScreenImage, RefusesOtherFilesAndTextMode) {
  Canvas c = Hires();
  c.Pset(0, 0);
  const std::vector<std::vector<std::uint8_t>> bad = {
      {},
      {0xFD, 0x00, 0xB8, 0x00, 0x00, 0x00},           // header cut short
      {0xFE, 0x00, 0xB8, 0x00, 0x00, 0x01, 0x00, 0},  // not the screen-save marker
  };
  for (const auto& file : bad) EXPECT_FALSE(c.LoadScreenImage(file)) << file.size();
  EXPECT_EQ(c.Pixel(0, 0), 1);
  Canvas text;
  EXPECT_FALSE(text.LoadScreenImage(ScreenFile({{0, 0xFF}})));
}

// ---------------------------------------------------------------- text cells

// The glyph of a code drawn into cell (1, 1) of a page filled with the foreground colour.
std::string Glyph(std::uint8_t code) {
  Canvas c = Hires();
  for (int y = 0; y < 8; ++y) c.Line(0, y, 7, y);
  c.DrawTextCell(1, 1, code);
  return Art(c, 0, 0, 7, 7);
}

TEST(CanvasText, GlyphsOfTheCharactersTheProgramPrints) {
  const std::pair<std::uint8_t, const char*> cases[] = {
      {248,  // degree sign
       "..###...\n"
       ".##.##..\n"
       ".##.##..\n"
       "..###...\n"
       "........\n"
       "........\n"
       "........\n"
       "........\n"},
      {24,  // arrow up
       "...##...\n"
       "..####..\n"
       ".######.\n"
       "...##...\n"
       "...##...\n"
       "...##...\n"
       "...##...\n"
       "........\n"},
      {26,  // arrow right
       "........\n"
       "...##...\n"
       "....##..\n"
       "#######.\n"
       "....##..\n"
       "...##...\n"
       "........\n"
       "........\n"},
      {'A',
       "..###...\n"
       ".##.##..\n"
       "##...##.\n"
       "#######.\n"
       "##...##.\n"
       "##...##.\n"
       "##...##.\n"
       "........\n"},
      {' ', "........\n........\n........\n........\n........\n........\n........\n........\n"},
  };
  for (auto [code, art] : cases) EXPECT_EQ(Glyph(code), art) << int{code};
}

TEST(CanvasText, EveryCodeHasItsOwnGlyph) {
  // Blank: 0, space and 255. Every other code shows something, and the printable characters
  // and the arrows all differ from one another.
  std::set<std::string> seen;
  for (int code = 0; code < 256; ++code) {
    const std::string art = Glyph(static_cast<std::uint8_t>(code));
    const bool blank = art.find('#') == std::string::npos;
    EXPECT_EQ(blank, code == 0 || code == 32 || code == 255) << code;
    if ((code > 32 && code < 127) || (code >= 24 && code <= 27) || code == 248) {
      EXPECT_TRUE(seen.insert(art).second) << "glyph of " << code << " repeats";
    }
  }
}

TEST(CanvasText, CellsOfBothPages) {
  Canvas c = Hires();
  c.DrawTextCell(25, 80, 'A');
  EXPECT_EQ(Art(c, 632, 192, 639, 192), "..###...\n");
  Canvas m = Medium();
  m.DrawTextCell(1, 40, 'A');  // the last of 40 columns, in the foreground colour 3
  m.DrawTextCell(1, 41, 'A');  // past the grid: nothing
  m.DrawTextCell(26, 1, 'A');
  EXPECT_EQ(Art(m, 312, 0, 319, 0), "..333...\n");
  EXPECT_EQ(SetPixels(m).size(), 30u);  // the 30 pixels of one 'A'
  m.SetTextColor(2);
  m.DrawTextCell(1, 40, 'A');
  EXPECT_EQ(Art(m, 312, 0, 319, 0), "..222...\n");
}

TEST(CanvasText, ScreenPrintsIntoThePage) {
  Canvas c = Hires();
  Screen screen;
  screen.AttachCanvas(&c);
  screen.Locate(3, 5);
  screen.Print("\xF8");
  EXPECT_EQ(Art(c, 32, 16, 39, 19),
            "..###...\n"
            ".##.##..\n"
            ".##.##..\n"
            "..###...\n");
  // Scrolling moves the page up by one text row.
  c.Pset(0, 199);
  c.ScrollTextUp();
  EXPECT_EQ(c.Pixel(0, 191), 1);
  EXPECT_EQ(c.Pixel(0, 199), 0);
  EXPECT_EQ(Art(c, 32, 8, 39, 9),
            "..###...\n"
            ".##.##..\n");
}

// A narrowed text window scrolls only its rows, on the text screen and in the page; the rows
// below keep what was written there, and every scroll is counted.
TEST(CanvasText, TextWindowScrollsOnlyItsRows) {
  Canvas c = Hires();
  Screen screen;
  screen.AttachCanvas(&c);
  screen.SetTextWindow(1, 23);
  for (int row = 1; row <= 24; ++row) {
    screen.Locate(row, 1);
    screen.Print(std::string(1, static_cast<char>('A' + row - 1)));
  }
  const auto before = screen.Scrolls();
  screen.Locate(23, 5);
  screen.NewLine();  // on the window's last row: the window scrolls, the cursor stays there
  EXPECT_EQ(screen.Scrolls(), before + 1);
  EXPECT_EQ(screen.Row(), 23);
  EXPECT_EQ(screen.Col(), 1);
  EXPECT_EQ(screen.At(1, 1).code, 'B');
  EXPECT_EQ(screen.At(22, 1).code, 'W');
  EXPECT_EQ(screen.At(23, 1).code, ' ');
  EXPECT_EQ(screen.At(24, 1).code, 'X');
  Canvas reference = Hires();
  reference.DrawTextCell(1, 1, 'B');
  reference.DrawTextCell(24, 1, 'X');
  EXPECT_EQ(Art(c, 0, 0, 7, 7), Art(reference, 0, 0, 7, 7));
  EXPECT_EQ(Art(c, 0, 176, 7, 183), Art(reference, 0, 176, 7, 183));  // blank row 23
  EXPECT_EQ(Art(c, 0, 184, 7, 191), Art(reference, 0, 184, 7, 191));  // row 24 unmoved
  // Below the window a line end moves down a row, and on the last row scrolls the window.
  screen.Locate(24, 1);
  screen.NewLine();
  EXPECT_EQ(screen.Row(), 25);
  screen.NewLine();
  EXPECT_EQ(screen.Row(), 25);
  EXPECT_EQ(screen.Scrolls(), before + 2);
  EXPECT_EQ(screen.At(24, 1).code, 'X');
  // Back to the whole screen: the last row scrolls everything.
  screen.SetTextWindow(1, Screen::kRows);
  screen.Locate(25, 1);
  screen.NewLine();
  EXPECT_EQ(screen.At(23, 1).code, 'X');
}

// ---------------------------------------------------------------- PNG

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
  Rgb At(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

Picture ReadPng(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Picture p;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return p;
  image.format = PNG_FORMAT_RGB;
  p.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, p.rgb.data(), 0, nullptr)) return {};
  p.width = static_cast<int>(image.width);
  p.height = static_cast<int>(image.height);
  return p;
}

std::string TempPath(const std::string& name) {
  return (std::filesystem::temp_directory_path() / ("celestra_canvas_" + name)).string();
}

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};

TEST(CanvasPng, TwoColourPageAs640x480) {
  Canvas c = Hires();
  c.Pset(5, 1);
  c.Pset(639, 199);
  const std::string path = TempPath("hires.png");
  ASSERT_TRUE(c.WritePng(path));
  const Picture p = ReadPng(path);
  ASSERT_EQ(p.width, 640);
  ASSERT_EQ(p.height, 480);
  // Page row 1 becomes picture rows 3 and 4 (row 0 takes three rows, row 1 two).
  for (int y = 0; y < 8; ++y) EXPECT_EQ(p.At(5, y), (y == 3 || y == 4) ? kWhite : kBlack) << y;
  EXPECT_EQ(p.At(6, 3), kBlack);
  EXPECT_EQ(p.At(639, 479), kWhite);
  EXPECT_EQ(p.At(639, 478), kWhite);
  EXPECT_EQ(p.At(639, 477), kBlack);
  std::filesystem::remove(path);
}

TEST(CanvasPng, FourColourPageInItsPalette) {
  Canvas c = Medium();
  c.SetPalette(0);
  for (int colour = 1; colour < 4; ++colour) c.Pset(colour, 0, colour);
  const std::string path = TempPath("medium.png");
  ASSERT_TRUE(c.WritePng(path));
  const Picture p = ReadPng(path);
  ASSERT_EQ(p.width, 640);
  ASSERT_EQ(p.height, 480);
  const Rgb palette0[] = {kBlack, {0, 170, 0}, {170, 0, 0}, {170, 85, 0}};
  for (int colour = 0; colour < 4; ++colour) {
    EXPECT_EQ(p.At(2 * colour, 0), palette0[colour]) << colour;  // every column twice
    EXPECT_EQ(p.At(2 * colour + 1, 2), palette0[colour]) << colour;
  }
  c.SetPalette(1);
  c.SetBackground(1);
  EXPECT_EQ(c.ColorRgb(0), (Rgb{0, 0, 170}));
  EXPECT_EQ(c.ColorRgb(1), (Rgb{0, 170, 170}));
  EXPECT_EQ(c.ColorRgb(3), (Rgb{170, 170, 170}));
  std::filesystem::remove(path);
}

TEST(CanvasPng, NothingToWrite) {
  Canvas text;
  EXPECT_FALSE(text.WritePng(TempPath("text.png")));
  Canvas c = Hires();
  EXPECT_FALSE(c.WritePng("/nonexistent-directory/page.png"));
}

// The frame of a chart wheel with its cusp lines, a glyph and a label, as one picture. After a
// deliberate change to the rasterisation, regenerate the golden file with
//   CELESTRA_UPDATE_GOLDEN=1 build/tests/platform/canvas_test --gtest_filter='CanvasPng.*'
// and look at it before committing.
TEST(CanvasPng, WheelFrameMatchesGolden) {
  Canvas c = Hires();
  for (int r : {238, 200, 80, 58}) c.Circle(320, 99, r);
  for (int h = 0; h < 12; ++h) {
    const double t = kPi + h * kPi / 6;
    c.Line(320, 99, 320 + 199.95 * std::cos(t), 99 - 83.2258 * std::sin(t));
    // Three background segments erase the line inside the inner ring.
    c.Line(320, 99, 320 + 55.8 * std::cos(t), 99 - 23.2258 * std::sin(t), 0);
    c.Line(320, 99, 320 + 57.35 * std::cos(t), 99 - 23.8710 * std::sin(t), 0);
    c.Line(320, 99, 320 + 58.9 * std::cos(t), 99 - 24.5161 * std::sin(t), 0);
  }
  c.Circle(8, 12, 7);
  c.Pset(8, 12);
  const Image sun = c.Get(1, 1, 35, 18);
  c.Put(1, 1, sun);
  c.Put(400, 40, sun);
  const char* label = "12\xF8 34'";
  for (int i = 0; label[i] != 0; ++i)
    c.DrawTextCell(13, 37 + i, static_cast<std::uint8_t>(label[i]));

  const std::string golden = std::string(CELESTRA_TEST_DATA_DIR) + "/data/canvas_wheel_frame.png";
  if (std::getenv("CELESTRA_UPDATE_GOLDEN") != nullptr) {
    ASSERT_TRUE(c.WritePng(golden));
  }
  const Picture expected = ReadPng(golden);
  ASSERT_EQ(expected.width, Canvas::kPictureWidth) << golden;
  ASSERT_EQ(expected.height, Canvas::kPictureHeight);
  const std::vector<std::uint8_t> actual = c.PictureRgb();
  int differing = 0;
  for (std::size_t i = 0; i < actual.size(); ++i) differing += actual[i] != expected.rgb[i];
  EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace celestra::platform
