#pragma once
// The pair loops of FIND COMPATIBLE CHARTS over a chart file decoded once into memory: every
// primary chart that passes its filter is compared with its secondaries, and each pair whose
// indexes reach the minimums is reported with its four indexes and its three strongest aspects.
// The primaries are spread over worker threads; the report comes out in exactly the order a
// single thread produces.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "compare/communication_indexes.hpp"
#include "database/chart_record.hpp"

namespace celestra::compare {

struct CompatibilityCriteria {
  std::string oppositeSexOnly = "N";  // "Y": only pairs whose sex fields differ
  std::int32_t maleOldestYear = 0;    // 0 = no limit
  std::int32_t maleYoungestYear = 0;
  std::int32_t femaleOldestYear = 0;  // for every chart whose sex field is not "M"
  std::int32_t femaleYoungestYear = 0;
  std::int32_t minHarmonious = 0;
  std::int32_t minTotal = 0;
  float minCompatibility = 0;
};

// ALL: every used record is a primary, compared with every other one. Otherwise the selected
// records are the primaries, compared among themselves (J) or with the whole file (DB).
enum class Pairing { kAll, kAmongSelected, kAgainstDatabase };

struct SearchSelection {
  Pairing pairing = Pairing::kAll;
  std::vector<std::int32_t> records;  // in the order typed; repeats stay
  // This run takes the shard-th of `shards` consecutive, nearly equal parts of the primaries
  // (every record for ALL, the selected ones otherwise); the secondaries stay the same. The
  // reports of shards 1..shards, one after the other, are the report of the whole search.
  std::int32_t shard = 1;
  std::int32_t shards = 1;
};

// The harmonious index a pair is reported and tested with is at most this.
inline constexpr float kHarmoniousCap = 32000;

// One record of the chart file as the search reads it.
struct SearchRecord {
  bool empty = true;           // the birth date is blank
  std::string firstNameField;  // as stored, full width
  std::string lastNameField;
  std::string sexField;
  std::string birthDateField;
  std::int32_t birthYear = 0;
  std::string firstName;  // as a loaded chart holds them: cut at the first double space
  std::string lastName;
  std::string dateText;  // cut at the first space
  ComparisonChart points;
};

SearchRecord DecodeSearchRecord(const database::ChartRecord& record);
// The value of up to five characters after the second "." of a birth-date field.
std::int32_t BirthYearOfField(std::string_view birthDateField);
// The birth-year limits of the record's sex group ("M" males, everything else females).
bool PassesYearLimits(const SearchRecord& record, const CompatibilityCriteria& criteria);

// A pair that reached the minimums.
struct SearchMatch {
  std::int32_t primary = 0;
  std::int32_t secondary = 0;
  int number = 0;                // the primary's match counter, from 1
  std::int64_t pairIndex = 0;    // the comparison's place among the primary's comparisons
  CommunicationIndexes indexes;  // the harmonious index capped
  StrongestAspects strongest;
  std::string entry;  // the report text, CR LF line ends
  std::string echo;   // what the screen shows of it while the report goes to a file
};

// The report entry: the primary's name line before its first match, the match line, the four
// indexes and the three strongest aspects.
std::string ReportEntryText(const SearchRecord& primary, const SearchRecord& secondary,
                            const SearchMatch& match);
// The screen's short form of an entry written to a file.
std::string ScreenEchoText(const SearchRecord& primary, const SearchRecord& secondary,
                           const SearchMatch& match);

// Where the search stands, for the progress lines.
struct SearchProgress {
  std::int32_t primary = 0;
  std::int32_t secondary = 0;
};

// Receives the matches in report order, on the thread that runs the search.
class SearchListener {
 public:
  virtual ~SearchListener() = default;
  virtual void Match(const SearchMatch& match) = 0;
  // The keyboard check: true ends the search. Called before the first comparison (ALL) or after
  // it (DB), whether a match has come or not, then every few milliseconds while the search
  // runs, and after every match when the listener waits for a key after each one; never for J.
  virtual bool Stop(const SearchProgress& progress) = 0;
  // Whether Match waits for a key (the report on the screen): the keyboard is then looked at
  // right after, before the next pair, as a pair-by-pair run does.
  virtual bool WaitsAfterEachMatch() const { return false; }
  // How long the search may run between two keyboard checks (it also refreshes the screen).
  virtual std::chrono::milliseconds CheckInterval() const { return std::chrono::milliseconds(5); }
};

// Thrown (as the failure of a record read) when the loops reach a selected record number
// below 1, after every match before it has been reported.
inline constexpr int kBadRecordNumber = 63;

// Runs the pair loops over records[1..N] (records[0] unused). `threads` 0 uses one worker for
// each processor the process may run on, the calling thread reporting and looking at the
// keyboard; 1 runs on the calling thread alone.
void RunCompatibilitySearch(const std::vector<SearchRecord>& records,
                            const SearchSelection& selection, const CompatibilityCriteria& criteria,
                            const ComparisonSwitches& switches, SearchListener& listener,
                            int threads = 0);

// The whole report as the file target holds it, from a search on `threads` threads.
// `progress`, when given, is told every few milliseconds where the report has got to.
std::string SearchReportText(const std::vector<SearchRecord>& records,
                             const SearchSelection& selection,
                             const CompatibilityCriteria& criteria,
                             const ComparisonSwitches& switches, int threads = 0,
                             const std::function<void(const SearchProgress&)>& progress = {});

}  // namespace celestra::compare
