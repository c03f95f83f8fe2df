/*
 * Reads the program's command line into Options, produces the help texts and refuses output files
 * that would replace the program's data. ParseCommandLine handles the program's own options until
 * it meets a command, whose remaining words it passes on unparsed; the screen form of parmedit is
 * the exception. Commands are recognised through the batch command table, from which HelpText also
 * takes its usages. Errors are thrown as UsageError.
 */
#include "app/command_line.hpp"

#include <cstdlib>
#include <sstream>

#include "app/batch_commands.hpp"
#include "app/exit_status.hpp"
#include "app/parmedit_command.hpp"
#include "database/database_files.hpp"
#include "platform/checked_files.hpp"

namespace celestra::app {

namespace {

// `text` broken into lines of at most 79 columns, the first after `first`, the others after
// `indent`. Lines break between the forms of a usage (at " | ") where they can, else at
// blanks outside brackets; "..." stays with the word it follows.
std::string Wrapped(const std::string& first, const std::string& text, const std::string& indent) {
  constexpr std::size_t kWidth = 79;
  std::vector<std::string> chunks;  // the forms, each with its " |"
  // Each form keeps its bar and loses the blank after it: "a | b" becomes "a |" and "b". Text
  // without " | " is one chunk.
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
  // True while the line holds nothing but its lead-in, which brings its own spacing, so the next
  // piece needs no blank before it.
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
    // The extra 1 is the blank that put() would write before the piece.
    if (!lineEmpty && column + 1 + chunk.size() > kWidth) newLine();
    if (column + (lineEmpty ? 0 : 1) + chunk.size() <= kWidth) {
      put(chunk);
      continue;
    }
    // A form too long for a line of its own is split into pieces. A piece that is still wider than
    // the line is written whole and overruns it.
    std::vector<std::string> words;
    std::istringstream in(chunk);
    int depth = 0;  // of the brackets open at the end of the last word
    for (std::string word; in >> word;) {
      // A word inside an open bracket joins the piece before it, so "[--name", "\"FIRST" and
      // "LAST\"]" become a single piece that is not broken.
      if ((word == "..." || depth > 0) && !words.empty())
        words.back() += " " + word;
      else
        words.push_back(word);
      // The depth is updated after the word is placed, so a closing word still joins its bracket
      // and the word after it starts a new piece.
      for (char c : word) depth += c == '[' ? 1 : c == ']' ? -1 : 0;
    }
    for (const auto& word : words) {
      if (!lineEmpty && column + 1 + word.size() > kWidth) newLine();
      put(word);
    }
  }
  return out + "\n";
}

std::string CommandHelpText(const BatchCommand& command) {
  return Wrapped("usage: celestra ", command.usage, "         ") + "\n" +
         Wrapped("", command.summary, "") + "\nexit status:\n" + ExitStatusText();
}

}  // namespace

// A name that is not in the command table, the empty one included, gives the general help.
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
  for (const auto& command : BatchCommands())
    text += Wrapped("  ", command.usage, "      ") + Wrapped("      ", command.summary, "      ");
  return text + "\nexit status:\n" + ExitStatusText();
}

// An empty answer from ProtectedTarget lets the path through; otherwise the answer names the data
// file that would be overwritten.
void RefuseDatabaseFile(const std::string& option, const std::string& path) {
  const std::string hit = platform::ProtectedTarget(path, database::DatabaseFileNames());
  if (!hit.empty())
    throw UsageError{"bad value for " + option + ": '" + path + "' would write over " + hit +
                     ", which holds the program's data"};
}

// Only a sink that begins with "file:" names a file, and the path starts after those five
// characters. Any other text is a print command and is not checked.
void RefuseDatabasePrinter(const std::string& option, const std::string& sink) {
  if (sink.rfind("file:", 0) == 0) RefuseDatabaseFile(option, sink.substr(5));
}

namespace {
std::uint64_t ParseSeed(const std::string& text) {
  // At most 19 digits are accepted because the largest such number, 9999999999999999999, still
  // fits in 64 bits, while 20 digits may not. The digit test also keeps out signs and blanks,
  // which strtoull would accept.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 19)
    throw UsageError{"bad value for --seed: '" + text + "' (expected a whole number)"};
  return std::strtoull(text.c_str(), nullptr, 10);
}
}  // namespace

Options ParseCommandLine(int argc, char** argv) {
  Options options;
  std::vector<std::string> args(argv + 1, argv + argc);
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Captures `i` by reference, so taking the value also moves the loop past it.
    auto value = [&](const char* name) -> std::string {
      if (i + 1 >= args.size()) throw UsageError{std::string("missing value for ") + name};
      return args[++i];
    };
    if (arg == "--keys") {
      options.keysFile = value("--keys");
    } else if (arg == "--seed") {
      options.seed = ParseSeed(value("--seed"));
    } else if (arg == "--png") {
      options.pngFile = value("--png");
      // Output paths are checked as they are read, so a refused one stops the program's start
      // before anything is opened for writing.
      RefuseDatabaseFile("--png", options.pngFile);
    } else if (arg == "--screenshot") {
      options.screenshotFile = value("--screenshot");
      RefuseDatabaseFile("--screenshot", options.screenshotFile);
    } else if (arg == "--mono") {
      options.mono = true;
    } else if (arg == "--graphics") {
      options.graphics = value("--graphics");
      if (options.graphics != "sixel" && options.graphics != "braille" && options.graphics != "off")
        throw UsageError{"bad value for --graphics: '" + options.graphics +
                         "' (expected sixel, braille or off)"};
    } else if (arg == "--printer") {
      options.printer = value("--printer");
      RefuseDatabasePrinter("--printer", options.printer);
    } else if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--version") {
      options.version = true;
    } else if (!arg.empty() && arg[0] != '-' && FindBatchCommand(arg) != nullptr) {
      std::vector<std::string> rest(args.begin() + static_cast<long>(i) + 1, args.end());
      // `celestra COMMAND ... --help` shows the command's usage instead of running it.
      for (const auto& word : rest) options.help = options.help || word == "--help" || word == "-h";
      // Also true when --help came before the command, so "celestra --help chart" shows the usage
      // of chart.
      if (options.help) {
        options.subcommand = arg;
        return options;
      }
      // The editor's screen runs like the program itself and takes the same options.
      if (arg == "parmedit" && !options.parmedit && options.keysFile.empty() &&
          !IsParmeditScriptForm(rest)) {
        // The loop goes on instead of returning, so in "parmedit --keys FILE" the --keys is read
        // as the program's own option. When --keys came earlier, or the words are a script form,
        // parmedit is passed on like other commands.
        options.parmedit = true;
        continue;
      }
      options.subcommand = arg;
      // The words after the command are handed over unchecked; the command itself judges them.
      options.subcommandArgs = std::move(rest);
      return options;
    } else if (!arg.empty() && arg[0] == '-') {
      throw UsageError{"unknown option '" + arg + "'"};
    } else {
      throw UsageError{"unknown command '" + arg + "'"};
    }
  }
  return options;
}

}  // namespace celestra::app
