#include "graphics/wheel.hpp"

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "graphics/wheel_glyphs.hpp"
#include "graphics/wheel_layout.hpp"
#include "platform/pc.hpp"
#include "shell/format.hpp"

namespace celestra::graphics {
namespace {

using platform::Canvas;
using platform::Image;

// A place on the wheel for an angle: anchor + (horizontal, vertical) factor * (cos, -sin). The
// factors are the wheel radius R scaled by 0.775 across and by 1 / 3.1 down, which keeps the
// wheel round on the PC's 640x200 picture.
struct Placement {
  float ax, ay;
  float horizontal, vertical;
};

constexpr Placement kCuspLineEnd{320, 99, 199.95f, 83.2258f};
constexpr Placement kCuspErase[] = {
    {320, 99, 55.8f, 23.2258f}, {320, 99, 57.35f, 23.8710f}, {320, 99, 58.9f, 24.5161f}};
constexpr Placement kHouseNumber{309, 96, 69.75f, 29.0323f};
constexpr Placement kCuspDegrees{305, 91, 218.55f, 90.9677f};
constexpr Placement kCuspDegreeMark{325, 95, 218.55f, 90.9677f};
constexpr Placement kCuspSign{311, 92, 218.55f, 90.9677f};
constexpr Placement kCuspMinutes{305, 91, 218.55f, 90.9677f};
constexpr Placement kPointGlyph{314, 89, 184.45f, 76.7742f};
constexpr Placement kPointDegrees{311, 89, 161.2f, 67.0968f};
constexpr Placement kPointSign{314, 92, 137.95f, 57.4194f};
constexpr Placement kPointMinutes{311, 89, 114.7f, 47.7419f};
constexpr Placement kPointRetrograde{308, 89, 94.55f, 39.3548f};

constexpr int kCentreX = 320;
constexpr int kCentreY = 99;

struct Spot {
  float x, y;
};
Spot At(const Placement& p, float angle) {
  return {p.ax + p.horizontal * std::cos(angle), p.ay - p.vertical * std::sin(angle)};
}

// The rectangle captured around a stamp's scratch drawing.
struct Capture {
  int x1, y1, x2, y2;
};
constexpr Capture kHouseNumberCapture{1, 8, 25, 18};
constexpr Capture kCuspDegreesCapture{3, 3, 22, 18};
constexpr Capture kCuspMinutesCapture{3, 3, 30, 18};
constexpr Capture kPointTextCapture{3, 1, 25, 18};
constexpr Capture kPointGlyphCapture{1, 1, 35, 18};
constexpr Capture kSignGlyphCapture{1, 5, 35, 18};

// The characters of a fixed-layout text from a 0-based offset, empty past its end.
std::string_view Field(std::string_view text, std::size_t offset, std::size_t length) {
  if (offset >= text.size()) return {};
  return text.substr(offset, length);
}

// Everything on the wheel is stamped: drawn in the scratch area at the top-left of the page,
// captured, erased by putting the capture back with exclusive-or, and put with exclusive-or at
// its place. Stamps that overlap cancel each other's common pixels.
class Stamper {
 public:
  explicit Stamper(Canvas& canvas) : canvas_(canvas) {}

  void Text(std::string_view text, int column, const Capture& capture, Spot spot) {
    for (std::size_t i = 0; i < text.size(); ++i)
      canvas_.DrawTextCell(2, column + static_cast<int>(i), static_cast<std::uint8_t>(text[i]));
    Stamp(capture, spot);
    // The text's first character sits in row 2 of the scratch area, at its column.
    const std::size_t start = text.find_first_not_of(' ');
    if (start != std::string_view::npos)
      canvas_.AddLabel(spot.x + (column - 1 + static_cast<int>(start)) * 8 - capture.x1,
                       spot.y + 8 + 4 - capture.y1, std::string(text.substr(start)));
  }
  // A glyph is named by its three letters, as the chart's table names it.
  void Glyph(std::string_view name, const Capture& capture, Spot spot) {
    DrawGlyph(canvas_, name);
    Stamp(capture, spot);
    if (!name.empty())
      canvas_.AddLabel(spot.x + (capture.x2 - capture.x1) / 2 - 12,
                       spot.y + (capture.y2 - capture.y1) / 2, std::string(name));
  }
  void Put(const Image& image, Spot spot, std::string label = "") {
    canvas_.Put(spot.x, spot.y, image);
    if (!label.empty()) canvas_.AddLabel(spot.x, spot.y + 4, std::move(label));
  }

 private:
  void Stamp(const Capture& c, Spot spot) {
    const Image image = canvas_.Get(c.x1, c.y1, c.x2, c.y2);
    canvas_.Put(c.x1, c.y1, image);
    canvas_.Put(spot.x, spot.y, image);
  }
  Canvas& canvas_;
};

void DrawCentreText(platform::Screen& screen, const chart::BirthData& birth) {
  auto centred = [&](int row, const std::string& text) {
    const int column = 41 - shell::RoundHalfEven(static_cast<double>(text.size()) / 2.0);
    screen.Locate(row, column);
    screen.Print(text);
  };
  centred(11, birth.FirstName);
  centred(12, birth.LastName);
  centred(13, birth.DateText);
  // The place and time as they were typed, DDD.MM and HH.MM.
  screen.Locate(14, 34);
  screen.Print(shell::FormatUsing("+###.##", birth.LongitudeEntered) +
               shell::FormatUsing("+##.##", birth.LatitudeEntered));
  screen.Locate(15, 37);
  screen.Print(shell::FormatUsing("##.## ", birth.TimeEntered) + birth.AmPm);
}

}  // namespace

WheelOptions WheelOptionsFor(const chart::ChartData& chart, const shell::Settings& settings) {
  WheelOptions options;
  options.showNodes = settings.nodesSwitch != 0 && chart.NodesPresent != 0;
  options.showFortune = settings.fortuneSwitch != 0 && chart.FortunePresent != 0;
  return options;
}

void DrawChartWheel(platform::Screen& screen, Canvas& canvas, const chart::ChartData& chart,
                    WheelOptions options) {
  // The points and cusp texts the wheel shows. House 1's cusp carries the Ascendant's text;
  // when a house system puts cusp 1 elsewhere, the other cusps show only their signs.
  const PlottedPoints plotted = SelectPlottedPoints(chart, options.showNodes, options.showFortune);
  std::array<std::string, 13> cuspText = chart.CuspText;
  cuspText[1] = chart.AscText;
  const bool cuspOneDiffers = chart.CuspText[1] != chart.AscText;
  const HouseContents houses = AssignHouses(SortPlottedPoints(plotted), chart.Cusp);

  canvas.SetMode(platform::VideoMode::kHires);
  screen.Clear();
  for (int radius : {238, 200, 80, 58}) canvas.Circle(kCentreX, kCentreY, radius);
  // The degree mark is the smallest circle, taken from the centre before the cusp lines come.
  canvas.Circle(kCentreX, kCentreY, 2);
  const Image degreeMark = canvas.Get(316, 97, 325, 104);
  canvas.Put(316, 97, degreeMark);

  Stamper stamp(canvas);
  const std::array<Sector, 13> sectors = LayoutSectors(houses.count);
  for (int h = 1; h <= 12; ++h) {
    const Sector& s = sectors[h];

    // The line at the sector's end is the next house's cusp, visible from the inner ring out.
    const Spot outer = At(kCuspLineEnd, s.end);
    canvas.Line(kCentreX, kCentreY, outer.x, outer.y);
    for (const Placement& erase : kCuspErase) {
      const Spot inner = At(erase, s.end);
      canvas.Line(kCentreX, kCentreY, inner.x, inner.y, 0);
    }

    stamp.Text(" " + std::to_string(h), 1, kHouseNumberCapture, At(kHouseNumber, s.middle));

    // The cusp at the sector's start: degrees before, sign glyph at, minutes after.
    const std::string_view text = cuspText[h];
    if (cuspOneDiffers && h > 1) {
      stamp.Glyph(Field(text, 2, 3), kSignGlyphCapture, At(kCuspSign, s.start));
    } else {
      const float d = static_cast<float>(CuspLabelDirection(h));
      const float reference = CuspLabelAngle(h, s);
      const float before = reference - d * 0.11f;
      stamp.Text(Field(text, 0, 2), 2, kCuspDegreesCapture, At(kCuspDegrees, before));
      stamp.Put(degreeMark, At(kCuspDegreeMark, before), "\xf8");
      stamp.Glyph(Field(text, 2, 3), kSignGlyphCapture, At(kCuspSign, reference));
      stamp.Text(std::string(Field(text, 5, 2)) + "'", 2, kCuspMinutesCapture,
                 At(kCuspMinutes, reference + d * 0.11f));
    }

    // The points of the house, from the cusp onward: glyph outermost, then degrees, sign,
    // minutes and the retrograde mark towards the centre.
    const int n = houses.count[h];
    for (int k = 1; k <= n; ++k) {
      const float angle = PointAngle(s, houses.fraction[h][k], k, n);
      const std::string_view point = houses.text[h][k];
      stamp.Glyph(Field(point, 0, 3), kPointGlyphCapture, At(kPointGlyph, angle));
      stamp.Text(Field(point, 4, 2), 2, kPointTextCapture, At(kPointDegrees, angle));
      stamp.Glyph(Field(point, 6, 3), kSignGlyphCapture, At(kPointSign, angle));
      stamp.Text(Field(point, 9, 2), 2, kPointTextCapture, At(kPointMinutes, angle));
      stamp.Text(Field(point, 11, 2), 2, kPointTextCapture, At(kPointRetrograde, angle));
    }
  }

  DrawCentreText(screen, chart.birth);
}

void ShowChartWheel(chart::ChartSession& session) {
  platform::Pc& pc = session.console().pc();
  DrawChartWheel(pc.screen(), pc.canvas(), session.chart,
                 WheelOptionsFor(session.chart, session.settings()));
  session.console().WaitKey();
}

bool WriteWheelPng(const chart::ChartData& chart, WheelOptions options, const std::string& path) {
  Canvas canvas;
  platform::Screen screen;
  screen.AttachCanvas(&canvas);
  DrawChartWheel(screen, canvas, chart, options);
  return canvas.WritePng(path);
}

}  // namespace celestra::graphics
