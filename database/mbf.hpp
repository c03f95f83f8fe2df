#pragma once
// The chart file's numbers: single precision in the Microsoft Binary Format, four bytes with
// the mantissa low byte first, the sign in bit 7 of byte 2 and the exponent (bias 129) in byte 3.
#include <array>
#include <cstdint>
#include <string_view>

namespace celestra::database {

// The program's error number for a value that does not fit the format.
inline constexpr int kOverflow = 6;

using MbfBytes = std::array<std::uint8_t, 4>;

// A zero or subnormal value gives four zero bytes. A magnitude of 2^127 or more, an infinity or
// a NaN cannot be stored: throws Failure{kOverflow, step}.
MbfBytes EncodeMbf(float value, int step);

// Every pattern decodes to a finite value; an exponent byte of 2 or less is 0.
float DecodeMbf(const MbfBytes& bytes);
// The first four bytes of a wider field (missing bytes count as 0).
float DecodeMbf(std::string_view field);

}  // namespace celestra::database
