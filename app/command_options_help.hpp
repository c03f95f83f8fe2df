#pragma once
// The options of each batch command, one line of help each, for `celestra COMMAND --help`.
#include <string>
#include <vector>

namespace celestra::app {

struct OptionHelp {
  std::string form;  // the option with its value, as the usage writes it: "--date MM.DD.YYYY"
  std::string text;  // what it does
};

// The options of the batch command `command` in the order its help lists them; empty for a
// name that is not a batch command.
const std::vector<OptionHelp>& CommandOptionHelp(const std::string& command);

}  // namespace celestra::app
