#pragma once
// `celestra parmedit`: the set-up editor of CUSTOM.ZOD. Its full-screen form runs like the main
// program (see ParseCommandLine); the forms for scripts, --show and --set, are handled here.
#include <string>
#include <vector>

namespace celestra::app {

// Whether the arguments ask for a script form (--show, --set, --json) rather than the screen.
bool IsParmeditScriptForm(const std::vector<std::string>& args);
// `parmedit --show [--json]` and `parmedit --set NAME=VALUE ...`; returns the exit status.
int RunParmeditCommand(const std::vector<std::string>& args, const std::string& printer);

}  // namespace celestra::app
