#include "engine/zodiac_offset.hpp"

#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/angle_units.hpp"
#include "engine/dms_to_decimal.hpp"
#include "engine/normalize_degrees.hpp"
#include "engine/require_finite.hpp"

namespace celestra::engine {
namespace {

// The adjustment in DD.MM form, built as text and read back as the number it spells.
double AdjustmentDegMin(int degrees, int minutes) {
  // Wide enough for the magnitude of every int, the most negative one included.
  const long long absMinutes = std::llabs(static_cast<long long>(minutes));
  const std::string text =
      std::to_string(degrees) + "." + (absMinutes < 10 ? "0" : "") + std::to_string(absMinutes);
  const double value = std::strtod(text.c_str(), nullptr);
  return minutes < 0 ? -value : value;
}

}  // namespace

ZodiacOffset ComputeZodiacOffset(double t, int zodiac, int adjustDegrees, int adjustMinutes) {
  if (zodiac != 2) return ZodiacOffset{0.0f, 0.0};
  const float deltaDegMin = static_cast<float>(AdjustmentDegMin(adjustDegrees, adjustMinutes));
  return ZodiacOffset{deltaDegMin, SiderealOffsetOf(t, deltaDegMin)};
}

double SiderealOffsetOf(double t, float deltaDegMin) {
  RequireFinite(t, EngineStep::kZodiacOffset);
  const double node = NormalizeDegrees(
      RequireFinite((933060.0 - 6962911.0 * t + 7.5 * t * t) / 3600.0, EngineStep::kZodiacOffset));
  const double twiceSunLongitude = (2013816.0 + 259205536.0 * t) / 3600.0;  // not reduced
  const double s = 17.23 * std::sin(Radians(node)) + 1.27 * std::sin(Radians(twiceSunLongitude)) -
                   (5025.64 + 1.11 * t) * t;
  const double offset = DmsToDecimal(deltaDegMin) + (s - 84038.27) / 3600.0;
  return RequireFinite(offset, EngineStep::kZodiacOffset);
}

}  // namespace celestra::engine
