#pragma once
// How a terminal shows the graphics pages: as sixel pictures, as braille dots under the text, or
// not at all (the program then runs in text mode only). Decided from what the terminal and the
// locale can do; a choice on the command line or in CELESTRA_SIXEL goes first.
#include <optional>

namespace celestra::platform {

enum class GraphicsChoice { kAuto, kSixel, kBraille, kOff };

// What is known of the terminal when the choice is made.
struct TerminalTraits {
  bool utf8Locale = true;  // the locale's character set can carry braille characters
  // The output is a Linux virtual console: its font is known (fontHasBraille) when the console
  // lets the program read its character map, otherwise not.
  bool linuxConsole = false;
  std::optional<bool> consoleFontHasBraille;
  // The terminal description is the Linux console's (TERM=linux...), as over a remote login
  // from such a console, where its font cannot be read.
  bool linuxTerminalType = false;
};

// Whether braille characters will show as dots.
bool BrailleShows(const TerminalTraits& traits);

// The way the graphics pages are shown. `requested` is the --graphics choice (kAuto when none);
// `sixelSetting` is CELESTRA_SIXEL (on, off, or unset); `askSixel` asks the terminal whether it
// draws sixel images and is called only when the answer is needed.
template <typename AskSixel>
GraphicsChoice ChooseGraphics(GraphicsChoice requested, std::optional<bool> sixelSetting,
                              const TerminalTraits& traits, AskSixel&& askSixel) {
  if (requested != GraphicsChoice::kAuto) return requested;
  const bool sixel = sixelSetting.has_value() ? *sixelSetting : askSixel();
  if (sixel) return GraphicsChoice::kSixel;
  return BrailleShows(traits) ? GraphicsChoice::kBraille : GraphicsChoice::kOff;
}

}  // namespace celestra::platform
