#include "app/batch_commands.hpp"

namespace celestra::app {

const std::vector<BatchCommand>& BatchCommands() {
  static const std::vector<BatchCommand> commands = {};
  return commands;
}

const BatchCommand* FindBatchCommand(const std::string& name) {
  for (const auto& command : BatchCommands())
    if (command.name == name) return &command;
  return nullptr;
}

}  // namespace celestra::app
