/*
 * Builds an RGB picture by looking up, for each output pixel, the cell and glyph bit under it, and
 * writes either that picture or the canvas's own PNG as the screenshot.
 */
#include "platform/screen_picture.hpp"

#include "platform/canvas.hpp"
#include "platform/font8x8.hpp"
#include "platform/png_writer.hpp"
#include "platform/screen.hpp"

namespace celestra::platform {
namespace {
// The sixteen colours of the PC's colour text modes.
constexpr std::uint8_t kPalette[16][3] = {
    {0, 0, 0},     {0, 0, 170},     {0, 170, 0},    {0, 170, 170},  {170, 0, 0},   {170, 0, 170},
    {170, 85, 0},  {170, 170, 170}, {85, 85, 85},   {85, 85, 255},  {85, 255, 85}, {85, 255, 255},
    {255, 85, 85}, {255, 85, 255},  {255, 255, 85}, {255, 255, 255}};
constexpr int kWidth = 640;
constexpr int kHeight = 480;
}  // namespace

std::vector<std::uint8_t> TextScreenPicture(const Screen& screen) {
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(kWidth) * kHeight * 3);
  for (int y = 0; y < kHeight; ++y) {
    const int pageY = y * 200 / kHeight;
    const int row = pageY / 8 + 1;
    const int glyphRow = pageY % 8;
    for (int x = 0; x < kWidth; ++x) {
      const Cell& cell = screen.At(row, x / 8 + 1);
      // The highest bit of a glyph byte is its leftmost pixel, hence the reversed shift.
      const bool on = (kFont8x8[cell.code][glyphRow] >> (7 - x % 8)) & 1;
      const auto* colour = kPalette[on ? cell.fg & 15 : cell.bg & 15];
      std::uint8_t* out = &rgb[(static_cast<std::size_t>(y) * kWidth + x) * 3];
      out[0] = colour[0];
      out[1] = colour[1];
      out[2] = colour[2];
    }
  }
  return rgb;
}

bool WriteScreenshot(const std::string& path, const Screen& screen, const Canvas& canvas) {
  if (canvas.IsGraphics()) return canvas.WritePng(path);
  return WritePngRgb(path, kWidth, kHeight, TextScreenPicture(screen));
}

}  // namespace celestra::platform
