/*
 * Exercises the compatibility search from end to end: small charts with known sexes, dates and
 * longitudes, or larger generated sets, are decoded and run through the search, and what reaches a
 * listener is compared with expected pairs, keyboard checks or report text. A chart's record
 * number is its index in the decoded vector, so slot 0 stays unused throughout. Listeners receive
 * the matches in order through Match and can end the run through Stop. Runs with several threads
 * or shards are measured against a whole or single-threaded run, because neither may change a byte
 * of the report. The last test covers the rules for typed criteria and record numbers.
 */
#include "compare/compatibility_search.hpp"

#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <tuple>
#include <utility>

#include "base/failure.hpp"
#include "compare/find_compatible_charts.hpp"
#include "tests/support/generated_charts.hpp"
#include "tests/support/saved_charts.hpp"

namespace celestra::compare {
namespace {

using testing::SavedChart;
using Pairs = std::vector<std::pair<int, int>>;

// Collects the reported pairs; can stop the search at its n-th keyboard check. It is asked
// only at the checks a pair-by-pair run makes, never merely because time has passed.
struct Recorder : SearchListener {
  Pairs pairs;
  std::vector<SearchMatch> matches;
  int checks = 0;
  int stopAtCheck = 0;  // 0: never
  bool waits = true;    // as the screen report, which waits for a key after each match
  bool WaitsAfterEachMatch() const override { return waits; }
  // An hour is far longer than these small runs take, so the count in `checks` depends on the
  // pairs and matches alone and can be compared with exact numbers.
  std::chrono::milliseconds CheckInterval() const override { return std::chrono::hours(1); }
  void Match(const SearchMatch& match) override {
    pairs.emplace_back(match.primary, match.secondary);
    matches.push_back(match);
  }
  // The count is raised before the comparison, so the first check is number 1 and a stopAtCheck of
  // 0 is never met. After a stop, `checks` stays at the number of the check that ended the run; a
  // further question after the stop would raise it and show up in the tests.
  bool Stop(const SearchProgress&) override { return ++checks == stopAtCheck; }
};

std::vector<SearchRecord> Decoded(const std::vector<database::ChartRecord>& records) {
  // One slot more than there are records: two records give three slots, with records[0] decoded
  // into slot 1. Slot 0 keeps a default record, so record numbers serve as indexes without an
  // offset.
  std::vector<SearchRecord> decoded(records.size() + 1);
  for (std::size_t n = 0; n < records.size(); ++n) decoded[n + 1] = DecodeSearchRecord(records[n]);
  return decoded;
}

// Charts that every minimum of 0 lets through: each pair met is reported.
std::vector<SearchRecord> People(
    const std::vector<std::pair<const char*, const char*>>& sexAndDate) {
  std::vector<database::ChartRecord> records;
  int n = 0;
  for (const auto& [sex, date] : sexAndDate) {
    SavedChart chart;
    // The counter also advances for blank records, so the name follows the record number: the
    // third entry is P3 even if the second is blank.
    chart.first = "P" + std::to_string(++n);
    chart.sex = sex;
    chart.date = date;
    // Each chart gets a longitude of its own, 17 for record 1, 34 for record 2 and so on. It is
    // derived from the counter already raised for the name.
    chart.At(static_cast<float>(n * 17));
    // An empty date asks for a blank record; the sex and name set above are then not used.
    records.push_back(std::string(date).empty() ? testing::BlankRecord() : chart.Record());
  }
  return Decoded(records);
}

SearchSelection Among(std::vector<std::int32_t> records, Pairing pairing) {
  // Just the pairing and the record list are given; the shard members keep their defaults, which
  // select the whole search.
  return {pairing, std::move(records)};
}

Pairs Reported(const std::vector<SearchRecord>& records, const SearchSelection& selection,
               const CompatibilityCriteria& criteria = {}, int threads = 1) {
  // The default arguments give criteria with minimums of 0 and a single thread, so tests of loop
  // order and filters see the pairs in the plain sequential order.
  Recorder recorder;
  RunCompatibilitySearch(records, selection, criteria, {true, true, false}, recorder, threads);
  return recorder.pairs;
}

// Minimums that about one pair of generated charts in a thousand reaches.
CompatibilityCriteria RareMatches() {
  CompatibilityCriteria criteria;
  criteria.minHarmonious = 6000;
  criteria.minTotal = 7000;
  criteria.minCompatibility = 3;
  return criteria;
}

// Minimums that no pair reaches (the harmonious index is at most 32000).
CompatibilityCriteria NoMatch() {
  CompatibilityCriteria criteria;
  // One above the cap, so even a pair whose uncapped sum is higher fails, as the cap is applied
  // before the minimum is tested.
  criteria.minHarmonious = 32001;
  return criteria;
}

// Pins down the order of primaries and secondaries for the three pairings. A pair is left out when
// both record numbers are equal, not merely when both are the same place in the list. With 5, 7, 5
// the first 5 meets only 7, the 7 meets both 5s, and the last 5 meets 7 again, which gives four
// pairs.
TEST(CompatibilitySearch, PairLoopsVisitTheirSecondariesInOrder) {
  const auto four =
      People({{"M", "1.1.1950"}, {"F", "1.1.1951"}, {"M", "1.1.1952"}, {"F", "1.1.1953"}});
  const auto seven = People({{"M", "1.1.1950"},
                             {"F", "1.1.1951"},
                             {"M", "1.1.1952"},
                             {"F", "1.1.1953"},
                             {"M", "1.1.1954"},
                             {"F", "1.1.1955"},
                             {"M", "1.1.1956"}});
  struct Case {
    const char* what;
    const std::vector<SearchRecord>* records;
    // A default selection stands for all ordered pairs. In a typed list, a number beyond the last
    // record, such as 99 among four, is passed over both as primary and as secondary without a
    // failure; numbers below 1 are treated differently, as a later test shows.
    SearchSelection selection;
    Pairs pairs;
  } cases[] = {
      {"ALL: every ordered pair",
       &four,
       {},
       {{1, 2},
        {1, 3},
        {1, 4},
        {2, 1},
        {2, 3},
        {2, 4},
        {3, 1},
        {3, 2},
        {3, 4},
        {4, 1},
        {4, 2},
        {4, 3}}},
      {"DB with the last record: records 1 to N - 1",
       &four,
       Among({4}, Pairing::kAgainstDatabase),
       {{4, 1}, {4, 2}, {4, 3}}},
      {"DB in the order typed",
       &four,
       Among({3, 1}, Pairing::kAgainstDatabase),
       {{3, 1}, {3, 2}, {3, 4}, {1, 2}, {1, 3}, {1, 4}}},
      {"J with 5, 7", &seven, Among({5, 7}, Pairing::kAmongSelected), {{5, 7}, {7, 5}}},
      {"J with 5, 7, 5: the repeat is compared again",
       &seven,
       Among({5, 7, 5}, Pairing::kAmongSelected),
       {{5, 7}, {7, 5}, {7, 5}, {5, 7}}},
      {"J with a record beyond the file",
       &four,
       Among({2, 99, 4}, Pairing::kAmongSelected),
       {{2, 4}, {4, 2}}},
  };
  for (const auto& c : cases) EXPECT_EQ(Reported(*c.records, c.selection), c.pairs) << c.what;
}

// Record 5 is blank and appears in no expected list. The other five make 20 ordered pairs; with
// opposite sexes only, 1 with 6 (both M) and 3 with 4 (both blank) drop out in both directions,
// which leaves 16. The year limits act on either side of a pair, so a record outside them
// disappears as primary and as secondary.
TEST(CompatibilitySearch, FiltersOnSexYearsAndEmptyRecords) {
  const auto people = People({{"M", "1.1.1950"},
                              {"F", "2.2.1960"},
                              {" ", "3.3.1970"},
                              {" ", "4.4.1980"},
                              {"F", ""},
                              {"M", "5.5.1990"}});
  struct Case {
    const char* what;
    bool oppositeSexOnly;
    std::array<std::int32_t, 4> years;  // male oldest, youngest, female oldest, youngest
    Pairs pairs;
  } cases[] = {
      {"opposite sexes only: two blank sex fields are equal",
       true,
       {0, 0, 0, 0},
       {{1, 2},
        {1, 3},
        {1, 4},
        {2, 1},
        {2, 3},
        {2, 4},
        {2, 6},
        {3, 1},
        {3, 2},
        {3, 6},
        {4, 1},
        {4, 2},
        {4, 6},
        {6, 2},
        {6, 3},
        {6, 4}}},
      {"men born 1950 to 1980 only, women without limits",
       false,
       {1950, 1980, 0, 0},
       {{1, 2},
        {1, 3},
        {1, 4},
        {2, 1},
        {2, 3},
        {2, 4},
        {3, 1},
        {3, 2},
        {3, 4},
        {4, 1},
        {4, 2},
        {4, 3}}},
      {"women (and blank sexes) from 1965: record 2 is neither primary nor secondary",
       false,
       {0, 0, 1965, 0},
       {{1, 3},
        {1, 4},
        {1, 6},
        {3, 1},
        {3, 4},
        {3, 6},
        {4, 1},
        {4, 3},
        {4, 6},
        {6, 1},
        {6, 3},
        {6, 4}}},
      {"youngest limit 1960 for women",
       false,
       {0, 0, 0, 1960},
       {{1, 2}, {1, 6}, {2, 1}, {2, 6}, {6, 1}, {6, 2}}},
  };
  for (const auto& c : cases) {
    CompatibilityCriteria criteria;
    criteria.oppositeSexOnly = c.oppositeSexOnly ? "Y" : "N";
    // A limit of 0 means no limit. Blank sexes are held to the female limits: with a youngest year
    // of 1960 for women, records 3 (1970) and 4 (1980) vanish while the man born in 1990 stays.
    criteria.maleOldestYear = c.years[0];
    criteria.maleYoungestYear = c.years[1];
    criteria.femaleOldestYear = c.years[2];
    criteria.femaleYoungestYear = c.years[3];
    EXPECT_EQ(Reported(people, {}, criteria), c.pairs) << c.what;
  }
}

TEST(CompatibilitySearch, BirthYearsAndTheirLimits) {
  struct Case {
    const char* field;
    std::int32_t year;
  } cases[] = {{"01.15.1950 ", 1950}, {"1.5.1990   ", 1990}, {"12.31.99999", 99999},
               {"1950       ", 1950}, {"01.15.19 50", 1950}, {"1.1.-200   ", -200},
               {"           ", 0}};
  // The fields are 11 characters wide, and a five-digit year may fill the last one. A field
  // without dots is read as a year, a blank inside the digits is passed over (19 50 gives 1950), a
  // minus sign is kept, and an all-blank field gives 0.
  for (const auto& c : cases) EXPECT_EQ(BirthYearOfField(c.field), c.year) << c.field;

  // The female youngest limit is deliberately left at its default of no limit, so 2050 passes for
  // the woman but not for the man.
  CompatibilityCriteria limits;
  limits.maleOldestYear = 1950;
  limits.maleYoungestYear = 1965;
  limits.femaleOldestYear = 1940;
  SearchRecord man;
  man.sexField = "M";
  SearchRecord woman;
  woman.sexField = "F";
  // Each row holds a year and whether the man and the woman pass. Limits are inclusive: 1950 and
  // 1965 pass for the man, 1949 and 1966 do not.
  for (auto [year, male, female] : std::vector<std::tuple<int, bool, bool>>{{1949, false, true},
                                                                            {1950, true, true},
                                                                            {1965, true, true},
                                                                            {1966, false, true},
                                                                            {1939, false, false},
                                                                            {2050, false, true}}) {
    man.birthYear = woman.birthYear = year;
    EXPECT_EQ(PassesYearLimits(man, limits), male) << year;
    EXPECT_EQ(PassesYearLimits(woman, limits), female) << year;
  }
}

// A number below 1 fails only when the search reaches it, so matches that come earlier in the
// sequence must already have been delivered. Among 2, 3, 0, primary 2 meets 3 first and then the
// 0, hence the single pair. Against the database, primary 1 finishes with records 2 and 3 before
// -4 fails, and the 2 typed after it is never compared.
TEST(CompatibilitySearch, ASelectedRecordNumberBelowOneFailsAfterTheMatchesBeforeIt) {
  const auto people = People({{"M", "1.1.1950"}, {"F", "1.1.1951"}, {"M", "1.1.1952"}});
  // With four threads the failure has to reach the caller as it does with one, and only after the
  // earlier matches, whichever worker met the bad number first.
  for (int threads : {1, 4}) {
    Recorder recorder;
    try {
      RunCompatibilitySearch(people, Among({2, 3, 0}, Pairing::kAmongSelected), {},
                             {true, true, false}, recorder, threads);
      // Reached only if the search returns normally. It records a test failure without leaving the
      // test, so the pairs below are still compared.
      ADD_FAILURE() << "no failure";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.code, 63);
    }
    EXPECT_EQ(recorder.pairs, (Pairs{{2, 3}})) << threads;

    Recorder db;
    EXPECT_THROW(RunCompatibilitySearch(people, Among({1, -4, 2}, Pairing::kAgainstDatabase), {},
                                        {true, true, false}, db, threads),
                 Failure);
    EXPECT_EQ(db.pairs, (Pairs{{1, 2}, {1, 3}})) << threads;
  }
}

TEST(CompatibilitySearch, EscStopsAtTheKeyboardCheck) {
  const auto people =
      People({{"M", "1.1.1950"}, {"F", "1.1.1951"}, {"M", "1.1.1952"}, {"F", "1.1.1953"}});
  const CompatibilityCriteria any;
  const CompatibilityCriteria none = NoMatch();
  CompatibilityCriteria late;  // record 1 is left out: its first pairs are no matches
  // Record 1, a man born in 1950, falls below this limit, while record 3, born in 1952, just meets
  // it. In the DB case with 1, 2, 3, primary 1 is skipped without a check; pair 2-1 is no match
  // but brings check 1, then 2-3 is reported and check 2 stops the run.
  late.maleOldestYear = 1952;
  struct Case {
    const char* what;
    SearchSelection selection;
    const CompatibilityCriteria* criteria;
    int stopAt;
    Pairs pairs;
    int checks;  // the check that stopped the search, or 0 for none
  } cases[] = {
      {"ALL looks before each pair: the first check comes before any comparison",
       {},
       &any,
       1,
       {},
       1},
      {"... and after each match: the second check ends the search after one match",
       {},
       &any,
       2,
       {{1, 2}},
       2},
      {"ALL: the first check is made when no pair matches", {}, &none, 1, {}, 1},
      {"ALL: the first check is made before a first pair that is no match", {}, &late, 1, {}, 1},
      {"DB looks after each pair: the first pair is compared and reported",
       Among({2, 3}, Pairing::kAgainstDatabase),
       &any,
       1,
       {{2, 1}},
       1},
      {"DB: the first check follows the first pair when no pair matches",
       Among({2, 3}, Pairing::kAgainstDatabase),
       &none,
       1,
       {},
       1},
      {"DB: the first pair is that of the first primary compared at all",
       Among({1, 2, 3}, Pairing::kAgainstDatabase),
       &late,
       2,
       {{2, 3}},
       2},
      {"J never looks at the keyboard",
       Among({1, 2, 3}, Pairing::kAmongSelected),
       &any,
       1,
       {{1, 2}, {1, 3}, {2, 1}, {2, 3}, {3, 1}, {3, 2}},
       0},
  };
  for (const auto& c : cases) {
    // A count of 0 lets the search choose its number of workers. Workers may have compared pairs
    // beyond the stop; their matches must not be delivered, and the number of checks must not
    // depend on how the work was split.
    for (int threads : {1, 3, 0}) {
      Recorder recorder;
      recorder.stopAtCheck = c.stopAt;
      RunCompatibilitySearch(people, c.selection, *c.criteria, {true, true, false}, recorder,
                             threads);
      EXPECT_EQ(recorder.pairs, c.pairs) << c.what << " on " << threads << " threads";
      // For the J case the stop at check 1 never happens: the expected 0 says that Stop was not
      // called at all, so all six pairs are reported.
      EXPECT_EQ(recorder.checks, c.checks) << c.what << " on " << threads << " threads";
    }
  }
}

TEST(CompatibilitySearch, HarmoniousIndexCappedAt32000ForTheTestAndTheReport) {
  // Every point of both charts at one longitude: 144 conjunctions, harmonious about 41241.
  std::vector<database::ChartRecord> records = {SavedChart{}.At(100).Record(),
                                                SavedChart{}.At(100).Record()};
  const auto twins = Decoded(records);
  CompatibilityCriteria criteria;
  // Minimums are inclusive, so the capped value of 32000 just reaches this one. The same pair
  // fails further down at 32001 although its uncapped sum is about 41241, which proves that the
  // test uses the capped index.
  criteria.minHarmonious = 32000;
  Recorder recorder;
  // Selecting record 1 as the only primary gives one match; the default selection would report the
  // twins in both directions.
  RunCompatibilitySearch(twins, Among({1}, Pairing::kAgainstDatabase), criteria,
                         {true, true, false}, recorder, 1);
  ASSERT_EQ(recorder.matches.size(), 1u);
  const SearchMatch& match = recorder.matches[0];
  EXPECT_EQ(match.indexes.harmoniousIndex, 32000);
  EXPECT_GT(match.indexes.totalIndex, 40000) << "the total keeps the uncapped sum";
  EXPECT_NE(match.entry.find("Communication Index (Harmonious):         +32000\r\n"),
            std::string::npos)
      << match.entry;
  criteria.minHarmonious = 32001;
  EXPECT_TRUE(Reported(twins, Among({1}, Pairing::kAgainstDatabase), criteria).empty());
}

TEST(CompatibilitySearch, ReportEntriesOfTwoCharts) {
  // Chart 1 (JOHN) has its Moon at 130 and Venus at 120, chart 2 (MARY) its Sun at 10 and
  // Venus at 30; everything else is apart by no aspect. Each pair meets a trine (525) and a
  // square of the Venuses (-672).
  const auto charts = Decoded({testing::JohnSmith().Record(), testing::MaryAnnJones().Record()});
  // Pads a label with blanks to column 42, where the value starts, and ends the line with CR LF.
  // The subtraction is unsigned, so a label must not be longer than 42 characters.
  auto line = [&](const std::string& label, const std::string& value) {
    return label + std::string(42 - label.size(), ' ') + value + "\r\n";
  };
  // Both entries have the same indexes: 525 / 672 is printed as 0.78, and 525 + 672 gives the
  // total of 1197. Aspects are ordered by size regardless of sign, so -672 precedes +525, and the
  // missing third aspect still prints a line of zeros. The left-hand point of an aspect belongs to
  // the match and the right-hand one to the primary, which is why SUN TRI MOO turns into MOO TRI
  // SUN in the second entry.
  const std::string expected =
      "JOHN       SMITH        01.15.1950 \r\n"
      "MATCH #1,  MARY ANN JONES 03.20.1955\r\n"
      "\r\n" +
      line("Communication Index (Harmonious):    ", "  +525") +
      line("Communication Index (Inharmonious):  ", "  -672") +
      line("Compatibility Index (Har./Inhar.):   ", "  0.78") +
      line("Total Communication Index:           ", "  1197") +
      "\r\n"
      "Three Strongest Aspects:\r\n"
      "#1  ASPECTS #0       ANGLES    ORBS        VALUES\r\n" +
      line("VEN   SQR   VEN     90d  0m   0d  0m", " -672.0") +
      line("SUN   TRI   MOO    120d  0m   0d  0m", " +525.0") + "      0d  0m   0d  0m" +
      std::string(7, ' ') +
      "   +0.0\r\n"
      "\r\n"
      "MARY ANN   JONES        03.20.1955 \r\n"
      "MATCH #1,  JOHN SMITH 01.15.1950\r\n"
      "\r\n" +
      line("Communication Index (Harmonious):    ", "  +525") +
      line("Communication Index (Inharmonious):  ", "  -672") +
      line("Compatibility Index (Har./Inhar.):   ", "  0.78") +
      line("Total Communication Index:           ", "  1197") +
      "\r\n"
      "Three Strongest Aspects:\r\n"
      "#1  ASPECTS #0       ANGLES    ORBS        VALUES\r\n" +
      line("VEN   SQR   VEN     90d  0m   0d  0m", " -672.0") +
      line("MOO   TRI   SUN    120d  0m   0d  0m", " +525.0") + "      0d  0m   0d  0m" +
      std::string(7, ' ') +
      "   +0.0\r\n"
      "\r\n";
  EXPECT_EQ(SearchReportText(charts, {}, {}, {true, true, false}, 1), expected);
}

TEST(CompatibilitySearch, TheTenthMatchOfAPrimaryPrintsItsNumberWithPercent) {
  std::vector<database::ChartRecord> records;
  // Eleven equal charts give primary 1 exactly ten matches, records 2 to 11, so the last one has
  // the first two-digit number.
  for (int n = 0; n < 11; ++n) records.push_back(SavedChart{}.At(40).Record());
  const std::string report = SearchReportText(
      Decoded(records), Among({1}, Pairing::kAgainstDatabase), {}, {true, true, false}, 1);
  EXPECT_NE(report.find("MATCH #9,  ANN LEE 01.15.1950\r\n"), std::string::npos);
  EXPECT_NE(report.find("MATCH #%10,  ANN LEE 01.15.1950\r\n"), std::string::npos);
  // The heading of the aspect table repeats the match number and takes the percent sign as well.
  EXPECT_NE(report.find("#%10  ASPECTS #0"), std::string::npos);
  // The primary's name line comes once, before its first match.
  EXPECT_EQ(report.find("ANN        LEE          01.15.1950 \r\n"), 0u);
  // Searching from position 1 skips the occurrence at position 0, so any further name line would
  // be found.
  EXPECT_EQ(report.find("ANN        LEE          01.15.1950 \r\n", 1), std::string::npos);
}

TEST(CompatibilitySearch, ScreenEchoOfAFileReport) {
  const auto people = People({{"M", "1.1.1950"}, {"F", "1.1.1951"}, {"M", "1.1.1952"}});
  Recorder recorder;
  RunCompatibilitySearch(people, Among({1}, Pairing::kAgainstDatabase), {}, {true, true, false},
                         recorder, 1);
  ASSERT_EQ(recorder.matches.size(), 2u);
  // The echo differs from the report entry: blanks follow the text, 12 after the name line and 16
  // after the match line. Only the first match carries the primary's name line; the second echo
  // starts directly with the line break.
  EXPECT_EQ(recorder.matches[0].echo, "P1         LEE          1.1.1950   " + std::string(12, ' ') +
                                          "\r\nMATCH #1,  P2 LEE 1.1.1951" + std::string(16, ' ') +
                                          "\r\n\r\n");
  EXPECT_EQ(recorder.matches[1].echo,
            "\r\nMATCH #2,  P3 LEE 1.1.1952" + std::string(16, ' ') + "\r\n\r\n");
}

TEST(CompatibilitySearch, EveryThreadCountWritesTheSingleThreadedReport) {
  const auto charts = testing::DecodedRecords(testing::GeneratedChartRecords(240, 5));
  CompatibilityCriteria criteria;
  criteria.minHarmonious = 3500;
  criteria.minTotal = 4000;
  criteria.minCompatibility = 1.5f;
  criteria.oppositeSexOnly = "Y";
  criteria.femaleOldestYear = 1930;
  std::vector<std::int32_t> picked;
  for (int n = 1; n <= 240; n += 9) picked.push_back(n);
  // The list holds 1, 10, 19 and so on up to 235. Adding record 1 again at the end makes it a
  // primary twice, so the two runs of matches for the same record must each keep their own place.
  picked.push_back(picked.front());
  for (const SearchSelection& selection :
       {SearchSelection{}, Among(picked, Pairing::kAgainstDatabase),
        Among(picked, Pairing::kAmongSelected)}) {
    for (bool nodes : {false, true}) {
      const ComparisonSwitches switches{true, true, nodes};
      const std::string single = SearchReportText(charts, selection, criteria, switches, 1);
      // Guards the comparison itself: without a primary that has at least two matches, equal
      // reports would say nothing about the order or numbering within a primary.
      ASSERT_NE(single.find("MATCH #2,"), std::string::npos) << "too few matches to compare";
      for (int threads : {2, 3, 8, 0})
        ASSERT_EQ(SearchReportText(charts, selection, criteria, switches, threads), single)
            << threads << " threads, nodes " << nodes;
    }
  }
}

// Minimums every pair reaches: 400 charts give each primary 399 matches, several hundred
// kilobytes of report, which the search hands on in pieces while the primary runs. The pieces
// come in order whatever the thread count: every primary's matches numbered 1..399 in the
// order of its secondaries, the primaries in record order.
TEST(CompatibilitySearch, APrimaryWithVeryManyMatchesComesInOrderWhateverTheThreads) {
  const auto charts = testing::DecodedRecords(testing::GeneratedChartRecords(400, 23));
  CompatibilityCriteria every;
  every.minHarmonious = -100000;
  every.minTotal = -100000;
  every.minCompatibility = -100000;
  struct Order : SearchListener {
    std::string text;
    std::int32_t primary = 0, secondary = 0;
    int number = 0;
    long matches = 0;
    bool inOrder = true;
    void Match(const SearchMatch& match) override {
      // A match either continues the current primary, with the next number and a higher secondary,
      // or opens a later primary at number 1. All members start at 0, so the very first match must
      // take the second way.
      const bool next =
          match.primary == primary && match.number == number + 1 && match.secondary > secondary;
      const bool first = match.primary > primary && match.number == 1;
      // Once false it stays false, so a single misplaced match is still visible after the run.
      inOrder = inOrder && (next || first);
      primary = match.primary;
      secondary = match.secondary;
      number = match.number;
      ++matches;
      text += match.entry;
    }
    bool Stop(const SearchProgress&) override { return false; }
  };
  std::string single;
  for (int threads : {1, 2, 8}) {
    Order order;
    RunCompatibilitySearch(charts, {}, every, {true, true, false}, order, threads);
    EXPECT_TRUE(order.inOrder) << threads << " threads";
    EXPECT_EQ(order.matches, 400L * 399) << threads << " threads";
    // The single-threaded run comes first in the list, so its text is in place before the other
    // thread counts are compared with it.
    if (threads == 1) {
      single = std::move(order.text);
    } else {
      // Comparing inside EXPECT_TRUE keeps a failure short; EXPECT_EQ would try to print both very
      // large reports.
      EXPECT_TRUE(order.text == single) << threads << " threads";
    }
  }
}

// The shards' reports one after the other are the whole search's report, for every pairing,
// any number of shards (more shards than primaries leaves some empty), the 100 selected
// records at most and pairs whose harmonious index is capped at 32000 (records 151..153, every
// point at one longitude).
TEST(CompatibilitySearch, ShardsOfThePrimariesMakeTheWholeReportInOrder) {
  auto records = testing::GeneratedChartRecords(150, 9);
  // These three equal charts become records 151 to 153, and pairs among them reach the cap.
  for (int copy = 0; copy < 3; ++copy) records.push_back(SavedChart{}.At(100).Record());
  const auto charts = testing::DecodedRecords(records);
  CompatibilityCriteria criteria;
  criteria.minHarmonious = 4500;
  criteria.minTotal = 5000;
  criteria.minCompatibility = 1.5f;
  std::vector<std::int32_t> picked;
  // Every third place takes one of the capped records in turn: n = 0, 3, 6, 9 gives 151, 152, 153,
  // 151. The other places take 1 + (n * 3) % 150, so n = 1 gives 4 and n = 2 gives 7. Because of
  // the remainder, n = 52 gives 7 again, so ordinary records repeat in the list too.
  for (int n = 0; n < 100; ++n) picked.push_back(n % 3 == 0 ? 151 + n % 9 / 3 : 1 + n * 3 % 150);
  const ComparisonSwitches switches{true, true, true};
  for (const SearchSelection& whole : {SearchSelection{}, Among(picked, Pairing::kAgainstDatabase),
                                       Among(picked, Pairing::kAmongSelected)}) {
    const std::string report = SearchReportText(charts, whole, criteria, switches, 2);
    ASSERT_NE(report.find("MATCH #2,"), std::string::npos) << "too few matches to compare";
    ASSERT_NE(report.find("+32000\r\n"), std::string::npos) << "no capped pair";
    // 7 divides neither the 153 primaries of the whole file nor the 100 selected ones, so the
    // shards cannot all be equal in size. 160 exceeds both, and the empty shards must add no text.
    for (std::int32_t shards : {1, 2, 3, 7, 160}) {
      std::string joined;
      for (std::int32_t shard = 1; shard <= shards; ++shard) {
        SearchSelection part = whole;
        // Shards are numbered from 1 to `shards`. Joining them in that order can give the whole
        // report only if a primary is never split between two shards, since its name line is
        // printed once and its match numbers run on from 1.
        part.shard = shard;
        part.shards = shards;
        joined += SearchReportText(charts, part, criteria, switches, 2);
      }
      ASSERT_EQ(joined, report) << shards << " shards, pairing " << static_cast<int>(whole.pairing);
    }
  }
}

// The report of a one-thread run stopped once it has `matches` matches.
std::string OneThreadReportOf(const std::vector<SearchRecord>& records,
                              const CompatibilityCriteria& criteria, std::size_t matches) {
  struct Collect : Recorder {
    std::string text;
    std::size_t wanted = 0;
    void Match(const SearchMatch& match) override {
      // The base class keeps the list of matches that Stop counts, so it has to be called as well.
      Recorder::Match(match);
      text += match.entry;
    }
    // Recorder says that it waits after each match, so this question comes after every single one
    // and the run ends exactly at the wanted number. With 0 wanted, the check before the first
    // pair already ends it and the text stays empty. `this->` marks the recorded list, as the
    // function has a parameter of the same name.
    bool Stop(const SearchProgress&) override { return this->matches.size() >= wanted; }
  } collect;
  collect.wanted = matches;
  RunCompatibilitySearch(records, {}, criteria, {true, true, false}, collect, 1);
  return collect.text;
}

TEST(CompatibilitySearch, EscDuringALongSearchStopsEveryWorkerPromptly) {
  using Clock = std::chrono::steady_clock;
  using Seconds = std::chrono::duration<double>;
  // 64 million comparisons: more than a second for four threads in the vector lanes of a fast
  // idle machine, far beyond the Esc.
  const auto charts = testing::DecodedRecords(testing::GeneratedChartRecords(8000, 11));
  // The user presses Esc 0.3 s into the search, as a report to a file runs.
  struct EscAfter : SearchListener {
    Clock::time_point start = Clock::now();
    Clock::time_point last = start;
    // The default value, the clock's epoch, means that Esc was not pressed; the test relies on it
    // to notice a search that ended too early.
    Clock::time_point pressed{};
    double longestGap = 0;  // seconds between two keyboard checks
    std::string text;
    std::size_t matches = 0;
    void Match(const SearchMatch& match) override {
      text += match.entry;
      ++matches;
    }
    bool Stop(const SearchProgress&) override {
      const Clock::time_point now = Clock::now();
      // The first gap runs from the construction of the listener, so a slow start before the first
      // check counts too.
      longestGap = std::max(longestGap, Seconds(now - last).count());
      last = now;
      if (now - start < std::chrono::milliseconds(300)) return false;
      pressed = now;
      return true;
    }
  };
  for (const auto& [what, criteria, matching] :
       {std::tuple{"rare matches", RareMatches(), true}, {"no match", NoMatch(), false}}) {
    EscAfter user;
    RunCompatibilitySearch(charts, {}, criteria, {true, true, false}, user, 4);
    const Clock::time_point returned = Clock::now();
    // If the search were done before 0.3 s had passed, there would be no press to measure from,
    // and the limits below would mean nothing.
    ASSERT_NE(user.pressed, Clock::time_point{}) << what << ": the search never saw the Esc";
    // Generous bounds for a loaded machine; the checks come every few milliseconds.
    EXPECT_LT(user.longestGap, 0.5) << what;
    EXPECT_LT(Seconds(returned - user.pressed).count(), 1.0) << what << ": workers not stopped";
    // The stopped report must be an exact beginning of the sequential one, so a single-threaded
    // run is stopped after the same number of matches. This shows that four workers left no gap
    // and delivered nothing out of order.
    EXPECT_EQ(user.text, OneThreadReportOf(charts, criteria, user.matches)) << what;
    if (matching) {
      EXPECT_GT(user.matches, 0u) << "no match before the Esc: the comparison shows nothing";
    }
  }
}

// The threads of this process, as the kernel lists them.
int ThreadsOfThisProcess() {
  int count = 0;
  // Linux keeps one directory entry here for each thread, so the count includes the calling
  // thread.
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
    ++count;
  return count;
}

TEST(CompatibilitySearch, WorkersFollowTheProcessorsTheProcessMayUse) {
  cpu_set_t allowed;
  ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
  std::vector<int> cpus;
  // Takes at most two processors from those allowed at the start, as a mask naming others could be
  // refused. With only one available, the loop below runs just for n = 1.
  for (int cpu = 0; cpu < CPU_SETSIZE && cpus.size() < 2; ++cpu)
    if (CPU_ISSET(cpu, &allowed)) cpus.push_back(cpu);
  const auto charts = testing::DecodedRecords(testing::GeneratedChartRecords(600, 3));
  // Counts the threads at every keyboard check; stops after a few.
  struct Counter : SearchListener {
    int most = 0;
    int checks = 0;
    void Match(const SearchMatch&) override {}
    bool Stop(const SearchProgress&) override {
      // The highest count is kept, since a single check could fall at a moment when fewer workers
      // are running.
      most = std::max(most, ThreadsOfThisProcess());
      return ++checks == 4;
    }
  };
  // The destructor puts the original mask back even when an ASSERT leaves the test early;
  // otherwise later tests in this process would stay confined to the reduced set.
  struct Restore {
    cpu_set_t mask;
    ~Restore() { sched_setaffinity(0, sizeof mask, &mask); }
  } restore{allowed};
  for (std::size_t n = 1; n <= cpus.size(); ++n) {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (std::size_t k = 0; k < n; ++k) CPU_SET(cpus[k], &set);
    // Threads started from here inherit the mask, as those of a process started under taskset.
    ASSERT_EQ(sched_setaffinity(0, sizeof set, &set), 0);
    // Counted before the search starts, so the difference is the workers alone. Even with one
    // processor, one worker is expected in addition to the calling thread.
    const int before = ThreadsOfThisProcess();
    Counter counter;
    RunCompatibilitySearch(charts, {}, RareMatches(), {true, true, false}, counter, 0);
    EXPECT_EQ(counter.most, before + static_cast<int>(n)) << "one worker for each of " << n;
  }
}

TEST(CompatibilitySearch, EmptyChartFileReportsNothing) {
  // The first call has only the unused slot 0, the second not even that, so the number of records
  // must not be taken as size minus one without a test for an empty vector.
  EXPECT_EQ(SearchReportText({SearchRecord{}}, {}, {}, {true, true, false}, 0), "");
  EXPECT_EQ(SearchReportText({}, {}, {}, {true, true, false}, 0), "");
}

TEST(CriteriaAnswers, RulesOfTheCriteriaScreen) {
  // Starts at a value that no accepted answer here gives, so the 0 for an empty year limit must
  // really have been written.
  std::int32_t value = -1;
  EXPECT_TRUE(ReadYearLimit("", value));
  EXPECT_EQ(value, 0);
  EXPECT_TRUE(ReadYearLimit("1950", value));
  EXPECT_EQ(value, 1950);
  // A year limit is either empty, for no limit, or four digits; three and five are refused. A
  // minimum index has no such empty answer, and 500 must be typed as 0500.
  EXPECT_FALSE(ReadYearLimit("195", value));
  EXPECT_FALSE(ReadYearLimit("19500", value));
  EXPECT_TRUE(ReadMinimumIndex("0500", value));
  EXPECT_EQ(value, 500);
  EXPECT_FALSE(ReadMinimumIndex("500", value));
  EXPECT_FALSE(ReadMinimumIndex("", value));
  EXPECT_TRUE(ReadMinimumIndex("2400.5", value));
  EXPECT_EQ(value, 2400);  // to the nearest integer, halves to even
  float ratio = -1;
  EXPECT_FALSE(ReadMinimumCompatibility("", ratio));
  EXPECT_TRUE(ReadMinimumCompatibility("1.5", ratio));
  EXPECT_FLOAT_EQ(ratio, 1.5f);

  // Only a number equal to the one entered just before it is dropped. 5, 7, 5 therefore stays
  // whole, which is the list whose repeated comparison the pair loop test expects. A 0 is kept as
  // a first entry: the list does not refuse it, the search fails on it later.
  struct Case {
    std::vector<std::int32_t> typed;
    std::vector<std::int32_t> kept;
  } cases[] = {{{5, 5, 7}, {5, 7}}, {{5, 7, 5}, {5, 7, 5}}, {{5, 5, 5}, {5}}, {{0, 0}, {0}}};
  for (const auto& c : cases) {
    RecordNumberList list;
    for (std::int32_t n : c.typed) list.Enter(n);
    EXPECT_EQ(list.records(), c.kept);
  }
  RecordNumberList hundred;
  for (std::int32_t n = 1; n <= 100; ++n) {
    // Full is asked before each entry, so it must still be false with 99 numbers in the list and
    // turn true only after the hundredth has been accepted.
    EXPECT_FALSE(hundred.Full());
    EXPECT_TRUE(hundred.Enter(n));
  }
  EXPECT_TRUE(hundred.Full());
}

}  // namespace
}  // namespace celestra::compare
