#pragma once
// Changes of the chart file and the names index made as one step. A change (the records to
// write and the finished new copy of the index) is first written to a journal and made durable;
// then the records are written, the old index is deleted and the new copy renamed in its place,
// and the journal is deleted. A crash or a failure at any moment leaves either the old state or
// a journal from which RecoverDatabase completes the change, so both files always agree.
#include <cstdint>
#include <string>
#include <vector>

#include "database/chart_file.hpp"
#include "database/database_files.hpp"
#include "platform/files.hpp"
#include "shell/failure_handler.hpp"

namespace celestra::database {

// The most records one change may write: as many as the batch commands read of a chart file.
inline constexpr std::int64_t kMaxChangeRecords = kChartFileReadLimit / kRecordLength;
// The longest journal of a change: its two first lines, every record with the line of its
// number, and the end line. Anything longer is not one of ours.
inline constexpr long kJournalLimit = 64 + kMaxChangeRecords * (kRecordLength + 21);

struct RecordWrite {
  std::int32_t number = 0;
  ChartRecord record;
};

struct DatabaseChange {
  // The closed, complete file that becomes POINTER.ZOD; empty when the index stays.
  std::string newIndex;
  std::vector<RecordWrite> records;
};

// The journal's text, and the change read back from it (false for a journal that is not
// complete or not one of ours).
std::string JournalText(const DatabaseChange& change);
bool ParseJournal(const std::string& text, DatabaseChange& change);

// A journal written a record at a time, for a change too large to hold in memory: JOURNAL.TMP
// is written in large pieces as records are added, and Commit completes it and makes the
// change. When anything fails before Commit has renamed it to JOURNAL.ZOD nothing has been
// changed, and the caller removes JOURNAL.TMP (the next recovery does otherwise).
class JournalWriter {
 public:
  // Starts the journal of a change whose new index is the closed, complete file `newIndex`
  // (empty when the index stays).
  JournalWriter(platform::Files& files, const std::string& newIndex, int step);
  JournalWriter(const JournalWriter&) = delete;
  JournalWriter& operator=(const JournalWriter&) = delete;

  // Adds the write of a record; more than kMaxChangeRecords fail with "disk full".
  void Add(std::int32_t number, const ChartRecord& record, int step);
  std::int64_t records() const { return records_; }
  // Completes the journal, makes it durable and appear at once as JOURNAL.ZOD, then makes the
  // change as CommitChange does.
  void Commit(shell::FailureFlags& flags, ChartFile* chartFile, int step);

 private:
  void Flush(int step);
  platform::Files& files_;
  int number_;
  std::string buffer_;
  std::int64_t records_ = 0;
};

// Makes the change. `chartFile` is the open chart file when records are written. While the new
// index is renamed into place the save-in-progress flag is set, so that an interrupted rename is
// completed by the next review or delete as well.
void CommitChange(platform::Files& files, shell::FailureFlags& flags, const DatabaseChange& change,
                  ChartFile* chartFile, int step);

// A journal that cannot be applied (damaged, or naming records the chart file cannot take).
// Nothing has been changed; `problem` says what is wrong with it.
struct JournalUnusable {
  std::string problem;
  std::string Message() const { return "JOURNAL.ZOD cannot be applied: " + problem; }
};

// What a journal's change would do wrong to a chart file of `recordCount` records; empty when
// it can be applied.
std::string JournalProblem(const DatabaseChange& change, std::int32_t recordCount);

// Completes a change that was cut short: a pending rename of TEMP1.ZOD (the save-in-progress
// flag) and a journal left behind; then removes the working files a change cut short left.
// Runs under the exclusive database lock before a database operation opens any file; returns
// true when a change was completed. Throws JournalUnusable for a journal it cannot apply.
bool RecoverDatabase(platform::Files& files, shell::FailureFlags& flags, int step);

// Whether a reader must wait for RecoverDatabase: a change is pending.
bool RecoveryNeeded(const platform::Files& files, const shell::FailureFlags& flags);

// Sets JOURNAL.ZOD aside under `copyName` when it cannot be applied; returns false (and changes
// nothing) when there is no journal or it can be applied.
bool DiscardUnusableJournal(platform::Files& files, const std::string& copyName, int step);

}  // namespace celestra::database
