#pragma once
// The 8x8 glyphs of the 256 CP437 codes, as drawn into the text cells of the graphics page.
#include <cstdint>

namespace celestra::platform {

// kFont8x8[code][row]: eight rows per glyph, top first; bit 7 is the leftmost pixel.
extern const std::uint8_t kFont8x8[256][8];

}  // namespace celestra::platform
