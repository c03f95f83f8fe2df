#pragma once
// Whether the terminal named by TERM can show the full-screen program, checked before curses
// starts: for a type the terminfo database lacks (a newer terminal reached over ssh), curses
// would end the process with a bare "Error opening terminal", and on a terminal that cannot
// place the cursor (TERM=dumb) the menus would run together on one line.
#include <string>

namespace celestra::platform {

// True when TERM names a known terminal that can place the cursor; otherwise false, with a
// message in error that says what to do instead.
bool TerminalTypeUsable(std::string& error);

}  // namespace celestra::platform
