/*
 * Turns a calculated chart into a list of shapes on a square picture. WheelChartOf cuts the
 * fixed-column texts of the chart into points and cusps, and WheelPicture hands the finished
 * request to a drawer that lives for one picture. The drawer appends shapes layer by layer:
 * zodiac, houses, aspects, point rings, centre. Longitudes become places through one angle
 * function tied to the inner chart's Ascendant, so a second chart's points and the aspect lines
 * share the inner chart's orientation. Crowded labels are spread by an angle worked out from their
 * measured size, and their boxes are recorded beside the shapes under the name of their owner.
 */
#include "graphics/wheel_picture.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "engine/chart_point.hpp"
#include "graphics/label_spread.hpp"
#include "graphics/wheel_layout.hpp"
#include "platform/cp437.hpp"

namespace celestra::graphics {
namespace {

constexpr double kCentre = kWheelPictureSize / 2;
constexpr double kDegree = std::numbers::pi / 180;

// Splits 0xRRGGBB into channels of 0..1: 0xc0392b gives 192/255, 57/255 and 43/255, about 0.75,
// 0.22 and 0.17.
Colour Rgb(int hex, double a = 1) {
  return {((hex >> 16) & 255) / 255.0, ((hex >> 8) & 255) / 255.0, (hex & 255) / 255.0, a};
}
Colour WithAlpha(Colour c, double a) {
  c.a = a;
  return c;
}

// The radii of one ring of point labels, outward or inward from the zodiac: the glyph first
// (next to the zodiac), then degrees, sign, minutes and the retrograde mark.
struct PointRing {
  // DrawPoints reads these by index, so their order is fixed. The values fall in an inner ring and
  // rise in an outer one, which is why the smallest radius has to be searched for.
  std::array<double, 5> radius;  // glyph, degrees, sign, minutes, retrograde
  double glyphSize, fontSize;
  double tickFrom, tickTo;  // the true place's tick on the zodiac's edge
  double joinTo;            // where the line from the tick meets the label
};

// Where everything of a wheel or a bi-wheel goes.
struct Geometry {
  // Both geometry tables below fill these fields by position, so a field that is added or moved
  // here must be added or moved in both of them.
  double cuspLabel, cuspFont, cuspGlyph;
  double outerRim;  // the bi-wheel's outer circle; 0 for none
  double zodiacOuter, zodiacInner, signGlyph;
  PointRing inner;
  std::optional<PointRing> outer;
  double houseOuter, houseInner, houseFont;
  double centreFont;
};

const Geometry& SingleGeometry() {
  static const Geometry g{470,
                          16,
                          20,
                          0,
                          447,
                          397,
                          422,
                          PointRing{{368, 337, 311, 286, 265}, 26, 17, 397, 387, 383},
                          std::nullopt,
                          200,
                          170,
                          15,
                          17};
  return g;
}
// The zodiac band shrinks from 397..447 to 296..338, which frees the space up to the rim at 467
// for the second ring of labels at 362..452. The cusp labels move out to 483, beyond that rim.
const Geometry& DoubleGeometry() {
  static const Geometry g{483,
                          14,
                          17,
                          467,
                          338,
                          296,
                          317,
                          PointRing{{272, 248, 227, 208, 192}, 22, 14, 296, 288, 285},
                          PointRing{{362, 390, 413, 434, 452}, 24, 15, 338, 344, 348},
                          172,
                          148,
                          13,
                          14};
  return g;
}

// The pen of a glyph drawn at `size`: small glyphs a little bolder, to stay legible.
double GlyphPen(double size) {
  // Size 17 gets a pen of 1.7 and size 26 one of 2.21. The share changes abruptly at 20, so a
  // glyph of 19 has a thicker pen (1.9) than one of 20 (1.7).
  return size * (size < 20 ? 0.1 : 0.085);
}

// Good for one picture: Draw moves the collected shapes and labels out, so a second call would not
// start from the background and size set in the constructor.
class WheelDrawer {
 public:
  WheelDrawer(const WheelRequest& request)
      : request_(request),
        palette_(PaletteOf(request.theme)),
        g_(request.outer ? DoubleGeometry() : SingleGeometry()),
        ascendant_(request.inner.ascendant) {
    picture_.width = picture_.height = kWheelPictureSize;
    picture_.background = palette_.background;
  }

  // The order of the calls is the order of the shapes in the picture. The centre comes last so
  // that its plate and text follow the aspect lines they have to cover.
  Picture Draw() {
    DrawZodiac();
    DrawHouses();
    DrawAspects();
    DrawPoints(request_.inner.points, g_.inner, "inner");
    if (request_.outer && g_.outer) DrawPoints(request_.outer->points, *g_.outer, "outer");
    DrawCentre();
    return std::move(picture_);
  }

 private:
  // The wheel's angle of a longitude: the Ascendant to the left, the signs counter-clockwise.
  double Angle(double longitude) const {
    // The Ascendant itself gives pi, and a longitude 90 degrees further gives 3 pi / 2, the bottom
    // of the wheel. The result is not reduced to one turn, since it goes to sine and cosine.
    return std::numbers::pi + (longitude - ascendant_) * kDegree;
  }
  StrokePoint At(double radius, double angle) const {
    // The vertical is subtracted because y grows downward in the picture while angles grow
    // counter-clockwise. Radius 470 at angle pi is the point (30, 500).
    return {kCentre + radius * std::cos(angle), kCentre - radius * std::sin(angle)};
  }
  void Line(StrokePoint a, StrokePoint b, Colour colour, double width, bool dashed = false) {
    picture_.shapes.push_back(StrokeShape{{a, b}, colour, width, dashed});
  }
  void Circle(double r, Colour colour, double width) {
    picture_.shapes.push_back(CircleShape{kCentre, kCentre, r, colour, width});
  }
  // Returns the box of the text without recording it; a caller that wants it among the picture's
  // labels passes it to Label. House numbers and the centre lines are left unrecorded.
  Box Text(const std::string& text, StrokePoint at, double size, Colour colour, bool bold = false) {
    picture_.shapes.push_back(TextShape{at.x, at.y, text, size, colour, bold});
    return TextBox(text, at.x, at.y, size);
  }
  Box Glyph(const std::string& name, StrokePoint at, double size, Colour colour) {
    const double pen = GlyphPen(size);
    PlacedGlyph placed = PlaceGlyph(GlyphStrokes(name), at.x, at.y, size, pen);
    for (auto& stroke : placed.strokes)
      picture_.shapes.push_back(StrokeShape{std::move(stroke), colour, pen, false});
    return placed.box;
  }
  Colour SignColour(const std::string& sign) const {
    // A text that is no sign gives -1, which must not reach the array as an index; it is drawn in
    // ink.
    const int element = ElementOf(sign);
    return element < 0 ? palette_.ink : palette_.element[static_cast<std::size_t>(element)];
  }

  void DrawZodiac() {
    static const char* kSigns[] = {"Ari", "Tau", "Gem", "Can", "Leo", "Vir",
                                   "Lib", "Sco", "Sag", "Cap", "Aqu", "Pis"};
    for (int s = 0; s < 12; ++s) {
      const double a1 = Angle(30.0 * s), a2 = Angle(30.0 * (s + 1));
      picture_.shapes.push_back(RingSegment{kCentre, kCentre, g_.zodiacInner, g_.zodiacOuter, a1,
                                            a2, WithAlpha(SignColour(kSigns[s]), 0.13)});
      Line(At(g_.zodiacInner, a1), At(g_.zodiacOuter, a1), palette_.rule, 1.2);
      Glyph(kSigns[s], At(g_.signGlyph, Angle(30.0 * s + 15)),
            g_.zodiacOuter - g_.zodiacInner > 45 ? 30 : 24, SignColour(kSigns[s]));
    }
    // A tick for each degree on the zodiac's inner edge, longer every five and ten.
    for (int d = 0; d < 360; ++d) {
      // Ten is tested before five, as each multiple of ten is one of five too: degree 20 gets 9,
      // 25 gets 6 and 23 gets 3.
      const double length = d % 10 == 0 ? 9 : d % 5 == 0 ? 6 : 3;
      const double a = Angle(d);
      Line(At(g_.zodiacInner, a), At(g_.zodiacInner + length, a), palette_.faint, 0.7);
    }
    Circle(g_.zodiacOuter, palette_.rule, 1.6);
    Circle(g_.zodiacInner, palette_.rule, 1.2);
    if (g_.outerRim > 0) Circle(g_.outerRim, palette_.rule, 1.2);
  }

  void DrawHouses() {
    const WheelChart& chart = request_.inner;
    Circle(g_.houseOuter, palette_.rule, 1);
    Circle(g_.houseInner, palette_.rule, 1.2);
    std::vector<double> places;
    for (int h = 1; h <= 12; ++h) {
      const WheelCusp& cusp = chart.cusps[static_cast<std::size_t>(h)];
      const double a = Angle(cusp.longitude);
      const bool angle = h == 1 || h == 4 || h == 7 || h == 10;
      // The cusps of houses 1, 4, 7 and 10 run on through the zodiac band; the others stop at its
      // inner edge.
      Line(At(g_.houseInner, a), At(angle ? g_.zodiacOuter : g_.zodiacInner, a),
           angle ? palette_.ink : palette_.rule, angle ? 2.4 : 1);
      // The house number halfway to the next cusp.
      const WheelCusp& next = chart.cusps[static_cast<std::size_t>(h % 12 + 1)];
      // The added turns keep the difference positive across 0 Aries: from a cusp at 350 to the
      // next at 20 it is 390, which leaves 30, and the number stands at 365, the same place as 5.
      // After house 12 the next cusp is house 1's.
      double span = std::fmod(next.longitude - cusp.longitude + 720.0, 360.0);
      Text(std::to_string(h),
           At((g_.houseInner + g_.houseOuter) / 2, Angle(cusp.longitude + span / 2)), g_.houseFont,
           palette_.faint);
      // Collected in house order, so house h finds its label place at index h - 1 after the
      // spreading.
      places.push_back(cusp.longitude);
    }
    // The Ascendant and Midheaven as axes of their own where the house system puts the first
    // and tenth cusps elsewhere.
    for (double axis : {chart.ascendant, chart.midheaven}) {
      // Where cusp 1 or 10 lies on the axis, this repeats the same line with the same ink and
      // width, so nothing changes to the eye.
      const double a = Angle(axis);
      Line(At(g_.houseInner, a), At(g_.zodiacOuter, a), palette_.ink, 2.4);
    }
    // Cusp labels outside the zodiac: degrees, sign glyph, minutes along the rim, spread apart
    // where cusps crowd each other.
    const double labelWidth =
        TextWidth("00°", g_.cuspFont) + g_.cuspGlyph + TextWidth("00'", g_.cuspFont) + 10;
    // The angle whose chord at the label radius is one label wide. A width of 80 at radius 470
    // gives 2 * asin(80 / 940), about 9.8 degrees. The limit of 1 keeps the arcsine defined should
    // a label be wider than the circle.
    const double separation =
        2 * std::asin(std::min(1.0, labelWidth / (2 * g_.cuspLabel))) / kDegree;
    const std::vector<double> spread = SpreadLabels(places, separation);
    for (int h = 1; h <= 12; ++h) {
      const WheelCusp& cusp = chart.cusps[static_cast<std::size_t>(h)];
      const double centre = spread[static_cast<std::size_t>(h - 1)];
      // A third of the label's width as an arc, in degrees: for a width of 80 at radius 470, about
      // 3.3 to each side of the sign glyph.
      const double step = (labelWidth / 3) / g_.cuspLabel / kDegree;
      // Degrees come first in the sense of the zodiac, counter-clockwise.
      const std::string owner = "cusp " + std::to_string(h);
      // Degrees, sign and minutes read left to right, or top down at the sides.
      StrokePoint first = At(g_.cuspLabel, Angle(centre - step));
      StrokePoint last = At(g_.cuspLabel, Angle(centre + step));
      const bool across = std::fabs(first.x - last.x) >= std::fabs(first.y - last.y);
      // Longitudes run right to left along the top of the wheel and upward on its right side, so
      // there the two ends change places. Along the bottom and down the left side they already
      // read in the right order.
      if (across ? first.x > last.x : first.y > last.y) std::swap(first, last);
      Label(owner, Text(cusp.degrees + "°", first, g_.cuspFont, palette_.ink));
      Label(owner,
            Glyph(cusp.sign, At(g_.cuspLabel, Angle(centre)), g_.cuspGlyph, SignColour(cusp.sign)));
      Label(owner, Text(cusp.minutes + "'", last, g_.cuspFont, palette_.ink));
      // The remainder takes the short way round: a label at 0.2 for a cusp at 359.8 is 0.4 away,
      // not 359.6, and needs no connecting line.
      const double gap = std::fabs(std::remainder(centre - cusp.longitude, 360.0));
      if (gap > 0.5)
        Line(At(g_.zodiacOuter, Angle(cusp.longitude)), At(g_.cuspLabel - 12, Angle(centre)),
             palette_.faint, 0.8);
    }
  }

  void DrawAspects() {
    for (const WheelAspect& aspect : request_.aspects) {
      if (aspect.aspect == 1) continue;  // a conjunction has no line to draw
      // Both ends lie on the inner house circle, whichever chart a longitude comes from. Aspects 2
      // to 5 are thicker, 6 and 7 thin, and those above 7 thin and dashed.
      Line(At(g_.houseInner, Angle(aspect.from)), At(g_.houseInner, Angle(aspect.to)),
           AspectColour(palette_, aspect.aspect), aspect.aspect <= 5 ? 1.4 : 1.0,
           aspect.aspect > 7);
    }
  }

  // Works in two passes: the first measures the labels of all the points to find one separation
  // for the whole ring, the second draws them at the spread angles. The ring name keeps the owners
  // of the two charts apart, as in "inner SUN" and "outer SUN".
  void DrawPoints(const std::vector<WheelPoint>& points, const PointRing& ring,
                  const std::string& ringName) {
    // The least angle between two points' labels: two label columns at that angle are further
    // apart, even on the innermost row, than the diagonal of the largest label box.
    double diagonal = 0;
    // Boxes stay upright while the label column turns with the angle, so neighbours may meet in
    // any direction; the diagonal covers the worst one.
    auto widen = [&](const Box& box) {
      diagonal = std::max(diagonal, std::hypot(box.x1 - box.x0, box.y1 - box.y0));
    };
    for (const WheelPoint& p : points) {
      // The R is measured for direct points as well, and at full size though it is drawn at 0.9,
      // so the separation does not depend on which points are retrograde.
      for (const std::string& text : {p.degrees + "°", p.minutes + "'", std::string("R")})
        widen(TextBox(text, 0, 0, ring.fontSize));
      widen(PlaceGlyph(GlyphStrokes(p.name), 0, 0, ring.glyphSize, GlyphPen(ring.glyphSize)).box);
      // Must stay the size at which the sign glyph is drawn below, or the separation would be
      // worked out for another box.
      const double signSize = ring.fontSize * 1.15;
      widen(PlaceGlyph(GlyphStrokes(p.sign), 0, 0, signSize, GlyphPen(signSize)).box);
    }
    // A given angle gives the least distance on the smallest radius: the retrograde row of an
    // inner ring, the glyph row of an outer one.
    const double innermost = *std::min_element(ring.radius.begin(), ring.radius.end());
    // Two units of air are added to the diagonal. A diagonal of 30 at radius 265 gives 2 * asin(32
    // / 530), about 6.9 degrees.
    const double separation =
        2 * std::asin(std::min(1.0, (diagonal + 2) / (2 * innermost))) / kDegree;
    std::vector<double> places;
    for (const WheelPoint& p : points) places.push_back(p.longitude);
    // The longitudes go in as the points are listed, by slot and not by size, and entry i of the
    // result is read as the label angle of point i.
    const std::vector<double> spread = SpreadLabels(places, separation);
    for (std::size_t i = 0; i < points.size(); ++i) {
      const WheelPoint& p = points[i];
      const double trueAngle = Angle(p.longitude);
      const double a = Angle(spread[i]);
      const std::string owner = ringName + " " + p.name;
      // The true place on the zodiac's edge, and the line from it to the label.
      Line(At(ring.tickFrom, trueAngle), At(ring.tickTo, trueAngle), palette_.ink, 1.6);
      Line(At(ring.tickTo, trueAngle), At(ring.joinTo, a), palette_.faint, 0.8);
      // Tells the inner ring by the address of its list, not by its contents, so Draw must pass
      // the request's own vector; a copy would lose these dots. They mark the true places on the
      // circle where the aspect lines end.
      if (&points == &request_.inner.points)
        picture_.shapes.push_back(StrokeShape{{At(g_.houseInner, trueAngle)}, palette_.ink, 4});
      Label(owner, Glyph(p.name, At(ring.radius[0], a), ring.glyphSize, palette_.ink));
      Label(owner, Text(p.degrees + "°", At(ring.radius[1], a), ring.fontSize, palette_.ink));
      Label(owner, Glyph(p.sign, At(ring.radius[2], a), ring.fontSize * 1.15, SignColour(p.sign)));
      Label(owner, Text(p.minutes + "'", At(ring.radius[3], a), ring.fontSize, palette_.ink));
      if (p.retrograde)
        Label(owner, Text("R", At(ring.radius[4], a), ring.fontSize * 0.9, palette_.hard, true));
    }
  }

  void DrawCentre() {
    const auto& lines = request_.centre;
    // Without lines there must be no plate either, since the padding alone would leave a small
    // rectangle in the centre.
    if (lines.empty()) return;
    const double size = g_.centreFont;
    const double lineHeight = size * 1.3;
    double width = 0;
    for (const auto& line : lines) width = std::max(width, TextWidth(line, size));
    const double height = lineHeight * static_cast<double>(lines.size());
    // A plate under the text keeps it readable where aspect lines cross the centre.
    picture_.shapes.push_back(RectShape{kCentre - width / 2 - 6, kCentre - height / 2 - 4,
                                        width + 12, height + 8,
                                        WithAlpha(palette_.background, 0.85)});
    // Each line sits in the middle of its own strip. Three lines at size 17 have strips of 22.1
    // and stand at 477.9, 500 and 522.1; the first is bold.
    for (std::size_t i = 0; i < lines.size(); ++i)
      Text(lines[i], {kCentre, kCentre - height / 2 + lineHeight * (static_cast<double>(i) + 0.5)},
           size, palette_.ink, i == 0);
  }

  void Label(const std::string& owner, const Box& box) { picture_.labels.push_back({owner, box}); }

  // Held by reference, so the request must outlive the drawer. The palette and geometry references
  // point to function statics, which last as long as the program.
  const WheelRequest& request_;
  const Palette& palette_;
  const Geometry& g_;
  double ascendant_;
  Picture picture_;
};

std::string Trimmed(std::string_view text) {
  const std::size_t a = text.find_first_not_of(' ');
  if (a == std::string_view::npos) return "";
  const std::size_t b = text.find_last_not_of(' ');
  return std::string(text.substr(a, b - a + 1));
}
std::string Field(std::string_view text, std::size_t offset, std::size_t length) {
  // A text may be shorter than its columns: substr throws for an offset past the end, while a
  // length that runs over is simply cut.
  if (offset >= text.size()) return "";
  return Trimmed(text.substr(offset, length));
}

// "DD°MM'" of a value typed as DD.MM, with the letter of its side.
std::string TypedAngle(float typed, const char* positive, const char* negative) {
  const double v = std::fabs(static_cast<double>(typed));
  int degrees = static_cast<int>(v);
  // Rounding is needed because a single seldom holds the typed decimals exactly: 12.29 is stored
  // slightly below, and cutting it off would give 28 minutes.
  int minutes = static_cast<int>(std::lround((v - degrees) * 100));
  // Typed minutes of 60 or more carry over: 12.75 becomes 13 degrees 15.
  if (minutes >= 60) {
    ++degrees;
    minutes -= 60;
  }
  char text[32];
  // The sign survives only as the letter, and zero takes the positive one.
  std::snprintf(text, sizeof text, "%d°%02d'%s", degrees, minutes, typed < 0 ? negative : positive);
  return text;
}

}  // namespace

const Palette& PaletteOf(Theme theme) {
  static const Palette light{Rgb(0xffffff),
                             Rgb(0x1d1d1f),
                             Rgb(0x55555a),
                             Rgb(0x8a8a90),
                             {Rgb(0xc0392b), Rgb(0x2e7d32), Rgb(0xb7860b), Rgb(0x1f5fa8)},
                             Rgb(0xc62828),
                             Rgb(0x1565c0),
                             Rgb(0x2e7d32)};
  static const Palette dark{Rgb(0x15171c),
                            Rgb(0xeceff4),
                            Rgb(0xa0a4ad),
                            Rgb(0x6d727c),
                            {Rgb(0xff7a6b), Rgb(0x7cc47f), Rgb(0xf2c94c), Rgb(0x6fa8ff)},
                            Rgb(0xff6b6b),
                            Rgb(0x64b5f6),
                            Rgb(0x81c784)};
  return theme == Theme::kDark ? dark : light;
}

int ElementOf(const std::string& sign) {
  static const char* kSigns[] = {"Ari", "Tau", "Gem", "Can", "Leo", "Vir",
                                 "Lib", "Sco", "Sag", "Cap", "Aqu", "Pis"};
  // The signs stand in zodiac order and the elements repeat every four: Leo has index 4 and gives
  // 0, fire, like Aries. The match is exact, including case.
  for (int s = 0; s < 12; ++s)
    if (sign == kSigns[s]) return s % 4;
  return -1;
}

Colour AspectColour(const Palette& palette, int aspect) {
  switch (aspect) {
    case 1:
      return palette.ink;
    case 2:
    case 4:
    case 6:
    case 7:
      return palette.hard;
    case 3:
    case 5:
      return palette.soft;
    // Takes 8 and 9 as well as a number outside the table.
    default:
      return palette.minor;
  }
}

WheelChart WheelChartOf(const chart::ChartData& chart, WheelOptions options) {
  WheelChart wheel;
  const PlottedPoints plotted = SelectPlottedPoints(chart, options.showNodes, options.showFortune);
  // Slots count from 1; entry 0 of the plotted arrays is unused.
  for (int slot = 1; slot <= plotted.count; ++slot) {
    const std::string& text = plotted.text[static_cast<std::size_t>(slot)];
    WheelPoint p;
    // Left untrimmed on purpose of the look-up: the glyph of the Part of Fortune is named "PF "
    // with its blank.
    p.name = text.substr(0, std::min<std::size_t>(3, text.size()));
    // The sign of a stored longitude is dropped, as it is in the comparisons of the wheel layout's
    // sort.
    p.longitude = std::fabs(plotted.longitude[static_cast<std::size_t>(slot)]);
    // The texts have fixed columns: "SUN 15Tau23 R" gives 15 from column 4, Tau from 6, 23 from 9,
    // and the mark from columns 11 and 12 with its blank trimmed.
    p.degrees = Field(text, 4, 2);
    p.sign = Field(text, 6, 3);
    p.minutes = Field(text, 9, 2);
    p.retrograde = Field(text, 11, 2) == "R";
    wheel.points.push_back(std::move(p));
  }
  for (int h = 1; h <= 12; ++h) {
    const std::string& text = h == 1 ? chart.AscText : chart.CuspText[static_cast<std::size_t>(h)];
    WheelCusp& cusp = wheel.cusps[static_cast<std::size_t>(h)];
    cusp.longitude = std::fabs(chart.Cusp[static_cast<std::size_t>(h)]);
    // A cusp text has no point name in front, so its columns start four earlier than those of a
    // point: "15Tau23".
    cusp.degrees = Field(text, 0, 2);
    cusp.sign = Field(text, 2, 3);
    cusp.minutes = Field(text, 5, 2);
  }
  // With cusp 1 elsewhere than the Ascendant, house 1's label shows the cusp's own place.
  if (chart.CuspText[1] != chart.AscText) {
    const std::string& text = chart.CuspText[1];
    wheel.cusps[1].degrees = Field(text, 0, 2);
    wheel.cusps[1].sign = Field(text, 2, 3);
    wheel.cusps[1].minutes = Field(text, 5, 2);
  }
  // Taken from the Ascendant's own position, not from cusp 1, so the Ascendant stays at the left
  // under a house system that starts house 1 elsewhere.
  wheel.ascendant = std::fabs(chart.Position[engine::kAscendant]);
  wheel.midheaven = std::fabs(chart.Position[engine::kMidheaven]);
  return wheel;
}

Picture WheelPicture(const WheelRequest& request) {
  return WheelDrawer(request).Draw();
}

std::vector<std::string> BirthLines(const chart::BirthData& birth) {
  std::vector<std::string> lines;
  const std::string name = Trimmed(platform::Cp437ToUtf8(birth.FirstName + " " + birth.LastName));
  // A blank name leaves no line, and the date then becomes the first line, which the centre draws
  // in bold.
  if (!name.empty()) lines.push_back(name);
  lines.push_back(Trimmed(platform::Cp437ToUtf8(birth.DateText)));
  char time[64];
  // The time is typed as HH.MM and read like the angles: 9.75 becomes 10.15. Its sign is ignored.
  const double t = std::fabs(static_cast<double>(birth.TimeEntered));
  int hours = static_cast<int>(t);
  int minutes = static_cast<int>(std::lround((t - hours) * 100));
  if (minutes >= 60) {
    ++hours;
    minutes -= 60;
  }
  // A long zone text is cut to fit the buffer. The temporary string behind c_str() lives until the
  // call has returned.
  std::snprintf(time, sizeof time, "%d.%02d %s", hours, minutes,
                Trimmed(platform::Cp437ToUtf8(birth.AmPm)).c_str());
  lines.push_back(time);
  // West counts as positive for the longitude and north for the latitude, so a longitude of -2.20
  // reads 2°20'E.
  lines.push_back(TypedAngle(birth.LongitudeEntered, "W", "E") + " " +
                  TypedAngle(birth.LatitudeEntered, "N", "S"));
  return lines;
}

}  // namespace celestra::graphics
