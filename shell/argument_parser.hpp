#pragma once
// The arguments of a command: options with a value ("--name value" or "--name=value"), flags,
// and positional arguments (everything after "--" among them), split by CLI11.
#include <map>
#include <set>
#include <string>
#include <vector>

namespace celestra::shell {

// A bad command line (exit status 2); the message names the argument.
struct UsageError {
  std::string message;
};

struct ParsedArguments {
  // The value of each option given (the last, when it is given more than once) and every value
  // in the order given.
  std::map<std::string, std::string> values;
  std::map<std::string, std::vector<std::string>> allValues;
  std::set<std::string> flags;
  std::vector<std::string> positional;
  // Options neither in the value nor in the flag names, as given.
  std::vector<std::string> unknown;
  bool Has(const std::string& name) const { return values.count(name) != 0; }
  bool Flag(const std::string& name) const { return flags.count(name) != 0; }
};

// Splits `args` (the words after the command's name): `valued` names the options that take a
// value, `flags` those that do not. Throws UsageError for an unknown option (naming it) or an
// option without its value.
ParsedArguments ParseArguments(const std::vector<std::string>& args,
                               const std::set<std::string>& valued,
                               const std::set<std::string>& flags);

// The same, but unknown options are returned in `unknown` instead of being refused.
ParsedArguments ParseArgumentsKeepingUnknown(const std::vector<std::string>& args,
                                             const std::set<std::string>& valued,
                                             const std::set<std::string>& flags);

// The options before a command's name: for each option given, its last value, and for each
// flag given, whether its last occurrence sets it ("--flag=false" does not); the first word
// that is not an option, and every word after it, are left in `rest`. Names may hold a short
// form ("-h,--help") and key the results as written. Throws UsageError as ParseArguments does.
struct LeadingOptions {
  std::map<std::string, std::string> values;
  std::map<std::string, bool> flags;
  std::vector<std::string> rest;
};
LeadingOptions ParseLeadingOptions(const std::vector<std::string>& args,
                                   const std::vector<std::string>& valued,
                                   const std::vector<std::string>& flags);

// The line for a bad command line: "celestra COMMAND: MESSAGE. Try 'celestra COMMAND --help' for
// more information." (`command` may hold more words, such as "db import"; the usage shown is
// that of its first word; an empty `command` is the program's own).
std::string UsageErrorLine(const std::string& command, const std::string& message);

// Whether the words ask for JSON output: "--json" before any "--".
bool AsksForJson(const std::vector<std::string>& args);

}  // namespace celestra::shell
