#pragma once
// Key scripts for headless runs: UTF-8 text, one key per character, a line end is Enter, and
// {ESC} {ENTER} {TAB} {BKSP} {UP} {DOWN} {LEFT} {RIGHT} {HOME} {END} {PGUP} {PGDN} {INS} {DEL}
// {F1}..{F10} {LBRACE} name the other keys. A "{" that starts no known name is itself.
#include <string>
#include <string_view>
#include <vector>

namespace celestra::platform {

std::vector<std::string> ParseKeyScript(std::string_view script);

}  // namespace celestra::platform
