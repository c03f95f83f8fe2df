/*
 * Turns the seven-character aspect texts into a table on first use, against which callers measure
 * two longitudes: the shorter-arc distance goes to Match, and the entry it finds gives the
 * deviation.
 */
#include "chart/aspect_table.hpp"

#include <cmath>

#include "shell/format.hpp"
#include "shell/tables.hpp"

namespace celestra::chart {

Aspect ParseAspectText(std::string_view text) {
  Aspect aspect;
  aspect.abbreviation = std::string(text.substr(0, 3));
  // std::min keeps substr from throwing when the text ends before this field.
  aspect.orb =
      static_cast<int>(shell::LeadingNumber(text.substr(std::min<std::size_t>(3, text.size()), 1)));
  aspect.angle =
      static_cast<int>(shell::LeadingNumber(text.substr(std::min<std::size_t>(4, text.size()), 3)));
  return aspect;
}

const AspectTable& Aspects() {
  static const AspectTable table = [] {
    AspectTable t;
    const auto& texts = shell::Tables().AspectTexts;
    for (std::size_t k = 0; k < texts.size(); ++k) t.entries[k] = ParseAspectText(texts[k]);
    return t;
  }();
  return table;
}

// Both longitudes must lie within one turn: 350 and 10 differ by 340, which becomes 20.
float AngularDistance(float a, float b) {
  float d = std::fabs(a - b);
  if (d > 180) d = 360 - d;
  return d;
}

float AspectDeviation(float distance, const Aspect& aspect) {
  return std::fabs(distance - static_cast<float>(aspect.angle));
}

int AspectTable::Match(float distance) const {
  for (int k = 1; k <= kCount; ++k) {
    const Aspect& aspect = Entry(k);
    if (AspectDeviation(distance, aspect) < static_cast<float>(aspect.orb)) return k;
  }
  return 0;
}

}  // namespace celestra::chart
