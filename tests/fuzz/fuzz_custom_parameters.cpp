// CUSTOM.ZOD as written by any tool, or damaged: parsing and deriving the settings never fail.
#include <cstdint>
#include <string_view>

#include "shell/custom_parameters.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  celestra::shell::Settings settings;
  celestra::shell::ApplyCustomParameters(settings, celestra::shell::ParseCustomParameters(text));
  if (settings.pointCountDefault != 12 && settings.pointCountDefault != 14) __builtin_trap();
  return 0;
}
