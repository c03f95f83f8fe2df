/*
 * Converts between IEEE single precision and the four stored bytes by moving bit fields, with no
 * arithmetic on the value itself: the 23 mantissa bits are the same in both, and the exponent
 * field differs by 2.
 */
#include "database/mbf.hpp"

#include <bit>

#include "base/failure.hpp"

namespace celestra::database {

MbfBytes EncodeMbf(float value, int step) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  const std::uint32_t exponent = (bits >> 23) & 0xFF;
  if (exponent == 0) return {0, 0, 0, 0};
  // The stored exponent is this one plus 2: 253 becomes 255, while 254 would need 256, which a
  // byte cannot hold.
  if (exponent >= 254) throw Failure{kOverflow, step};
  const std::uint32_t mantissa = bits & 0x7FFFFF;
  const std::uint32_t sign = bits >> 31;
  // -1.5 has exponent 127 and mantissa 0x400000, so it is stored as 00 00 C0 81.
  return {static_cast<std::uint8_t>(mantissa & 0xFF),
          static_cast<std::uint8_t>((mantissa >> 8) & 0xFF),
          static_cast<std::uint8_t>((sign << 7) | ((mantissa >> 16) & 0x7F)),
          static_cast<std::uint8_t>(exponent + 2)};
}

float DecodeMbf(const MbfBytes& b) {
  if (b[3] <= 2) return 0.0f;
  const std::uint32_t exponent = b[3] - 2u;
  const std::uint32_t sign = b[2] >> 7;
  const std::uint32_t mantissa = (static_cast<std::uint32_t>(b[2] & 0x7F) << 16) |
                                 (static_cast<std::uint32_t>(b[1]) << 8) | b[0];
  return std::bit_cast<float>((sign << 31) | (exponent << 23) | mantissa);
}

float DecodeMbf(std::string_view field) {
  MbfBytes b{0, 0, 0, 0};
  for (std::size_t i = 0; i < b.size() && i < field.size(); ++i)
    b[i] = static_cast<std::uint8_t>(field[i]);
  return DecodeMbf(b);
}

}  // namespace celestra::database
