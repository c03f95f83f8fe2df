// CUSTOM.ZOD as written by any tool, or damaged: parsing either refuses a number the parameters
// cannot hold or gives settings that deriving never fails on.
#include <cstdint>
#include <string_view>

#include "shell/custom_parameters.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  celestra::shell::Settings settings;
  try {
    celestra::shell::ApplyCustomParameters(settings, celestra::shell::ParseCustomParameters(text));
  } catch (const celestra::shell::CustomValueError& error) {
    if (error.parameter < 1 || error.parameter > 11) __builtin_trap();
    return 0;
  }
  if (settings.pointCountDefault != 12 && settings.pointCountDefault != 14) __builtin_trap();
  return 0;
}
