#pragma once
// The 14-column print zones of report lines: a comma in a print list moves to the start of the
// next zone, on the screen as in a file.
#include <string>

namespace celestra::compare {

inline constexpr std::size_t kPrintZoneWidth = 14;

// The text padded with blanks to the start of the next print zone (a line starting at column 1).
inline std::string ToNextZone(std::string text) {
  text.resize((text.size() / kPrintZoneWidth + 1) * kPrintZoneWidth, ' ');
  return text;
}

}  // namespace celestra::compare
