#include "platform/png_writer.hpp"

namespace celestra::platform {

// The browser edition shows the graphics page on the page's canvas and writes no PNG files.
bool WritePngRgb(const std::string&, int, int, const std::vector<std::uint8_t>&) {
  return false;
}

}  // namespace celestra::platform
