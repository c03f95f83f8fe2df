#pragma once
// The batch subcommands: reports printed to standard output without any dialogue.
#include <string>
#include <string_view>
#include <vector>

namespace celestra::app {

struct BatchCommand {
  std::string name;
  std::string_view usage;  // the texts are the program's own, kept for its whole run
  std::string_view summary;
  // Runs the command; returns its exit status (app/exit_status.hpp).
  int (*run)(const std::vector<std::string>& args, const std::string& printer);
};

const std::vector<BatchCommand>& BatchCommands();
const BatchCommand* FindBatchCommand(const std::string& name);

}  // namespace celestra::app
