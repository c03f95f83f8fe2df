#include "shell/argument_parser.hpp"

// CLI11's header includes <iostream>, whose static object would set up the standard streams
// at every start; the program sets them up when it first writes through them.
#include "platform/standard_stream_objects.hpp"
// (the declarations first)
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>

#include "platform/standard_streams.hpp"

namespace celestra::shell {
namespace {

// Whether a word following an option that takes a value is taken as it is by both ways of
// splitting: it is not empty and starts with no dash, or is a negative number ("-05.00").
bool PlainValue(const std::string& word) {
  if (word.empty()) return false;
  if (word[0] != '-') return true;
  return word.size() > 1 && (std::isdigit(static_cast<unsigned char>(word[1])) || word[1] == '.');
}

// The usual command line, every word an option's name with its value after it or a flag's
// name, split directly: CLI11 splits it in the same way, but building its parser costs more
// than the chart. False for any other command line.
bool SplitPlainly(const std::vector<std::string>& args, const std::set<std::string>& valued,
                  const std::set<std::string>& flags, ParsedArguments& parsed) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    if (flags.count(word) != 0) {
      parsed.flags.insert(word);
    } else if (valued.count(word) != 0 && i + 1 < args.size() && PlainValue(args[i + 1])) {
      parsed.allValues[word].push_back(args[++i]);
    } else {
      return false;
    }
  }
  for (const auto& [name, values] : parsed.allValues) parsed.values[name] = values.back();
  return true;
}

ParsedArguments Parse(const std::vector<std::string>& args, const std::set<std::string>& valued,
                      const std::set<std::string>& flags, bool keepUnknown) {
  if (ParsedArguments plain; SplitPlainly(args, valued, flags, plain)) return plain;
  platform::StandardOutput();  // CLI11 would write its warnings there
  CLI::App app;
  app.set_help_flag();  // "--help" is the program's, before the command runs
  app.allow_extras(keepUnknown);
  std::map<std::string, CLI::Option*> valueOptions;
  std::map<std::string, CLI::Option*> flagOptions;
  for (const auto& name : valued)
    valueOptions[name] = app.add_option(name)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  for (const auto& name : flags) flagOptions[name] = app.add_flag(name);
  ParsedArguments parsed;
  app.add_option("positional", parsed.positional);
  // CLI11 reads "--name=" as "--name" alone, which would take the next argument as its value:
  // it is the empty value, as "--name" "" gives it. It would also take "--flag=false" as the
  // flag given: a flag takes no value.
  std::vector<std::string> given;
  bool words = false;
  for (const std::string& arg : args) {
    words = words || arg == "--";
    if (const std::size_t equals = arg.find('=');
        !words && equals != std::string::npos && flags.count(arg.substr(0, equals)) != 0)
      throw UsageError{arg.substr(0, equals) + " takes no value"};
    if (!words && arg.size() > 3 && arg.rfind("--", 0) == 0 && arg.find('=') == arg.size() - 1 &&
        valued.count(arg.substr(0, arg.size() - 1)) != 0) {
      given.push_back(arg.substr(0, arg.size() - 1));
      given.emplace_back();
    } else {
      given.push_back(arg);
    }
  }
  std::vector<std::string> reversed(given.rbegin(), given.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::ExtrasError&) {
    const std::vector<std::string> extras = app.remaining();
    const std::string first = extras.empty() ? std::string() : extras.front();
    throw UsageError{"unknown option '" + first.substr(0, first.find('=')) + "'"};
  } catch (const CLI::ArgumentMismatch& error) {
    // The message starts with the option's name.
    const std::string what = error.what();
    for (const auto& [name, option] : valueOptions)
      if (what.rfind(name + ":", 0) == 0) throw UsageError{"missing value for " + name};
    throw UsageError{what};
  } catch (const CLI::ParseError& error) {
    throw UsageError{error.what()};
  }
  for (const auto& [name, option] : valueOptions) {
    if (option->count() == 0) continue;
    const std::vector<std::string>& results = option->results();
    parsed.allValues[name] = results;
    parsed.values[name] = results.empty() ? std::string() : results.back();
  }
  for (const auto& [name, option] : flagOptions)
    if (option->count() != 0) parsed.flags.insert(name);
  if (keepUnknown) parsed.unknown = app.remaining();
  return parsed;
}

}  // namespace

ParsedArguments ParseArguments(const std::vector<std::string>& args,
                               const std::set<std::string>& valued,
                               const std::set<std::string>& flags) {
  return Parse(args, valued, flags, false);
}

ParsedArguments ParseArgumentsKeepingUnknown(const std::vector<std::string>& args,
                                             const std::set<std::string>& valued,
                                             const std::set<std::string>& flags) {
  return Parse(args, valued, flags, true);
}

LeadingOptions ParseLeadingOptions(const std::vector<std::string>& args,
                                   const std::vector<std::string>& valued,
                                   const std::vector<std::string>& flags) {
  CLI::App app;
  app.set_help_flag();
  app.prefix_command();  // the first positional word and all after it are left over
  std::map<std::string, std::string> values;
  std::map<std::string, bool> set;
  std::map<std::string, CLI::Option*> valueOptions;
  std::map<std::string, CLI::Option*> flagOptions;
  for (const auto& name : valued) valueOptions[name] = app.add_option(name, values[name]);
  for (const auto& name : flags) flagOptions[name] = app.add_flag(name, set[name]);
  for (auto* option : app.get_options())
    option->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::ExtrasError&) {
    const std::string first = app.remaining().empty() ? "" : app.remaining().front();
    throw UsageError{"unknown option '" + first.substr(0, first.find('=')) + "'"};
  } catch (const CLI::ArgumentMismatch& error) {
    const std::string what = error.what();
    throw UsageError{"missing value for " + what.substr(0, what.find(':'))};
  } catch (const CLI::ParseError& error) {
    throw UsageError{error.what()};
  }
  LeadingOptions leading;
  leading.rest = app.remaining();
  for (const auto& [name, option] : valueOptions)
    if (option->count() != 0) leading.values[name] = values[name];
  for (const auto& [name, option] : flagOptions)
    if (option->count() != 0) leading.flags[name] = set[name];
  return leading;
}

std::string UsageErrorLine(const std::string& command, const std::string& message) {
  const std::string name = command.substr(0, command.find(' '));
  return "celestra" + (command.empty() ? "" : " " + command) + ": " + message + ". Try 'celestra " +
         (name.empty() ? "" : name + " ") + "--help' for more information.\n";
}

bool AsksForJson(const std::vector<std::string>& args) {
  for (const auto& arg : args) {
    if (arg == "--") return false;
    if (arg == "--json") return true;
  }
  return false;
}

}  // namespace celestra::shell
