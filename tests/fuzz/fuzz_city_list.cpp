// City list lines of any bytes: every record parses and its selection line can be built.
#include <cstdint>
#include <string_view>

#include "graphics/atlas.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    auto city = celestra::graphics::ParseCityRecord(text.substr(start, end - start));
    celestra::graphics::CitySelectionText(city);
    if (celestra::graphics::CityNameField(city.name).size() != 19) __builtin_trap();
    start = end + 1;
  }
  return 0;
}
