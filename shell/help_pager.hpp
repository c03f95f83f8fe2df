#pragma once
// Program assistance: a menu of help topics, each a plain text file (HELP1.ZOD to HELP12.ZOD)
// paged on the screen 24 lines at a time.
#include <cstddef>
#include <string>

#include "shell/console.hpp"
#include "shell/failure_handler.hpp"

namespace celestra::shell {

// The help file of a topic: "HELP" + the number + ".ZOD".
std::string HelpFileName(int topic);
// A help file is paged line by line and never held whole, so its length is not limited; a line
// longer than this is shown as several lines of at most this many characters.
inline constexpr std::size_t kHelpLineLimit = 64 << 10;

// The topic menu; returns when the user picks topic 13. A help file that cannot be opened is
// reported by the failure handler, which abandons the menu item (BackToMainMenu). With the
// monochrome flag set the colours are never changed.
void ProgramAssistance(Console& console, FailureHandler& handler, int monochromeFlag,
                       int foreground, int background);

// Pages one help file through the screen (the file must be readable as a data file).
void ShowHelpFile(Console& console, FailureHandler& handler, int topic, int monochromeFlag,
                  int foreground, int background);

}  // namespace celestra::shell
