// The command line as scripts see it: the usage of every command, and one exit status for
// each kind of end.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <set>
#include <sstream>

#include "app/batch_commands.hpp"
#include "app/command_options_help.hpp"
#include "tests/e2e/headless_run.hpp"

namespace celestra::testing {
namespace {

// The words of a text joined by single blanks, so that texts wrapped differently compare.
std::string Words(const std::string& text) {
  // Extraction with >> skips runs of blanks and line ends alike, so "a\n   b" becomes "a b"; the
  // first word gets no blank before it, and an empty text stays empty.
  std::istringstream in(text);
  std::string word, out;
  while (in >> word) out += (out.empty() ? "" : " ") + word;
  return out;
}

// The text of `help` from `start` to the next empty line.
std::string Paragraph(const std::string& help, std::size_t start) {
  // The end is a position but substr wants a length, hence end - start. With no empty line after
  // the start, npos takes everything to the end of the text.
  const std::size_t end = help.find("\n\n", start);
  return help.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The usage is read from each command's own help and sought in the program's help, so adding a
// command to BatchCommands() extends the test by itself. Both sides go through Words(), because
// the two helps may break their lines at different places.
TEST(CommandHelp, EveryCommandShowsTheUsageTheProgramHelpLists) {
  ScratchDir dir;
  const RunResult program = RunProgram(dir, {"--help"});
  ASSERT_EQ(program.status, 0) << program.err;
  const std::string listed = Words(program.out);
  std::istringstream programLines(program.out);
  // getline drops the line end, so the limit of 79 counts only the characters shown.
  for (std::string line; std::getline(programLines, line);)
    EXPECT_LE(line.size(), 79u) << "celestra --help: " << line;
  for (const auto& command : app::BatchCommands()) {
    const RunResult help = RunProgram(dir, {command.name, "--help"});
    EXPECT_EQ(help.status, 0) << command.name << help.err;
    EXPECT_EQ(help.err, "") << command.name;
    const std::string prefix = "usage: celestra " + command.name;
    // rfind with position 0 can match only at the very start, which makes this a test for a
    // prefix. It has to stop the test on failure, because the next step cuts a fixed number of
    // characters off the front.
    ASSERT_EQ(help.out.rfind(prefix, 0), 0u) << help.out;
    // The 7 characters cut off are "usage: ". The comparison below then drops "celestra " too, so
    // what is sought in the program's help starts with the command's name.
    const std::string usage = Words(Paragraph(help.out, 0).substr(7));
    EXPECT_NE(listed.find(usage.substr(std::string("celestra ").size())), std::string::npos)
        << "the program's help does not list: " << usage;
    EXPECT_NE(help.out.find("\nexit status:\n"), std::string::npos) << help.out;
    std::istringstream lines(help.out);
    for (std::string line; std::getline(lines, line);)
      EXPECT_LE(line.size(), 79u) << command.name << ": " << line;
  }
}

// Each command's help has a line for every option its usage and summary name, and for no other
// (a command without option lines yet shows none).
TEST(CommandHelp, EveryOptionOfACommandHasItsLine) {
  ScratchDir dir;
  // Collects option names from running text. A name is "--" and the lower-case letters after it,
  // and a hyphen counts only when another such letter follows: "--min-total" stays whole,
  // "--date=D" gives "--date", and "--" alone gives nothing. The set drops options named more than
  // once.
  auto names = [](const std::string& text) {
    std::set<std::string> found;
    for (std::size_t at = text.find("--"); at != std::string::npos; at = text.find("--", at + 2)) {
      std::size_t end = at + 2;
      while (end < text.size() && (std::islower(static_cast<unsigned char>(text[end])) ||
                                   (text[end] == '-' && end + 1 < text.size() &&
                                    std::islower(static_cast<unsigned char>(text[end + 1])))))
        ++end;
      if (end > at + 2) found.insert(text.substr(at, end - at));
    }
    return found;
  };
  for (const auto& command : app::BatchCommands()) {
    const std::set<std::string> named =
        names(std::string(command.usage) + " " + std::string(command.summary));
    if (app::CommandOptionHelp(command.name).empty()) continue;
    std::set<std::string> described;
    // The form holds the option and perhaps its value, so it is cut at the first blank: "--limit
    // N" would give "--limit". Without a blank, find returns npos and the whole form is kept.
    for (const auto& option : app::CommandOptionHelp(command.name))
      described.insert(option.form.substr(0, option.form.find(' ')));
    EXPECT_EQ(described, named) << command.name;
    const std::string help = RunProgram(dir, {command.name, "--help"}).out;
    const std::size_t options = help.find("\noptions:\n");
    ASSERT_NE(options, std::string::npos) << command.name;
    // The search starts at the options heading, so a mention in the usage above cannot count. The
    // line end and two blanks before the form tie it to the start of an indented line.
    for (const auto& option : app::CommandOptionHelp(command.name))
      EXPECT_NE(help.find("\n  " + option.form, options), std::string::npos)
          << command.name << " " << option.form;
  }
}

TEST(CommandHelp, HelpAnywhereAfterTheCommandShowsItsUsageAndRunsNothing) {
  ScratchDir dir;
  struct Case {
    std::vector<std::string> args;
    std::string command;
  } cases[] = {{{"db", "show", "--help"}, "db"},
               {{"db", "recover", "-h"}, "db"},
               {{"parmedit", "--keys", "-", "--help"}, "parmedit"},
               {{"parmedit", "--set", "house=koch", "--help"}, "parmedit"},
               {{"chart", "--date", "1.1.2000", "--help"}, "chart"},
               {{"--help", "search"}, "search"}};
  // The expected text is the output of the command's own --help, fetched anew for each case, so
  // the wording can change without touching this test. The last case puts --help before the
  // command and must end the same way.
  for (const auto& c : cases) {
    const RunResult run = RunProgram(dir, c.args);
    EXPECT_EQ(run.status, 0) << c.args.back() << run.err;
    EXPECT_EQ(run.out, RunProgram(dir, {c.command, "--help"}).out) << c.args[1];
  }
  // All cases share the directory, so one look after the loop is enough to tell whether the --set
  // case went on to write its setting.
  EXPECT_FALSE(dir.Exists("CUSTOM.ZOD")) << "parmedit --set ran";
}

// Every command names an argument it does not take, in one line that points to its usage.
// The program takes its engine path from CELESTRA_ENGINE_PATH: every path gives the same chart,
// and a name that is no path is refused rather than quietly ignored.
TEST(CommandLine, EnginePathFromTheEnvironment) {
  ScratchDir dir;
  const std::vector<std::string> chart = {"chart",  "--date", "7.4.1976", "--time", "3.30",
                                          "--ampm", "PM",     "--zone",   "5",      "--long",
                                          "74.00",  "--lat",  "40.45",    "--json"};
  // This run sets no engine path of its own and gives the report that each named path must
  // reproduce exactly.
  const RunResult best = RunProgram(dir, chart);
  ASSERT_EQ(best.status, 0) << best.err;
  for (const char* path : {"portable", "avx2", "avx512"}) {
    // This changes the environment of the test process itself, from which the started program gets
    // the variable. The final 1 lets each round replace the value of the round before.
    setenv("CELESTRA_ENGINE_PATH", path, 1);
    const RunResult run = RunProgram(dir, chart);
    EXPECT_EQ(run.status, 0) << path << run.err;
    EXPECT_EQ(run.out, best.out) << path;
  }
  setenv("CELESTRA_ENGINE_PATH", "sse9", 1);
  const RunResult refused = RunProgram(dir, chart);
  // The variable is removed before the results are looked at, so that later tests in this process
  // do not run with the refused value.
  unsetenv("CELESTRA_ENGINE_PATH");
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("CELESTRA_ENGINE_PATH must be portable, avx2 or avx512"),
            std::string::npos)
      << refused.err;
}

TEST(CommandLine, EveryCommandNamesAnUnknownArgumentTheSameWay) {
  ScratchDir dir;
  // The line leaves out the ending that all messages share; the loop adds " for more information."
  // and compares the whole error output, so a second message would fail the case. An option
  // written with a value is named without it: "--lmit=3" is reported as '--lmit'. Messages about
  // db subcommands name the subcommand but point to the help of db.
  struct Case {
    std::vector<std::string> args;
    std::string line;
  } cases[] = {
      {{"--bogus"}, "celestra: unknown option '--bogus'. Try 'celestra --help'"},
      {{"chart", "--date", "1.1.2000", "--bogus"},
       "celestra chart: unknown option '--bogus'. Try 'celestra chart --help'"},
      {{"chart", "--date=1.1.2000", "extra"},
       "celestra chart: unexpected argument 'extra'. Try 'celestra chart --help'"},
      {{"place", "--lmit=3", "Paris"},
       "celestra place: unknown option '--lmit'. Try 'celestra place --help'"},
      {{"db"},
       "celestra db: missing the command (list, show, export, import or recover). Try 'celestra "
       "db --help'"},
      {{"db", "lst"},
       "celestra db: unknown command 'lst' (expected list, show, export, import or recover). Try "
       "'celestra db --help'"},
      {{"db", "list", "--bogus"},
       "celestra db list: unknown option '--bogus'. Try 'celestra db --help'"},
      {{"db", "export", "x"},
       "celestra db export: unexpected argument 'x'. Try 'celestra db --help'"},
      {{"db", "show", "1", "2"},
       "celestra db show: unexpected argument '2'. Try 'celestra db --help'"},
      {{"db", "recover", "--discard", "now"},
       "celestra db recover: unexpected argument 'now'. Try 'celestra db --help'"},
      {{"db", "import", "--fast"},
       "celestra db import: unknown option '--fast'. Try 'celestra db --help'"},
      {{"transits", "1", "--start"},
       "celestra transits: missing value for --start. Try 'celestra transits --help'"},
      {{"compare", "1", "2", "--bogus"},
       "celestra compare: unknown option '--bogus'. Try 'celestra compare --help'"},
      {{"search", "--all", "--bogus"},
       "celestra search: unknown option '--bogus'. Try 'celestra search --help'"},
      {{"parmedit", "--show", "--bogus"},
       "celestra parmedit: unknown argument '--bogus'. Try 'celestra parmedit --help'"},
  };
  for (const auto& c : cases) {
    const RunResult run = RunProgram(dir, c.args);
    EXPECT_EQ(run.status, 2) << c.line;
    EXPECT_EQ(run.err, c.line + " for more information.\n");
  }
  // Some cases belong to commands that work on the chart database; since they share one directory,
  // a single check shows that no refused line created a chart file.
  EXPECT_FALSE(dir.Exists("CHART.ZOD"));
}

// "--name=value" is "--name value", and after "--" the words are positional.
TEST(CommandLine, ValuesAfterAnEqualsSignAndWordsAfterTwoDashes) {
  ScratchDir dir;
  const RunResult separate =
      RunProgram(dir, {"chart", "--date", "7.4.1976", "--time", "3.30", "--ampm", "PM", "--zone",
                       "5", "--long", "74", "--lat", "40.45", "--report", "aspects"});
  // The separate form must have succeeded first: two runs that both failed could print the same
  // empty output and seem to agree.
  ASSERT_EQ(separate.status, 0) << separate.err;
  const RunResult joined =
      RunProgram(dir, {"chart", "--date=7.4.1976", "--time=3.30", "--ampm=PM", "--zone=5",
                       "--long=74", "--lat=40.45", "--report=aspects"});
  EXPECT_EQ(joined.status, 0) << joined.err;
  EXPECT_EQ(joined.out, separate.out);
  const RunResult words = RunProgram(dir, {"place", "--limit=1", "--", "Paris"});
  EXPECT_EQ(words.status, 0) << words.err;
  EXPECT_EQ(words.out, RunProgram(dir, {"place", "--limit", "1", "Paris"}).out);
}

TEST(ExitStatus, EachKindOfEndHasItsOwnStatus) {
  ScratchDir dir;
  // The list ends with --lat on purpose, so the tail given to with() must begin with the latitude:
  // with({"70"}) is the chart at 70 degrees north, and {"40.45", "--report", "none"} adds a
  // further option after a good latitude.
  const std::vector<std::string> chart = {"chart", "--date", "1.4.1976", "--time", "3.30", "--ampm",
                                          "PM",    "--zone", "5",        "--long", "74",   "--lat"};
  auto with = [&](std::vector<std::string> tail) {
    std::vector<std::string> args = chart;
    args.insert(args.end(), tail.begin(), tail.end());
    return args;
  };
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int status;
  } cases[] = {
      {"a normal end", {"--version"}, 0},
      {"a key script used up", {"--keys", "-"}, 0},
      {"no terminal on standard input", {}, 1},
      {"an unknown option", {"--bogus"}, 2},
      {"a bad record number", {"db", "show", "x"}, 2},
      {"a bad command option", with({"40.45", "--report", "none"}), 2},
      {"a missing key script", {"--keys", "no-such-keys.txt"}, 2},
      {"Placidus houses beyond the polar circle", with({"70"}), 3},
      {"a wheel into a missing folder", with({"40.45", "--wheel", "no-such-dir/w.png"}), 4},
      {"a screenshot into a missing folder",
       {"--keys", "-", "--screenshot", "no-such-dir/s.png"},
       4},
      {"no charts to list in a directory without a chart file", {"db", "list"}, 0},
      {"no chart file to show", {"db", "show", "1"}, 6},
      {"no chart file to compare", {"compare", "1", "2"}, 6},
      {"no chart file for transits", {"transits", "1", "--start", "1.1.2027", "--long", "74"}, 6},
  };
  for (const auto& c : cases) {
    // Standard input is empty, which is both the used-up key script and the input that is no
    // terminal. The limit of 20 seconds ends a program that would wait for more.
    const RunResult run = RunProgram(dir, c.args, "", RunLimits{20, {}});
    EXPECT_EQ(run.status, c.status) << c.what << "\n" << run.err;
    // Every failing end must say something on the error output, whatever its status; the wording
    // is left to other tests.
    if (c.status != 0) {
      EXPECT_NE(run.err, "") << c.what << ": no message";
    }
  }
}

// Every write to /dev/full fails as on a full disk. The shell then prints the program's exit
// status, and as the program's own output and errors are redirected, that number and its line end
// are all that Capture returns.
TEST(ExitStatus, AStandardOutputThatCannotBeWrittenIsAnOutputFailure) {
  for (const char* args : {"--help", "db --help", "--version"}) {
    const std::string status =
        Capture(std::string(CELESTRA_BINARY) + " " + args + " >/dev/full 2>/dev/null; echo $?");
    EXPECT_EQ(status, "4\n") << args;
  }
}

// Memory that runs out is an unexpected failure: a names index of 60 MiB (within its limit) is
// listed under an address-space limit that the program itself fits in easily.
TEST(ExitStatus, MemoryThatRunsOutIsAnUnexpectedFailure) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  // The check for the feature stands in an #if of its own because a preprocessor that lacks
  // __has_feature could not parse the call, even behind a defined() in the same condition.
  GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit";
#endif
#endif
  ScratchDir dir;
  dir.Write("POINTER.ZOD", "");
  // Growing the empty file fills it with zero bytes up to 60 × 1,048,576 = 62,914,560 without
  // writing them from here.
  std::filesystem::resize_file(dir.path() + "/POINTER.ZOD", 60u << 20);
  // The shell counts this limit in units of 1024 bytes, so 150000 is about 146 MiB. It holds for
  // the shell that runs this line and the program it starts, not for the test.
  const std::string limited = "cd " + dir.path() + " && ulimit -v 150000 && " + CELESTRA_BINARY;
  // This is the control: the program starts and ends normally under the same limit, so the failure
  // below comes from listing the index and not from loading the program.
  EXPECT_EQ(Capture(limited + " --version >/dev/null 2>&1; echo $?"), "0\n");
  // The order of the redirections matters: errors are first sent to where the output goes now,
  // which Capture reads, and only then is the output itself thrown away. The other way round, the
  // message would be lost too.
  EXPECT_EQ(Capture(limited + " db list 2>&1 >/dev/null; echo $?"), "celestra: out of memory\n5\n");
}

TEST(ExitStatus, TheHelpListsEveryStatus) {
  ScratchDir dir;
  const std::string help = RunProgram(dir, {"--help"}).out;
  const std::size_t section = help.find("\nexit status:\n");
  ASSERT_NE(section, std::string::npos) << help;
  // The search is confined to the text from this heading on. The line end, the two blanks and the
  // blank after the number make each status match as a whole, so "1" is not satisfied by the line
  // for 129 or 130.
  const std::string statuses = help.substr(section);
  for (const char* status : {"0", "1", "2", "3", "4", "5", "6", "129", "130", "143"})
    EXPECT_NE(statuses.find(std::string("\n  ") + status + " "), std::string::npos) << status;
}

}  // namespace
}  // namespace celestra::testing
