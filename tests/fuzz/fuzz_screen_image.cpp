// Screen-save images (the map files) of any bytes load or are refused, in both graphics modes.
#include <cstdint>
#include <span>

#include "platform/canvas.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (auto mode :
       {celestra::platform::VideoMode::kHires, celestra::platform::VideoMode::kMedium}) {
    celestra::platform::Canvas canvas;
    canvas.SetMode(mode);
    canvas.LoadScreenImage(std::span<const std::uint8_t>(data, size));
  }
  return 0;
}
