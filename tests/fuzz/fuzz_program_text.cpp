// Text from outside of any bytes: either refused, or CP437 that can be typed and that comes back
// unchanged through UTF-8; the strict form takes exactly the texts that need no other letters.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/cp437.hpp"
#include "platform/program_text.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using celestra::platform::ToProgramText;
  const std::string_view utf8(reinterpret_cast<const char*>(data), size);
  const auto loose = ToProgramText(utf8, "x", false);
  const auto strict = ToProgramText(utf8, "x", true);
  if (loose.problem.empty()) {
    for (char c : loose.text) {
      const auto code = static_cast<unsigned char>(c);
      if (code < 0x20 || code == 0x7F) __builtin_trap();
    }
    const auto again = ToProgramText(celestra::platform::Cp437ToUtf8(loose.text), "x", false);
    if (!again.problem.empty() || again.text != loose.text || again.WrittenOtherwise())
      __builtin_trap();
    if (strict.problem.empty() != !loose.WrittenOtherwise()) __builtin_trap();
    if (strict.problem.empty() && strict.text != loose.text) __builtin_trap();
  } else if (strict.problem.empty()) {
    __builtin_trap();
  }
  return 0;
}
