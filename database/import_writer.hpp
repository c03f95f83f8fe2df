#pragma once
// Charts saved in bulk as one change of the database: under the exclusive lock, each chart is
// added to the journal and its line to the new copy of the names index as it comes, in large
// pieces, so that memory stays small whatever the number of charts; Commit then makes the whole
// change at once. Until Commit nothing is changed, and an interruption at any moment leaves
// every chart saved or none once the next use of the database has completed the journal.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "database/chart_file.hpp"
#include "database/chart_record.hpp"
#include "database/commit.hpp"
#include "database/database_lock.hpp"
#include "platform/files.hpp"
#include "shell/failure_handler.hpp"

namespace celestra::database {

// A chart ready to be saved: its record and the names for its index line.
struct ImportedChart {
  int line = 0;
  ChartRecord record;
  std::string firstName;  // CP437, upper case, whole (the record holds the cut names)
  std::string lastName;
};

// The database cannot take the charts (an index without a chart file, a chart file without an
// index, no room for the records); nothing was changed.
struct ImportRefused {
  std::string reason;
};
// A file operation failed after the change was journaled and the journal could not be applied
// at once either: the next use of the database completes it.
struct ImportPending {
  int code = 0;
};

// The most records an import leaves in the chart file: as many as a batch command reads.
inline constexpr std::int64_t kMaxImportedRecords = kMaxChangeRecords;

class ImportWriter {
 public:
  // Holds the database for the change and starts it: the new records follow the last used one,
  // and the new index starts with the old lines of the records before them (a later line names
  // no saved chart, as in a save). Throws ImportRefused, LockWaitAbandoned, JournalUnusable or
  // Failure (nothing changed).
  ImportWriter(platform::Files& files, shell::FailureFlags& flags);
  ~ImportWriter();
  ImportWriter(const ImportWriter&) = delete;
  ImportWriter& operator=(const ImportWriter&) = delete;

  // Adds a chart as the next record. Throws ImportRefused when the chart file has no room for
  // it or the names index would be longer than the program reads, Failure when a file
  // operation fails (nothing changed).
  void Add(const ImportedChart& chart);
  std::int64_t added() const { return added_; }
  // The record number of the first chart.
  std::int32_t first() const { return first_; }

  // Makes the change. A file operation that fails once the change is journaled is followed by
  // the journal's recovery at once; when that fails too, ImportPending is thrown. Throws
  // Failure for one that failed before (nothing changed).
  void Commit();
  // Leaves without a change: the working copies are removed.
  void Abandon();

 private:
  void OpenChartFile();
  void WriteIndex(const std::string& text, bool force);
  // Called from a catch block of a failure before the change was journaled.
  void RemoveWorkingFiles();

  platform::Files& files_;
  shell::FailureFlags& flags_;
  ChangeHold hold_;
  std::unique_ptr<ChartFile> chartFile_;
  std::int32_t count_ = 0;  // records in the chart file before the import
  std::int32_t first_ = 0;
  std::int64_t added_ = 0;
  int index_ = 0;  // the file number of TEMP1.ZOD
  std::string indexBuffer_;
  std::uint64_t indexBytes_ = 0;  // of the new index, written or buffered
  bool journalStarted_ = false;
  std::unique_ptr<JournalWriter> journal_;
  bool done_ = false;
};

// Saves the charts (in memory already) as one change, with an ImportWriter; returns the record
// number of the first. Throws as ImportWriter does.
std::int32_t SaveImportedCharts(platform::Files& files, shell::FailureFlags& flags,
                                const std::vector<ImportedChart>& charts);

}  // namespace celestra::database
