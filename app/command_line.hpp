#pragma once
// The command line: options of the interactive program and the batch subcommands.
#include <cstdint>
#include <string>
#include <vector>

#include "shell/argument_parser.hpp"

namespace celestra::app {

struct Options {
  std::string keysFile;  // headless run when not empty ("-" is standard input)
  std::uint64_t seed = 1;
  std::string pngFile;
  std::string screenshotFile;
  bool mono = false;
  std::string printer;
  std::string graphics = "auto";  // auto, sixel, braille or off
  bool help = false;
  bool version = false;
  bool parmedit = false;   // the set-up editor's screen instead of the program
  std::string subcommand;  // empty for the interactive program
  std::vector<std::string> subcommandArgs;
};

// Thrown for a bad command line; the message names the argument.
using shell::UsageError;

// Writes "celestra COMMAND: MESSAGE" and the line that points to the command's usage on standard
// error; returns the bad-arguments status.
int ReportUsageError(const std::string& command, const std::string& message);

Options ParseCommandLine(int argc, char** argv);
// Throws UsageError when writing `path` (the value of `option`) would overwrite a file of the
// chart database or the custom parameters.
void RefuseDatabaseFile(const std::string& option, const std::string& path);
// The same for a printer sink: "file:PATH" appends to PATH.
void RefuseDatabasePrinter(const std::string& option, const std::string& sink);
// The usage text of the program, or with the name of a batch command that command's own usage;
// both come from the one table of commands.
std::string HelpText(const std::string& command = "");

}  // namespace celestra::app
