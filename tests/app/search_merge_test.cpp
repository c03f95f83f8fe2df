#include "app/search_merge.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "compare/compatibility_search.hpp"
#include "shell/output.hpp"

namespace celestra::app {
namespace {

// The report of one primary with `matches` matches, as `celestra search` prints it.
std::string PrimaryReport(const std::string& name, int matches) {
  compare::SearchRecord primary;
  primary.firstNameField = name;
  primary.lastNameField = "DOE";
  primary.birthDateField = "01.02.1950";
  compare::SearchRecord secondary;
  secondary.firstName = "MARY";
  std::string text;
  for (int n = 1; n <= matches; ++n) {
    compare::SearchMatch match;
    match.number = n;
    match.strongest.slots[0] = {1, 2, 3, 120, 0, 525};
    text += compare::ReportEntryText(primary, secondary, match);
  }
  return shell::ReportTextForStdout(text);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Whether the lines make whole shard reports, and the reason when not.
bool Whole(const std::vector<std::string>& lines, std::string& why) {
  ShardReportCheck check;
  for (const std::string& line : lines)
    if (!check.Line(line, why)) return false;
  return check.Whole(why);
}

// Every cut of a report is refused except between two primaries' entries or two matches, and
// the report as the formatter writes it (two-digit and "%"-marked match numbers) is taken.
TEST(ShardReportCheck, TakesWholeEntriesOnlyAndRefusesEveryOtherCut) {
  const std::string report = PrimaryReport("JOHN", 101) + PrimaryReport("ANN", 2);
  const std::vector<std::string> lines = Lines(report);
  std::string why;
  ASSERT_TRUE(Whole(lines, why)) << why;
  // An entry has 13 lines, and a primary's name line comes before its first: JOHN's entries
  // end after lines 14, 27, ... 1314, ANN's first after line 1328.
  ASSERT_EQ(lines.size(), 1341u);
  for (std::size_t cut = 1; cut < lines.size(); ++cut) {
    const std::vector<std::string> part(lines.begin(), lines.begin() + static_cast<long>(cut));
    const bool boundary = (cut <= 1314 && cut % 13 == 1 && cut > 1) || cut == 1328;
    EXPECT_EQ(Whole(part, why), boundary) << "cut after line " << cut << ": " << why;
  }
}

TEST(ShardReportCheck, RefusesMatchesOutsideTheirPrimary) {
  const std::vector<std::string> john = Lines(PrimaryReport("JOHN", 3));
  struct Case {
    const char* what;
    std::vector<std::string> lines;
  };
  auto without = [&](std::size_t from, std::size_t count) {
    std::vector<std::string> lines = john;
    lines.erase(lines.begin() + static_cast<long>(from),
                lines.begin() + static_cast<long>(from + count));
    return lines;
  };
  auto changed = [&](std::size_t line, const std::string& text) {
    std::vector<std::string> lines = john;
    lines[line] = text;
    return lines;
  };
  const Case cases[] = {
      {"begins at the second match", without(0, 14)},
      {"the second match left out", without(14, 13)},
      {"no name line", without(0, 1)},
      {"an index line missing", without(4, 1)},
      {"an empty line filled", changed(2, "x")},
      {"the aspects' head changed", changed(9, "# 1  ASPECTS")},
      {"", {}},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_EQ(Whole(c.lines, why), c.lines.empty()) << c.what;
    if (!c.lines.empty()) {
      EXPECT_FALSE(why.empty()) << c.what;
    }
  }
}

}  // namespace
}  // namespace celestra::app
