#pragma once
// PNG output through libpng.
#include <cstdint>
#include <string>
#include <vector>

namespace celestra::platform {

// Writes an 8-bit RGB image (3 bytes a pixel, rows top first) as a PNG file; returns false when
// the file cannot be written or the buffer does not hold width x height pixels.
bool WritePngRgb(const std::string& path, int width, int height,
                 const std::vector<std::uint8_t>& rgb);

}  // namespace celestra::platform
