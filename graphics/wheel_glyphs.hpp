#pragma once
// The small drawings of the chart wheel: a glyph for each planet, the Moon's nodes, the Part of
// Fortune and each zodiac sign, drawn in the scratch area at the top-left of the page.
#include <string_view>

#include "platform/canvas.hpp"

namespace celestra::graphics {

// Draws the glyph named by a three-character point name ("SUN" .. "PLU", "MNN", "MSN", "PF ")
// or sign abbreviation ("Ari" .. "Pis") in the foreground colour, at fixed pixels inside the
// rectangle (0, 0)-(35, 18). Returns false, drawing nothing, for any other text.
bool DrawGlyph(platform::Canvas& canvas, std::string_view name);

}  // namespace celestra::graphics
