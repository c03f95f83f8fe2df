#pragma once
// A picture of the text screen as a colour monitor shows it: every cell's glyph from the 8x8
// font in its foreground and background colours, 640x200 shown 4:3 as 640x480.
#include <cstdint>
#include <string>
#include <vector>

namespace celestra::platform {

class Screen;
class Canvas;

// RGB bytes, 640x480, of the text screen.
std::vector<std::uint8_t> TextScreenPicture(const Screen& screen);
// Writes what is on the display: the graphics page when one is shown, else the text screen.
bool WriteScreenshot(const std::string& path, const Screen& screen, const Canvas& canvas);

}  // namespace celestra::platform
