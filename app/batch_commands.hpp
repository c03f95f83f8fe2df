#pragma once
// The batch subcommands: reports printed to standard output without any dialogue.
#include <string>
#include <vector>

namespace celestra::app {

struct BatchCommand {
  std::string name;
  std::string usage;
  std::string summary;
  // Runs the command; returns its exit status (app/exit_status.hpp).
  int (*run)(const std::vector<std::string>& args, const std::string& printer);
};

const std::vector<BatchCommand>& BatchCommands();
const BatchCommand* FindBatchCommand(const std::string& name);

}  // namespace celestra::app
