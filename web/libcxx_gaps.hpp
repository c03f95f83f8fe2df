#pragma once
// What the C++ library of Debian's emscripten lacks of C++20 and the program uses: std::bit_cast
// and the shortest round-trip std::to_chars of float and double. Included ahead of every source
// of the browser edition; a library that has them keeps its own.
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <type_traits>
#include <version>

#if !defined(__cpp_lib_bit_cast)
namespace std {
template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> &&
         is_trivially_copyable_v<From>) constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif

#if defined(_LIBCPP_VERSION) && !defined(__cpp_lib_to_chars)
namespace celestra::web {

// The shortest text that reads back as the same value, in fixed or scientific notation,
// whichever is shorter (fixed on a tie), as std::to_chars writes it.
template <class T>
std::to_chars_result ShortestChars(char* first, char* last, T value, int maxDigits) {
  char scientific[64];
  int digits = 1;
  for (; digits < maxDigits; ++digits) {
    std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, static_cast<double>(value));
    if (static_cast<T>(std::strtod(scientific, nullptr)) == value) break;
  }
  std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, static_cast<double>(value));
  char fixed[400];
  fixed[0] = '\0';
  if (const char* e = std::strchr(scientific, 'e')) {
    const int exponent = std::atoi(e + 1);
    const int decimals = digits - 1 - exponent > 0 ? digits - 1 - exponent : 0;
    if (exponent < 300 && decimals < 300)
      std::snprintf(fixed, sizeof fixed, "%.*f", decimals, static_cast<double>(value));
  }
  const char* text = scientific;
  if (fixed[0] != '\0' && std::strlen(fixed) <= std::strlen(scientific)) text = fixed;
  const std::size_t size = std::strlen(text);
  if (size > static_cast<std::size_t>(last - first)) return {last, std::errc::value_too_large};
  std::memcpy(first, text, size);
  return {first + size, std::errc{}};
}

}  // namespace celestra::web

namespace std {
inline to_chars_result to_chars(char* first, char* last, float value) {
  return celestra::web::ShortestChars(first, last, value, 9);
}
inline to_chars_result to_chars(char* first, char* last, double value) {
  return celestra::web::ShortestChars(first, last, value, 17);
}
}  // namespace std
#endif
