#pragma once
// The symbols of the nine aspects for drawings at any scale (the aspect grid and its key): each
// a few strokes in a 16 x 16 box, y downward.
#include "graphics/wheel_glyphs.hpp"

namespace celestra::graphics {

inline constexpr double kAspectGlyphBox = 16;

// Aspect 1..9 in the order of the program's aspect table (CJN OPP TRI SQR SXT SSQ SES INC QTL);
// empty for another number.
Strokes AspectGlyphStrokes(int aspect);

}  // namespace celestra::graphics
