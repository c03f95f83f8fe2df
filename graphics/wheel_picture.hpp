#pragma once
// The chart wheel as a drawing of its own, made from the chart's values rather than from the
// PC's page: the zodiac ring with the sign glyphs, the house cusps with their positions, each
// point with its glyph, degrees, sign, minutes and retrograde mark, the aspect lines and the
// birth data in the centre. A bi-wheel adds a second chart's points in a ring outside the
// zodiac. Points that crowd each other are spread apart in their order, each tied to its true
// place by a short line.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "chart/chart_data.hpp"
#include "graphics/picture.hpp"
#include "graphics/wheel.hpp"

namespace celestra::graphics {

enum class Theme { kLight, kDark };

// The colours of a drawing: the page, the ink, the rules, and one colour per element.
struct Palette {
  Colour background, ink, rule, faint;
  std::array<Colour, 4> element;  // fire, earth, air, water
  Colour hard, soft, minor;       // aspect lines
};
const Palette& PaletteOf(Theme theme);
// Fire, earth, air or water (0..3) of the sign "Ari".."Pis"; -1 for another text.
int ElementOf(const std::string& sign);
// The colour of an aspect: the ink for the conjunction, hard for the opposition, the square
// and the eighth aspects, soft for the trine and the sextile, minor for the others.
Colour AspectColour(const Palette& palette, int aspect);

// A point on the wheel as the chart's table shows it.
struct WheelPoint {
  std::string name;  // "SUN" .. "PLU", "MNN", "MSN", "PF "
  double longitude = 0;
  std::string degrees, sign, minutes;  // "15", "Tau", "23"
  bool retrograde = false;
};
struct WheelCusp {
  double longitude = 0;
  std::string degrees, sign, minutes;
};
struct WheelChart {
  std::vector<WheelPoint> points;
  std::array<WheelCusp, 13> cusps{};  // houses 1..12
  double ascendant = 0, midheaven = 0;
};
// The plotted points of a chart (the planets, and the nodes and the Part of Fortune as the
// options say) with the texts of its table; house 1's cusp carries the Ascendant's text.
WheelChart WheelChartOf(const chart::ChartData& chart, WheelOptions options);

// An aspect line between two longitudes, aspect 1..9 of the program's table.
struct WheelAspect {
  double from = 0, to = 0;
  int aspect = 0;
};

struct WheelRequest {
  WheelChart inner;
  std::optional<WheelChart> outer;  // its points only
  std::vector<WheelAspect> aspects;
  std::vector<std::string> centre;  // UTF-8 lines
  Theme theme = Theme::kLight;
};

// The drawing, 1000 units square, the wheel centred in it.
inline constexpr double kWheelPictureSize = 1000;
Picture WheelPicture(const WheelRequest& request);

// The birth data as the centre shows them: names, date, time and zone, place.
std::vector<std::string> BirthLines(const chart::BirthData& birth);

}  // namespace celestra::graphics
