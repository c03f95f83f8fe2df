#include "database/commit.hpp"

#include "database/names_index.hpp"
#include "engine/failure.hpp"
#include "shell/format.hpp"

namespace celestra::database {
namespace {
constexpr const char* kMagic = "CELESTRA JOURNAL 1\r\n";
constexpr const char* kEnd = "END\r\n";

// Replaces POINTER.ZOD by the finished copy `from`. The journal is still there: when the
// rename fails, the recovery completes it under the lock, so no pending rename is left to the
// failure handler, which would make it outside the lock.
void InstallIndex(platform::Files& files, shell::FailureFlags& flags, const std::string& from,
                  int step) {
  if (files.Exists(kIndexFileName)) files.Delete(kIndexFileName, step);
  flags.saveInProgress = true;
  try {
    files.Rename(from, kIndexFileName, step);
  } catch (...) {
    flags.saveInProgress = false;
    throw;
  }
  flags.saveInProgress = false;
}

// Writes the records in order, each run of consecutive numbers at once.
void WriteRecords(ChartFile& chartFile, const std::vector<RecordWrite>& writes, int step) {
  std::size_t start = 0;
  while (start < writes.size()) {
    std::size_t end = start + 1;
    while (end < writes.size() && writes[end].number == writes[end - 1].number + 1) ++end;
    if (end - start == 1) {
      chartFile.Write(writes[start].number, writes[start].record, step);
    } else {
      std::vector<ChartRecord> run;
      run.reserve(end - start);
      for (std::size_t k = start; k < end; ++k) run.push_back(writes[k].record);
      chartFile.WriteRun(writes[start].number, run, step);
    }
    start = end;
  }
}

bool ReadLineAt(const std::string& text, std::size_t& pos, std::string& line) {
  const std::size_t end = text.find("\r\n", pos);
  if (end == std::string::npos) return false;
  line = text.substr(pos, end - pos);
  pos = end + 2;
  return true;
}
}  // namespace

std::string JournalText(const DatabaseChange& change) {
  std::string text = kMagic;
  text += "INDEX " + change.newIndex + "\r\n";
  for (const auto& write : change.records)
    text += "RECORD " + std::to_string(write.number) + "\r\n" + write.record.bytes() + "\r\n";
  return text + kEnd;
}

bool ParseJournal(const std::string& text, DatabaseChange& change) {
  change = DatabaseChange{};
  std::size_t pos = 0;
  std::string line;
  if (!ReadLineAt(text, pos, line) || line + "\r\n" != kMagic) return false;
  if (!ReadLineAt(text, pos, line) || line.rfind("INDEX ", 0) != 0) return false;
  change.newIndex = line.substr(6);
  if (change.newIndex != "" && change.newIndex != kIndexTempName &&
      change.newIndex != kSortOutputName)
    return false;
  for (;;) {
    if (!ReadLineAt(text, pos, line)) return false;
    if (line + "\r\n" == kEnd) return pos == text.size();
    if (line.rfind("RECORD ", 0) != 0) return false;
    double number = 0;
    if (!shell::ParseNumber(line.substr(7), number) || number < 1 || number > INT32_MAX)
      return false;
    if (text.size() - pos < kRecordLength + 2 || text.compare(pos + kRecordLength, 2, "\r\n") != 0)
      return false;
    change.records.push_back(
        {static_cast<std::int32_t>(number), ChartRecord(text.substr(pos, kRecordLength))});
    pos += kRecordLength + 2;
  }
}

void CommitChange(platform::Files& files, shell::FailureFlags& flags, const DatabaseChange& change,
                  ChartFile* chartFile, int step) {
  const int journal = files.FreeNumber();
  files.Open(journal, kJournalTempName, platform::FileMode::kOutput, step);
  files.Write(journal, JournalText(change), step);
  files.Close(journal, step);
  // The rename makes the complete journal appear at once, and durably.
  files.Rename(kJournalTempName, kJournalName, step);
  // A sort or a rebuild changes only the index and has no chart file open.
  if (!change.records.empty()) WriteRecords(*chartFile, change.records, step);
  if (!change.newIndex.empty()) InstallIndex(files, flags, change.newIndex, step);
  files.Delete(kJournalName, step);
}

std::string JournalProblem(const DatabaseChange& change, std::int32_t recordCount) {
  // Records are written in order, and a record just past the end is appended.
  std::int64_t count = recordCount;
  for (const auto& write : change.records) {
    if (write.number > count + 1)
      return "record " + std::to_string(write.number) + " is past the end of CHART.ZOD (" +
             std::to_string(recordCount) + " records)";
    if (write.number == count + 1) ++count;
  }
  return "";
}

namespace {

// Reads the journal and checks that it can be applied; throws JournalUnusable when not.
DatabaseChange ReadJournal(platform::Files& files, int step) {
  DatabaseChange change;
  const int number = files.FreeNumber();
  try {
    files.OpenInput(number, kJournalName, step, kJournalLimit);
  } catch (const Failure& failure) {
    if (failure.code != platform::errors::kPathFileAccess) throw;
    throw JournalUnusable{"it is not a regular file or is longer than any journal of this program"};
  }
  const std::string text = files.ReadAll(number, step);
  files.Close(number, step);
  if (!ParseJournal(text, change))
    throw JournalUnusable{"it is damaged or not a journal of this program"};
  std::int32_t count = 0;
  if (files.Exists(kChartFileName)) {
    ChartFile chart(files, files.FreeNumber());
    chart.Open(step);
    count = chart.RecordCount(step);
    chart.Close(step);
  }
  std::string problem = JournalProblem(change, count);
  if (!problem.empty()) throw JournalUnusable{problem};
  return change;
}

// Working files of a change that never reached its journal, or whose journal is done.
void RemoveLeftovers(platform::Files& files, int step) {
  const bool index = files.Exists(kIndexFileName);
  for (const char* name : {kJournalTempName, kWriteTestName, kIndexTempName, kSortOutputName}) {
    // Without POINTER.ZOD, a copy of the index may be the only one left: it stays.
    const bool indexCopy = name == kIndexTempName || name == kSortOutputName;
    if (files.Exists(name) && (index || !indexCopy)) files.Delete(name, step);
  }
}

}  // namespace

bool RecoverDatabase(platform::Files& files, shell::FailureFlags& flags, int step) {
  bool completed = false;
  if (flags.saveInProgress) {
    files.CloseAll();
    if (files.Exists(kIndexTempName) && !files.Exists(kIndexFileName)) {
      files.Rename(kIndexTempName, kIndexFileName, step);
      completed = true;
    }
    flags.saveInProgress = false;
  }
  if (files.Exists(kJournalName)) {
    const DatabaseChange change = ReadJournal(files, step);
    if (!change.records.empty()) {
      ChartFile chart(files, files.FreeNumber());
      chart.Open(step);
      WriteRecords(chart, change.records, step);
      chart.Close(step);
    }
    if (!change.newIndex.empty() && files.Exists(change.newIndex))
      InstallIndex(files, flags, change.newIndex, step);
    files.Delete(kJournalName, step);
    completed = true;
  }
  RemoveLeftovers(files, step);
  return completed;
}

bool RecoveryNeeded(const platform::Files& files, const shell::FailureFlags& flags) {
  return flags.saveInProgress || files.Exists(kJournalName);
}

bool DiscardUnusableJournal(platform::Files& files, const std::string& copyName, int step) {
  if (!files.Exists(kJournalName)) return false;
  try {
    ReadJournal(files, step);
    return false;
  } catch (const JournalUnusable&) {
    files.Rename(kJournalName, copyName, step);
    return true;
  }
}

}  // namespace celestra::database
