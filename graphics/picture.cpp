/*
 * Computes the space that text and glyphs take up in a drawing, without rendering anything. Text
 * is sized from a fixed table of character widths in ems, scaled and centred into a box; a glyph
 * is sized from its own stroke points, then scaled and moved. No state is kept between calls.
 */
#include "graphics/picture.hpp"

#include <algorithm>
#include <limits>

#include "platform/cp437.hpp"

namespace celestra::graphics {
namespace {

// Advance widths of DejaVu Sans in ems, a little above the font's own.
double Advance(char32_t c) {
  if (c >= '0' && c <= '9') return 0.64;
  switch (c) {
    case ' ':
      return 0.32;
    case '.':
    case ',':
    case ':':
      return 0.33;
    case '\'':
      return 0.28;
    case 0xB0:  // degree sign
      return 0.51;
    case '-':
      return 0.37;
    case '+':
      return 0.84;
    case '/':
      return 0.34;
    case 'I':
    case 'i':
    case 'l':
    case 'j':
      return 0.30;
    case 'M':
    case 'm':
      return 0.98;
    case 'W':
    case 'w':
      return 1.0;
    default:
      break;
  }
  // Narrow and wide letters have already returned from the switch; characters outside the table
  // count as a full em.
  if (c >= 'A' && c <= 'Z') return 0.78;
  if (c >= 'a' && c <= 'z') return 0.64;
  return 1.0;
}

}  // namespace

double TextWidth(const std::string& utf8, double size) {
  double ems = 0;
  // The loop has no step of its own: DecodeUtf8 must advance pos. "12°" at size 10 gives (0.64 +
  // 0.64 + 0.51) * 10 = 17.9.
  for (std::size_t pos = 0; pos < utf8.size();) ems += Advance(platform::DecodeUtf8(utf8, pos));
  return ems * size;
}

Box TextBox(const std::string& utf8, double x, double y, double size) {
  const double w = TextWidth(utf8, size);
  return {x - w / 2, y - size * 0.5, x + w / 2, y + size * 0.5};
}

PlacedGlyph PlaceGlyph(const Strokes& strokes, double x, double y, double size, double pen) {
  double x0 = std::numeric_limits<double>::max(), y0 = x0;
  double x1 = std::numeric_limits<double>::lowest(), y1 = x1;
  for (const auto& stroke : strokes)
    for (const StrokePoint& p : stroke) {
      x0 = std::min(x0, p.x);
      x1 = std::max(x1, p.x);
      y0 = std::min(y0, p.y);
      y1 = std::max(y1, p.y);
    }
  PlacedGlyph placed;
  // Without strokes the bounds still hold their extreme starting values, so the box collapses to
  // the point (x, y).
  if (strokes.empty()) {
    placed.box = {x, y, x, y};
    return placed;
  }
  const double scale = size / 16;
  // Centring uses the middle of the drawn extent, not the glyph's origin.
  const double mx = (x0 + x1) / 2, my = (y0 + y1) / 2;
  for (const auto& stroke : strokes) {
    std::vector<StrokePoint> moved;
    for (const StrokePoint& p : stroke)
      moved.push_back({x + (p.x - mx) * scale, y + (p.y - my) * scale});
    placed.strokes.push_back(std::move(moved));
  }
  // With size 32, pen 1 and points from 2 to 10 across, the box runs from x - 8.5 to x + 8.5.
  placed.box = {x + (x0 - mx) * scale - pen / 2, y + (y0 - my) * scale - pen / 2,
                x + (x1 - mx) * scale + pen / 2, y + (y1 - my) * scale + pen / 2};
  return placed;
}

}  // namespace celestra::graphics
