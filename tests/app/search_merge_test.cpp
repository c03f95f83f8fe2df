/*
 * Checks the two things that guard the joining of shard reports: that a report is whole, and that
 * its header says which shard of which search it belongs to. Reports are built with the program's
 * own formatter, split into lines and fed in order to a ShardReportCheck, whole, cut short or with
 * lines altered. Headers are built from search descriptions, written as a text line and as the
 * opening of a JSON document, and parsed back. Descriptions of differing searches must differ,
 * since the description is the header's only record of what was searched.
 */
#include "app/search_merge.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/search_shards.hpp"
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
  // Numbers run from 1 without gaps, and only the number differs between the calls for one
  // primary. The name line still comes out once, before the first entry, so a report has 1 + 13 *
  // matches lines.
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
  // getline drops the line ends, so a last line with or without one reads the same, and an empty
  // text gives no lines at all.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Whether the lines make whole shard reports, and the reason when not.
bool Whole(const std::vector<std::string>& lines, std::string& why) {
  // The check keeps its place in the report from line to line, so each report needs a fresh one.
  // Line can refuse as soon as a line does not fit; Whole then decides whether the report may end
  // where it did.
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
  // Starts at 1 because no lines at all count as whole, as the next test shows, and stops short of
  // the full report, which was taken above.
  for (std::size_t cut = 1; cut < lines.size(); ++cut) {
    const std::vector<std::string> part(lines.begin(), lines.begin() + static_cast<long>(cut));
    const bool boundary = (cut <= 1314 && cut % 13 == 1 && cut > 1) || cut == 1328;
    EXPECT_EQ(Whole(part, why), boundary) << "cut after line " << cut << ": " << why;
  }
}

TEST(ShardReportCheck, RefusesMatchesOutsideTheirPrimary) {
  // Three matches make 40 lines: index 0 is the name line, and the entries start at indexes 1, 14
  // and 27.
  const std::vector<std::string> john = Lines(PrimaryReport("JOHN", 3));
  struct Case {
    const char* what;
    std::vector<std::string> lines;
  };
  // Positions count from 0, and from + count must stay within the 40 lines, or the erase runs past
  // the end.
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
  // Removing 14 lines from index 0 takes the name line and match 1, so the report opens with match
  // 2. Removing 13 from index 14 takes exactly match 2, so 3 follows 1. The last case has no lines
  // and is the one that must be accepted.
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
      // A refusal must also give its reason.
      EXPECT_FALSE(why.empty()) << c.what;
    }
  }
}

// The header names the shard and the search in full: any criterion, switch or chart file byte
// that changes the report changes it, and only what the search writes reads back.
TEST(ShardHeader, DescribesEverythingTheReportDependsOnAndReadsBackOnlyItsOwnForm) {
  const compare::SearchSelection all;
  const compare::CompatibilityCriteria none;
  const compare::ComparisonSwitches plain{true, true, false};
  const std::string chartFile(512, 'x');
  const std::string base = SearchDescription(all, none, plain, chartFile);
  compare::SearchSelection among;
  among.pairing = compare::Pairing::kAmongSelected;
  among.records = {3, 4};
  compare::SearchSelection against = among;
  against.pairing = compare::Pairing::kAgainstDatabase;
  compare::CompatibilityCriteria criteria[7];
  criteria[0].oppositeSexOnly = "Y";
  criteria[1].maleOldestYear = 1900;
  criteria[2].femaleYoungestYear = 1990;
  criteria[3].minHarmonious = 1;
  criteria[4].minTotal = -1;
  criteria[5].minCompatibility = 0.1f;
  // Close to the 0.1 before it on purpose: written with five decimals both would read 0.10000, and
  // two different searches would share one description.
  criteria[6].minCompatibility = 0.100001f;
  // The last two differ from the base chart file in one byte at the same length and in length
  // alone, so both content and size must reach the description.
  std::vector<std::string> others = {
      SearchDescription(among, none, plain, chartFile),
      SearchDescription(against, none, plain, chartFile),
      SearchDescription(all, none, {false, true, false}, chartFile),
      SearchDescription(all, none, {true, false, false}, chartFile),
      SearchDescription(all, none, {true, true, true}, chartFile),
      SearchDescription(all, none, plain, std::string(511, 'x') + "y"),
      SearchDescription(all, none, plain, std::string(513, 'x')),
  };
  for (const auto& c : criteria) others.push_back(SearchDescription(all, c, plain, chartFile));
  // With the seven criteria there are 14 variants. Each is compared with the base and with those
  // before it, so two different changes cannot produce the same text either.
  for (std::size_t i = 0; i < others.size(); ++i) {
    EXPECT_NE(others[i], base) << i;
    for (std::size_t j = 0; j < i; ++j) EXPECT_NE(others[i], others[j]) << i << " " << j;
  }

  // Covers a single shard, a middle one and a last shard with large numbers. Each header must
  // survive both written forms, and neither parser may take the other's form.
  for (const ShardHeader& header : {ShardHeader{1, 1, base}, ShardHeader{7, 12, others[0]},
                                    ShardHeader{1000000, 1000000, others[5]}}) {
    const auto text = ParseShardHeaderLine(ShardHeaderLine(header));
    ASSERT_TRUE(text.has_value()) << ShardHeaderLine(header);
    EXPECT_EQ(text->shard, header.shard);
    EXPECT_EQ(text->shards, header.shards);
    EXPECT_EQ(text->search, header.search);
    const auto json = ParseShardJsonLead(ShardJsonLead(header));
    ASSERT_TRUE(json.has_value()) << ShardJsonLead(header);
    EXPECT_EQ(json->shard, header.shard);
    EXPECT_EQ(json->shards, header.shards);
    EXPECT_EQ(json->search, header.search);
    EXPECT_FALSE(ParseShardJsonLead(ShardHeaderLine(header)));
    EXPECT_FALSE(ParseShardHeaderLine(ShardJsonLead(header)));
  }
  // Shards count from 1 up to the total, without sign or leading zero; the total must fit its
  // type, and the search text must be there and hold no tab.
  for (const char* line : {"CELESTRA SEARCH SHARD 0 OF 3: x", "CELESTRA SEARCH SHARD 4 OF 3: x",
                           "CELESTRA SEARCH SHARD 02 OF 3: x", "CELESTRA SEARCH SHARD 2 OF 3:",
                           "CELESTRA SEARCH SHARD 2 OF 3: ", "CELESTRA SEARCH SHARD 2 OF 3 x",
                           "CELESTRA SEARCH SHARD 2 OF 99999999999: x",
                           "CELESTRA SEARCH SHARD -2 OF 3: x", "celestra search shard 2 of 3: x",
                           "CELESTRA SEARCH SHARD 2 OF 3: x\ty", "P1 DOE 01.02.1950"})
    EXPECT_FALSE(ParseShardHeaderLine(line)) << line;
  // The lead is an unfinished document: it ends in a comma after the shard object, so a closed
  // document is refused, as are a missing search, an extra member and a fractional index.
  for (const char* line :
       {R"({"shard": {"index":0,"of":3,"search":"x"},)",
        R"({"shard": {"index":4,"of":3,"search":"x"},)",
        R"({"shard": {"index":1,"of":3,"search":"x"}})", R"({"shard": {"index":1,"of":3},)",
        R"({"shard": {"index":1,"of":3,"search":"x","more":1},)",
        R"({"shard": {"index":1.5,"of":3,"search":"x"},)", R"({"pairs": [)"})
    EXPECT_FALSE(ParseShardJsonLead(line)) << line;
}

}  // namespace
}  // namespace celestra::app
