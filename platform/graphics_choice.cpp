#include "platform/graphics_choice.hpp"

namespace celestra::platform {

bool BrailleShows(const TerminalTraits& traits) {
  if (!traits.utf8Locale) return false;
  if (traits.linuxConsole) return traits.consoleFontHasBraille.value_or(false);
  // The Linux console's fonts have no braille; its terminal type is the one sign of it left
  // when the program runs on a remote machine.
  return !traits.linuxTerminalType;
}

}  // namespace celestra::platform
