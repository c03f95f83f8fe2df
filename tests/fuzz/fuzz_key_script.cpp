// Key scripts of any bytes: every parsed key is one byte or a two-byte extended code.
#include <cstdint>
#include <string_view>

#include "platform/key_script.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto keys = celestra::platform::ParseKeyScript(
      std::string_view(reinterpret_cast<const char*>(data), size));
  for (const auto& key : keys) {
    if (key.empty() || key.size() > 2 || (key.size() == 2 && key[0] != '\0')) __builtin_trap();
  }
  return 0;
}
