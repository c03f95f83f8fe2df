/*
 * Loads the terminfo entry that TERM names, reduces it to two yes/no answers (cursor addressing,
 * hardcopy) and releases it again before reporting.
 */
#include "platform/terminal_type.hpp"

#include <ncurses.h>
#include <term.h>
#include <unistd.h>

#include <cstdlib>

namespace celestra::platform {

bool TerminalTypeUsable(std::string& error) {
  const char* term = std::getenv("TERM");
  const std::string name = term != nullptr ? term : "";
  int status = 0;
  // Because a status pointer is passed, setupterm returns ERR on failure instead of printing a
  // message and ending the process.
  if (name.empty() || setupterm(name.c_str(), STDOUT_FILENO, &status) != OK) {
    error = (name.empty() ? std::string("TERM is not set")
                          : "the terminal type '" + name + "' (TERM) is not known here") +
            ": start it as 'TERM=xterm-256color celestra' (the package ncurses-term knows more "
            "terminal types), or use --keys FILE for scripts";
    return false;
  }
  const char* cursorAddress = tigetstr(const_cast<char*>("cup"));
  // tigetstr returns null for an absent capability and -1 cast to a pointer for a name that is not
  // a string capability.
  const bool addressable =
      cursorAddress != nullptr && cursorAddress != reinterpret_cast<const char*>(-1);
  const bool hardcopy = tigetflag(const_cast<char*>("hc")) > 0;
  // Released only after both lookups, which read the current entry; cursorAddress must not be used
  // past here.
  del_curterm(cur_term);
  if (!addressable || hardcopy) {
    error = "the terminal type '" + name +
            "' (TERM) cannot place the cursor, and the program needs a full-screen terminal: "
            "start it in one (for example TERM=xterm-256color), or use --keys FILE for scripts";
    return false;
  }
  return true;
}

}  // namespace celestra::platform
