// The splitting of a command's arguments: values in either form, flags, positional words, and
// the errors that name the argument.
#include "shell/argument_parser.hpp"

#include <gtest/gtest.h>

namespace celestra::shell {
namespace {

// Together these two sets decide how a word is read in the cases below. A name in kValued takes
// the next word or the text after its =, a name in kFlags stands alone, and another word that
// starts with a dash is an unknown option unless it is a number, a lone "-" or comes after "--".
const std::set<std::string> kValued = {"--date", "--long", "--set"};
const std::set<std::string> kFlags = {"--json", "--quiet"};

TEST(ArgumentParser, SplitsValuesFlagsAndPositionalWords) {
  struct Case {
    const char* what;
    // The four fields from here on are the input and the whole expected result, so a word that
    // lands in the wrong place fails two comparisons, not one.
    std::vector<std::string> args;
    std::map<std::string, std::string> values;
    std::set<std::string> flags;
    std::vector<std::string> positional;
  } cases[] = {
      {"separate value", {"--date", "7.4.1976"}, {{"--date", "7.4.1976"}}, {}, {}},
      {"value after =", {"--date=7.4.1976"}, {{"--date", "7.4.1976"}}, {}, {}},
      {"negative number as value", {"--long", "-74.30"}, {{"--long", "-74.30"}}, {}, {}},
      {"negative number as word", {"-5", "x"}, {}, {}, {"-5", "x"}},
      {"the last of a repeated value", {"--date", "1", "--date", "2"}, {{"--date", "2"}}, {}, {}},
      {"flags anywhere", {"1", "--json", "2", "--quiet"}, {}, {"--json", "--quiet"}, {"1", "2"}},
      {"after --, options are words", {"--", "--json", "-x"}, {}, {}, {"--json", "-x"}},
      {"an empty value", {"--date", ""}, {{"--date", ""}}, {}, {}},
      {"an empty value after =", {"--date=", "--json"}, {{"--date", ""}}, {"--json"}, {}},
      {"an empty value after = at the end", {"1", "--date="}, {{"--date", ""}}, {}, {"1"}},
      {"after --, = is a word's", {"--", "--date="}, {}, {}, {"--date="}},
      {"standard input", {"-"}, {}, {}, {"-"}},
      {"values and flags, flags repeated",
       {"--json", "--date", "1.2.1990", "--long", "-.30", "--json", "--quiet"},
       {{"--date", "1.2.1990"}, {"--long", "-.30"}},
       {"--json", "--quiet"},
       {}},
      {"an option's name as a value", {"--date", "--json"}, {{"--date", "--json"}}, {}, {}},
      {"a dash word as a value", {"--long", "-x", "--quiet"}, {{"--long", "-x"}}, {"--quiet"}, {}},
      {"a value with =",
       {"--date", "a=b", "--long", "1"},
       {{"--date", "a=b"}, {"--long", "1"}},
       {},
       {}},
  };
  for (const auto& c : cases) {
    // Parsing throws UsageError on bad input, so each row here must be free of errors.
    const ParsedArguments parsed = ParseArguments(c.args, kValued, kFlags);
    EXPECT_EQ(parsed.values, c.values) << c.what;
    EXPECT_EQ(parsed.flags, c.flags) << c.what;
    EXPECT_EQ(parsed.positional, c.positional) << c.what;
  }
  // values keeps the last of a repeated option, while allValues keeps each one in the order given.
  // Only the first = separates name and value, so "--set=b=2" gives "b=2".
  const ParsedArguments sets = ParseArguments({"--set", "a=1", "--set=b=2"}, kValued, kFlags);
  EXPECT_EQ(sets.allValues.at("--set"), (std::vector<std::string>{"a=1", "b=2"}));
  const ParsedArguments plain =
      ParseArguments({"--set", "a", "--json", "--set", "-1"}, kValued, kFlags);
  // Comparing the whole map also shows that the flag --json between the two values gets no entry
  // of its own.
  EXPECT_EQ(plain.allValues,
            (std::map<std::string, std::vector<std::string>>{{"--set", {"a", "-1"}}}));
  EXPECT_TRUE(plain.unknown.empty() && plain.positional.empty());
}

TEST(ArgumentParser, ErrorsNameTheArgument) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"x", "--bogus=3"}, "unknown option '--bogus'"},
      {{"--json=false"}, "--json takes no value"},
      {{"--date", "1", "--quiet="}, "--quiet takes no value"},
      {{"-q"}, "unknown option '-q'"},
      {{"--json", "--date"}, "missing value for --date"},
      {{"--date", "1", "--long"}, "missing value for --long"},
  };
  for (const auto& c : cases) {
    // The parser throws at the first error. If it returns, ADD_FAILURE reports the case, which
    // would otherwise pass without a check.
    try {
      ParseArguments(c.args, kValued, kFlags);
      ADD_FAILURE() << c.message << ": no error";
    } catch (const UsageError& error) {
      EXPECT_EQ(error.message, c.message);
    }
  }
  // This variant collects an unknown option instead of throwing and goes on, so the known flag
  // behind it is still recognised.
  const ParsedArguments kept = ParseArgumentsKeepingUnknown({"--bogus", "--json"}, kValued, kFlags);
  EXPECT_EQ(kept.unknown, std::vector<std::string>{"--bogus"});
  EXPECT_TRUE(kept.Flag("--json"));
}

// The prefix shows the full command, but the help hint uses only its first word: "db import" leads
// to 'celestra db --help'. An empty command drops out of both places without leaving a double
// space.
TEST(ArgumentParser, TheErrorLinePointsToTheCommandsUsage) {
  EXPECT_EQ(UsageErrorLine("db import", "missing FILE"),
            "celestra db import: missing FILE. Try 'celestra db --help' for more information.\n");
  EXPECT_EQ(UsageErrorLine("", "unknown command 'x'"),
            "celestra: unknown command 'x'. Try 'celestra --help' for more information.\n");
}

}  // namespace
}  // namespace celestra::shell
