#pragma once
// A drawing as a list of shapes in drawing order, in units of its own (y downward), apart from
// how it is written out: strokes, circles, ring segments, rectangles and text. Every label that
// belongs to a point of the drawing also records its box, so that a layout can be checked for
// labels drawn over each other without rendering it.
#include <string>
#include <variant>
#include <vector>

#include "graphics/wheel_glyphs.hpp"

namespace celestra::graphics {

struct Colour {
  double r = 0, g = 0, b = 0, a = 1;
};

struct StrokeShape {
  std::vector<StrokePoint> points;  // one point: a dot
  Colour colour;
  double width = 1;
  bool dashed = false;
};
struct CircleShape {
  double cx = 0, cy = 0, r = 0;
  Colour colour;
  double width = 1;
};
// The part of the ring between radii r1 < r2 from angle a1 to a2 (radians, counter-clockwise
// from the right, as on a wheel), filled.
struct RingSegment {
  double cx = 0, cy = 0, r1 = 0, r2 = 0, a1 = 0, a2 = 0;
  Colour fill;
};
struct RectShape {
  double x = 0, y = 0, w = 0, h = 0;
  Colour fill;
};
// UTF-8 text centred on (x, y) in DejaVu Sans at `size` units.
struct TextShape {
  double x = 0, y = 0;
  std::string text;
  double size = 10;
  Colour colour;
  bool bold = false;
};
using Shape = std::variant<StrokeShape, CircleShape, RingSegment, RectShape, TextShape>;

// An axis-parallel box, x0 < x1, y0 < y1.
struct Box {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool Overlaps(const Box& other) const {
    return x0 < other.x1 && other.x0 < x1 && y0 < other.y1 && other.y0 < y1;
  }
};
// A label's box and what it labels (for example "inner SUN").
struct LabelBox {
  std::string owner;
  Box box;
};

struct Picture {
  double width = 0, height = 0;
  Colour background;
  std::vector<Shape> shapes;
  std::vector<LabelBox> labels;
};

// The width of a text in DejaVu Sans at `size`, rounded up: the advance of each character
// (digits, the degree sign, the minute mark and the letters), so that a box made with it holds
// the drawn text.
double TextWidth(const std::string& utf8, double size);
// The box a text at (x, y) of that size fills.
Box TextBox(const std::string& utf8, double x, double y, double size);

// A glyph's strokes scaled so that 16 of its pixel units are `size`, centred on (x, y).
struct PlacedGlyph {
  Strokes strokes;
  Box box;  // of the strokes, widened by half the pen
};
PlacedGlyph PlaceGlyph(const Strokes& strokes, double x, double y, double size, double pen);

}  // namespace celestra::graphics
