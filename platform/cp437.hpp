#pragma once
// Conversion between the PC's code page 437 (how the program holds text) and UTF-8 (how the
// terminal and the key scripts carry it).
#include <cstdint>
#include <string>
#include <string_view>

namespace celestra::platform {

// The Unicode code point shown for a CP437 code. Codes 0-31 show their graphic symbols
// (smileys, arrows ...) as the PC screen did.
char32_t Cp437ToUnicode(std::uint8_t code);

// A printable ASCII character that looks like the CP437 character (the degree sign as 'o',
// the arrows as ^ v < >, box lines as - | +), for terminals whose character set lacks it.
char Cp437AsciiStandIn(std::uint8_t code);

// The CP437 code for a Unicode code point, or '?' when the page has no such character.
std::uint8_t UnicodeToCp437(char32_t cp);

// A CP437 string as UTF-8 (every byte through Cp437ToUnicode, except that line feed, carriage
// return and tab stay as they are).
std::string Cp437ToUtf8(std::string_view text);

// Decodes one UTF-8 sequence at text[pos], advancing pos; malformed bytes, and sequences longer
// than their character needs, surrogate halves and values past U+10FFFF, decode as U+FFFD.
char32_t DecodeUtf8(std::string_view text, std::size_t& pos);

// Appends the UTF-8 encoding of cp to out.
void AppendUtf8(std::string& out, char32_t cp);

// A UTF-8 string as CP437 (characters outside the page become '?').
std::string Utf8ToCp437(std::string_view text);

}  // namespace celestra::platform
