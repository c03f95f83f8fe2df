// The way the graphics pages are shown follows what the terminal can draw: sixel pictures where
// it says so, braille where its font and the locale carry braille, text only elsewhere.
#include "platform/graphics_choice.hpp"

#include <gtest/gtest.h>

namespace celestra::platform {
namespace {

TEST(GraphicsChoice, FollowsTheTerminalsCapabilities) {
  TerminalTraits xterm;  // a UTF-8 locale in an emulator
  TerminalTraits asciiLocale;
  asciiLocale.utf8Locale = false;
  TerminalTraits console;  // the Linux console with its standard font
  console.linuxConsole = true;
  console.consoleFontHasBraille = false;
  console.linuxTerminalType = true;
  TerminalTraits brailleConsole = console;  // a console font with the braille block loaded
  brailleConsole.consoleFontHasBraille = true;
  TerminalTraits unreadableConsole = console;
  unreadableConsole.consoleFontHasBraille.reset();
  TerminalTraits remoteConsole;  // TERM=linux over a remote login: the font cannot be read
  remoteConsole.linuxTerminalType = true;

  struct Case {
    const char* name;
    GraphicsChoice requested;
    std::optional<bool> sixelSetting;
    bool terminalAnswersSixel;
    TerminalTraits traits;
    GraphicsChoice expected;
  } cases[] = {
      {"sixel terminal", GraphicsChoice::kAuto, {}, true, xterm, GraphicsChoice::kSixel},
      {"emulator without sixel", GraphicsChoice::kAuto, {}, false, xterm, GraphicsChoice::kBraille},
      {"ascii locale", GraphicsChoice::kAuto, {}, false, asciiLocale, GraphicsChoice::kOff},
      {"linux console", GraphicsChoice::kAuto, {}, false, console, GraphicsChoice::kOff},
      {"console with braille font",
       GraphicsChoice::kAuto,
       {},
       false,
       brailleConsole,
       GraphicsChoice::kBraille},
      {"console map unreadable",
       GraphicsChoice::kAuto,
       {},
       false,
       unreadableConsole,
       GraphicsChoice::kOff},
      {"remote linux console",
       GraphicsChoice::kAuto,
       {},
       false,
       remoteConsole,
       GraphicsChoice::kOff},
      {"sixel setting off", GraphicsChoice::kAuto, false, true, xterm, GraphicsChoice::kBraille},
      {"sixel setting on", GraphicsChoice::kAuto, true, false, console, GraphicsChoice::kSixel},
      {"--graphics braille", GraphicsChoice::kBraille, {}, true, console, GraphicsChoice::kBraille},
      {"--graphics off", GraphicsChoice::kOff, true, true, xterm, GraphicsChoice::kOff},
      {"--graphics sixel", GraphicsChoice::kSixel, false, false, asciiLocale,
       GraphicsChoice::kSixel},
  };
  for (const auto& c : cases) {
    int asked = 0;
    auto ask = [&] {
      ++asked;
      return c.terminalAnswersSixel;
    };
    EXPECT_EQ(ChooseGraphics(c.requested, c.sixelSetting, c.traits, ask), c.expected) << c.name;
    // The terminal is asked only when nothing else decides, so that no reply is waited for.
    EXPECT_EQ(asked, c.requested == GraphicsChoice::kAuto && !c.sixelSetting ? 1 : 0) << c.name;
  }
}

}  // namespace
}  // namespace celestra::platform
