#pragma once
// Sixel images: the graphics page as a picture that a sixel terminal (xterm -ti vt340, mlterm,
// foot, WezTerm ...) draws in pixels over its text cells.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/canvas.hpp"

namespace celestra::platform {

// A picture of palette indexes, one byte a pixel, rows top first.
struct IndexedPicture {
  int width = 0;
  int height = 0;
  std::vector<Rgb> palette;
  std::vector<std::uint8_t> pixels;

  int At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// The graphics page scaled to width x height pixels, in the page's own colours (palette entry n
// is colour n of the page). Each picture pixel covers a rectangle of page pixels and takes the
// highest colour number in it, so that one-pixel lines survive when the page is shrunk.
IndexedPicture PagePicture(const Canvas& canvas, int width, int height);

// Where the page sits in a picture of the 80x25 text area, in pixels: the largest 4:3 rectangle,
// centred. A PC showed both pages on a 4:3 screen, so this keeps the wheel's circles round
// whatever the shape of the terminal's cells.
struct PageFrame {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};
PageFrame FitPageFrame(int areaWidth, int areaHeight);

// The palette index of pixels that are left unpainted: the terminal keeps what it shows there.
inline constexpr std::uint8_t kTransparent = 255;

// The picture sent to the terminal for the text area of areaWidth x areaHeight pixels that
// starts offsetX, offsetY pixels from the terminal's top-left corner: the margin before it is
// left unpainted, the page is drawn in its 4:3 frame and the rest of the area is colour 0, so
// that nothing of the text cells shows beside the picture.
IndexedPicture TerminalPicture(const Canvas& canvas, int offsetX, int offsetY, int areaWidth,
                               int areaHeight);

// The picture as one sixel image, from the DCS introducer to the string terminator: 1:1 pixel
// aspect, raster attributes with the size, one colour register per palette entry, and every
// pixel painted but those of kTransparent (nothing else is left to the terminal's background).
// Repeats of a sixel character are run-length coded.
std::string EncodeSixel(const IndexedPicture& picture);

// Whether a primary device attributes reply (ESC [ ? 63 ; 1 ; 4 ... c) lists attribute 4, sixel
// graphics.
bool DeviceAttributesHaveSixel(const std::string& reply);

// The CELESTRA_SIXEL setting: "0", "no" or "off" turns sixel pictures off, any other text on;
// unset or empty leaves it to the terminal's device attributes.
enum class SixelChoice { kAsk, kOn, kOff };
SixelChoice SixelChoiceFromEnvironment(const char* value);

}  // namespace celestra::platform
