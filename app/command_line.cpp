/*
 * Turns the words of the command line into an Options value and composes the usage texts. Words
 * before a command's name are read as the program's own options, the name is looked up in the
 * table of batch commands, and what follows is handed on unparsed for that command to read. The
 * set-up editor's screen is the exception: its words go through the program's option parser a
 * second time. Bad input leaves as a UsageError, which a caller can turn into a message and exit
 * status with ReportUsageError. The help texts draw on the same table of commands, broken into
 * lines by Wrapped.
 */
#include "app/command_line.hpp"

#include <cstdlib>
#include <sstream>

#include "app/batch_commands.hpp"
#include "app/command_options_help.hpp"
#include "app/exit_status.hpp"
#include "app/parmedit_command.hpp"
#include "database/database_files.hpp"
#include "platform/checked_files.hpp"
#include "platform/standard_streams.hpp"

namespace celestra::app {

namespace {

// `text` broken into lines of at most 79 columns, the first after `first`, the others after
// `indent`. Lines break between the forms of a usage (at " | ") where they can, else at
// blanks outside brackets; "..." stays with the word it follows.
std::string Wrapped(const std::string& first, const std::string& text, const std::string& indent) {
  // The limit is exceeded only by a single piece that has no place to break: such a word is still
  // put out whole, on a line of its own.
  constexpr std::size_t kWidth = 79;
  std::vector<std::string> chunks;  // the forms, each with its " |"
  // Each chunk but the last keeps its bar and loses the blank after it, which `put` gives back
  // when the next chunk follows on the same line. "A | B" has its bar found at 1, so the chunks
  // are "A |" and, from 4, "B".
  for (std::size_t start = 0;;) {
    const std::size_t bar = text.find(" | ", start);
    if (bar == std::string::npos) {
      chunks.push_back(text.substr(start));
      break;
    }
    chunks.push_back(text.substr(start, bar + 2 - start));
    start = bar + 3;
  }
  std::string out = first;
  std::size_t column = first.size();
  // True although `first` already fills some columns: the text must follow `first` with no extra
  // blank and no line break before it.
  bool lineEmpty = true;
  auto newLine = [&] {
    out += "\n" + indent;
    column = indent.size();
    lineEmpty = true;
  };
  auto put = [&](const std::string& piece) {
    if (!lineEmpty) {
      out += ' ';
      ++column;
    }
    out += piece;
    column += piece.size();
    lineEmpty = false;
  };
  for (const auto& chunk : chunks) {
    // The chunk is first moved to a fresh line when the rest of this one is too short; only if it
    // does not fit there either is it taken apart into words below.
    if (!lineEmpty && column + 1 + chunk.size() > kWidth) newLine();
    if (column + (lineEmpty ? 0 : 1) + chunk.size() <= kWidth) {
      put(chunk);
      continue;
    }
    // A bracketed group counts as one word: "[--size PX] FILE" gives "[--size PX]" and "FILE",
    // because the depth is still 1 when "PX]" is read. The depth starts at 0 again for each chunk.
    std::vector<std::string> words;
    std::istringstream in(chunk);
    int depth = 0;  // of the brackets open at the end of the last word
    for (std::string word; in >> word;) {
      if ((word == "..." || depth > 0) && !words.empty())
        words.back() += " " + word;
      else
        words.push_back(word);
      for (char c : word) depth += c == '[' ? 1 : c == ']' ? -1 : 0;
    }
    for (const auto& word : words) {
      if (!lineEmpty && column + 1 + word.size() > kWidth) newLine();
      put(word);
    }
  }
  return out + "\n";
}

// One option's lines: the form and, beside it when there is room, else on the next line, its
// text.
std::string OptionLines(const OptionHelp& option) {
  // A form stands beside its text when two blanks before it and at least two after it fit in the
  // 24 columns, so up to 20 characters. "--json" is followed by 24 - 2 - 6 = 16 blanks. The test
  // also keeps that subtraction from going below zero.
  constexpr std::size_t kTextColumn = 24;
  const std::string indent(kTextColumn, ' ');
  if (option.form.size() + 4 <= kTextColumn)
    return Wrapped("  " + option.form + std::string(kTextColumn - 2 - option.form.size(), ' '),
                   option.text, indent);
  return "  " + option.form + "\n" + Wrapped(indent, option.text, indent);
}

// A command with an empty option list gets no "options:" heading, only its usage, summary and the
// exit statuses.
std::string CommandHelpText(const BatchCommand& command) {
  std::string options;
  for (const OptionHelp& option : CommandOptionHelp(command.name)) options += OptionLines(option);
  return Wrapped("usage: celestra ", std::string(command.usage), "         ") + "\n" +
         Wrapped("", std::string(command.summary), "") +
         (options.empty() ? "" : "\noptions:\n" + options) + "\nexit status:\n" + ExitStatusText();
}

}  // namespace

// A name that FindBatchCommand does not know, such as the default empty one, falls through to the
// program's own text.
std::string HelpText(const std::string& commandName) {
  if (const BatchCommand* command = FindBatchCommand(commandName)) return CommandHelpText(*command);
  std::string text =
      "usage: celestra [options]\n"
      "       celestra <command> [arguments]\n"
      "\n"
      "Starts the interactive astrology program on an 80x25 terminal.\n"
      "\n"
      "options:\n"
      "  --keys FILE     run headless, typing the keys of FILE (- for standard input);\n"
      "                  when the keys are used up the screen is written to standard\n"
      "                  output\n"
      "  --seed N        seed of the random numbers (default 1)\n"
      "  --png FILE      with --keys: also write the graphics page shown last as PNG\n"
      "  --screenshot FILE  with --keys: write what the display shows last (text\n"
      "                  screen or graphics page) as a PNG picture\n"
      "  --mono          treat the display as monochrome (no colours, no graphics)\n"
      "  --graphics sixel|braille|off  how the terminal shows the graphics pages\n"
      "                  (default: sixel when the terminal answers that it has it,\n"
      "                  else braille; off runs in text mode only)\n"
      "  --printer CMD   print through CMD (default: lp, or $CELESTRA_PRINTER);\n"
      "                  file:PATH appends the printout to PATH; a command still\n"
      "                  running after $CELESTRA_PRINTER_TIMEOUT seconds (default 60)\n"
      "                  is stopped\n"
      "  --help          show this text; COMMAND --help shows the usage of a command\n"
      "  --version       show the version\n"
      "\n"
      "commands:\n";
  // The list is made from the table, so a command added there shows up here without a change to
  // this text.
  for (const auto& command : BatchCommands())
    text += Wrapped("  ", std::string(command.usage), "      ") +
            Wrapped("      ", std::string(command.summary), "      ");
  return text + "\nexit status:\n" + ExitStatusText();
}

// An empty answer from ProtectedTarget lets the path through. Otherwise the message names the path
// as typed and the protected file it would hit.
void RefuseDatabaseFile(const std::string& option, const std::string& path) {
  const std::string hit = platform::ProtectedTarget(path, database::DatabaseFileNames());
  if (!hit.empty())
    throw UsageError{"bad value for " + option + ": '" + path + "' would write over " + hit +
                     ", which holds the program's data"};
}

// Only a sink that starts with "file:" names a file, and its path begins after those 5 characters.
// Other sinks are commands and pass unchecked.
void RefuseDatabasePrinter(const std::string& option, const std::string& sink) {
  if (sink.rfind("file:", 0) == 0) RefuseDatabaseFile(option, sink.substr(5));
}

// Returning the status lets a command end with `return ReportUsageError(...)` in its catch block.
int ReportUsageError(const std::string& command, const std::string& message) {
  platform::StandardError() << shell::UsageErrorLine(command, message);
  return kExitBadArguments;
}

namespace {

// Digits only, since strtoull would take a sign and wrap a negative number round. The limit of 19
// digits keeps the value below 2^64 (20 digits long), so the conversion cannot overflow; leading
// zeros count towards it.
std::uint64_t ParseSeed(const std::string& text) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 19)
    throw UsageError{"bad value for --seed: '" + text + "' (expected a whole number)"};
  return std::strtoull(text.c_str(), nullptr, 10);
}

// The program's own options up to the command's name, if any; the command and the words after
// it are in `rest`.
void ParseProgramOptions(const std::vector<std::string>& args, Options& options,
                         std::vector<std::string>& rest) {
  // Values that are not given leave their fields in `options` alone, so the defaults of Options,
  // or the values from an earlier call, stay in force.
  shell::LeadingOptions leading = shell::ParseLeadingOptions(
      args, {"--seed", "--keys", "--png", "--screenshot", "--graphics", "--printer"},
      {"--mono", "-h,--help", "--version"});
  rest = std::move(leading.rest);
  // Null means the option was not given, which is different from an empty value. The pointer is
  // into `leading` and is valid only in this function.
  auto value = [&](const char* name) -> const std::string* {
    auto it = leading.values.find(name);
    return it == leading.values.end() ? nullptr : &it->second;
  };
  if (const std::string* keys = value("--keys")) options.keysFile = *keys;
  if (const std::string* png = value("--png")) options.pngFile = *png;
  if (const std::string* screenshot = value("--screenshot")) options.screenshotFile = *screenshot;
  if (const std::string* printer = value("--printer")) options.printer = *printer;
  // The names must be spelt exactly as in the list given to the parser above, with "-h,--help" as
  // one name, or the lookup finds nothing.
  for (auto [name, flag] :
       {std::pair{"--mono", &options.mono}, std::pair{"-h,--help", &options.help},
        std::pair{"--version", &options.version}})
    if (auto it = leading.flags.find(name); it != leading.flags.end()) *flag = it->second;
  if (const std::string* seed = value("--seed")) options.seed = ParseSeed(*seed);
  // Output paths are refused while the command line is being read, before anything has been
  // written to them.
  if (!options.pngFile.empty()) RefuseDatabaseFile("--png", options.pngFile);
  if (!options.screenshotFile.empty()) RefuseDatabaseFile("--screenshot", options.screenshotFile);
  if (const std::string* graphics = value("--graphics")) {
    if (*graphics != "sixel" && *graphics != "braille" && *graphics != "off")
      throw UsageError{"bad value for --graphics: '" + *graphics +
                       "' (expected sixel, braille or off)"};
    options.graphics = *graphics;
  }
  if (!options.printer.empty()) RefuseDatabasePrinter("--printer", options.printer);
}

}  // namespace

// The caller tells the outcomes apart by the fields: `help`, `parmedit`, a `subcommand` with its
// words, or none of these for the interactive program. argv[0] is skipped, so argc must be at
// least 1.
Options ParseCommandLine(int argc, char** argv) {
  Options options;
  std::vector<std::string> rest;
  // A command's name first leaves nothing for the program's own options to take: the option
  // parser, which costs more to build than a chart, is passed over.
  if (argc > 1 && argv[1][0] != '\0' && argv[1][0] != '-')
    rest.assign(argv + 1, argv + argc);
  else
    ParseProgramOptions({argv + 1, argv + argc}, options, rest);
  if (rest.empty()) return options;
  // "--" before the command's name only ends the program's options.
  if (rest.front() == "--") rest.erase(rest.begin());
  if (rest.empty()) return options;
  const std::string command = rest.front();
  // The name is checked before the words after it, so a misspelt command is refused even when
  // --help follows.
  if (FindBatchCommand(command) == nullptr) {
    if (!command.empty() && command[0] == '-') throw UsageError{"unknown option '" + command + "'"};
    throw UsageError{"unknown command '" + command + "'"};
  }
  rest.erase(rest.begin());
  // `celestra COMMAND ... --help` shows the command's usage instead of running it.
  for (const auto& word : rest) {
    // Words after "--" are plain arguments, so a --help there is not a request. A --help given
    // before the command's name is kept by the `or` and shows that command's usage too.
    if (word == "--") break;
    options.help = options.help || word == "--help" || word == "-h";
  }
  options.subcommand = command;
  // With help asked for, the command's other words are neither checked nor passed on.
  if (options.help) return options;
  // The editor's screen runs like the program itself and takes the same options.
  if (command == "parmedit" && options.keysFile.empty() && !IsParmeditScriptForm(rest)) {
    // An empty subcommand makes the caller start the full-screen side; `parmedit` then chooses the
    // editor's screen.
    options.subcommand.clear();
    options.parmedit = true;
    std::vector<std::string> none;
    // `celestra parmedit --mono` sets `mono` here as `celestra --mono` would. A word the parser
    // leaves over has no use for the editor and is an error.
    ParseProgramOptions(rest, options, none);
    if (!none.empty()) throw UsageError{"unexpected argument '" + none.front() + "'"};
    return options;
  }
  options.subcommandArgs = std::move(rest);
  return options;
}

}  // namespace celestra::app
