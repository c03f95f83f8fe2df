#pragma once
// The small drawings of the chart wheel: a glyph for each planet, the Moon's nodes, the Part of
// Fortune and each zodiac sign, drawn in the scratch area at the top-left of the page.
#include <string_view>
#include <vector>

#include "platform/canvas.hpp"

namespace celestra::graphics {

// Draws the glyph named by a three-character point name ("SUN" .. "PLU", "MNN", "MSN", "PF ")
// or sign abbreviation ("Ari" .. "Pis") in the foreground colour, at fixed pixels inside the
// rectangle (0, 0)-(35, 18). Returns false, drawing nothing, for any other text.
bool DrawGlyph(platform::Canvas& canvas, std::string_view name);

// The same glyph as strokes for a drawing at any scale: each stroke a polyline through the
// points its program visits, in the program's pixel units, with the vertical scaled by the
// PC's pixel shape (a pixel 2.4 times as tall as wide on the 640x200 page) so that the glyph
// has the proportions it had on the PC's monitor. A single point is a stroke of one point.
// Empty for a name that has no glyph.
struct StrokePoint {
  double x = 0, y = 0;
};
using Strokes = std::vector<std::vector<StrokePoint>>;
inline constexpr double kPcPixelShape = 2.4;
Strokes GlyphStrokes(std::string_view name);

}  // namespace celestra::graphics
