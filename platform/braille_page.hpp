#pragma once
// The graphics page for a terminal without pixel graphics: 80x25 cells of braille dots and text.
// Text stays text at its place on the page: the text cells the program printed (on the 320x200
// page each of its 40 columns covers two terminal cells, so the text is spaced out to stay over
// its pixels) and the words of a drawing (its labels: stamped numbers, glyph names). The dots
// show the page's edges: lines as they are, filled areas by their borders, each cell in the
// colour of its pixels, so that regions and a cursor drawn over them stay visible.
#include <array>

#include "platform/canvas.hpp"
#include "platform/screen.hpp"

namespace celestra::platform {

struct BrailleCell {
  char32_t glyph = U' ';
  int fg = 15;  // PC colour number
};

using BraillePage = std::array<BrailleCell, Screen::kRows * Screen::kCols>;

BraillePage DrawBraillePage(const Screen& screen, const Canvas& canvas);

// The PC colour (0-15) nearest to a colour of the page.
int NearestPcColour(const Rgb& colour);

}  // namespace celestra::platform
