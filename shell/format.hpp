#pragma once
// The number texts every screen and report prints: plain numbers, masks, and the integer
// conversions of the PC's arithmetic.
#include <cstdint>
#include <string>
#include <string_view>

namespace celestra::shell {

// A single-precision number as the program prints it: a sign position (blank or "-"), the
// shortest decimal form (at most 7 significant digits, no leading zero before the point,
// exponent form "1E+07" outside the fixed range) and one trailing blank.
std::string PlainNumber(float value);
// The same for a double-precision number (at most 16 significant digits, exponent letter "D").
std::string PlainNumber(double value);
// The number without its trailing blank (the text a string conversion gives).
std::string NumberText(float value);
std::string NumberText(double value);

// A number through a mask: "#" digit positions, "." the decimal point, a leading "+" for an
// explicit sign, "_" makes the next character literal, anything else is printed unchanged.
// A number too wide for its field is printed in full, preceded by "%".
std::string FormatUsing(std::string_view mask, double value);
// A text through a mask: the text replaces the mask's first field of "!" or "\ \" or "&".
std::string FormatUsingText(std::string_view mask, std::string_view text);

// Conversion to an integer rounding half to even (the PC's default conversion).
std::int32_t RoundHalfEven(double value);
// The largest whole number not above the value.
std::int32_t Floor(double value);
// The value with its fraction dropped.
std::int32_t WholePart(double value);
// Whether a value is a whole number that a 32-bit integer holds: to be asked before converting,
// since converting a value beyond the integer's range is undefined.
bool IsInt32(double value);

// The leading number of a text, as the PC's VAL reads it: blanks ignored, digits with an
// optional sign, point and exponent; 0 when the text does not begin with a number.
double LeadingNumber(std::string_view text);
// Whether a text is one number and nothing else (blanks ignored), and its value. An empty text
// is the number 0.
bool ParseNumber(std::string_view text, double& value);

}  // namespace celestra::shell
