#include "database/commit.hpp"

#include <algorithm>
#include <functional>
#include <memory>

#include "base/failure.hpp"
#include "database/names_index.hpp"
#include "shell/format.hpp"

namespace celestra::database {
namespace {
constexpr const char* kMagic = "CELESTRA JOURNAL 1\r\n";
constexpr const char* kEnd = "END\r\n";
// The journal is read and written in pieces of this size.
constexpr std::size_t kPieceBytes = 1u << 20;
// The most records written to the chart file at once.
constexpr std::size_t kRunRecords = kPieceBytes / kRecordLength;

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

std::string EntryText(std::int32_t number, const ChartRecord& record) {
  return "RECORD " + std::to_string(number) + "\r\n" + record.bytes() + "\r\n";
}

// Reads a journal's text piece by piece from `read` (which gives up to the bytes asked for,
// fewer only at the end): the index line, then one record write at a time, then the end line
// with nothing after it.
class JournalParser {
 public:
  enum class Entry { kRecord, kEnd, kBad };

  explicit JournalParser(std::function<std::string(std::size_t)> read) : read_(std::move(read)) {}

  bool Header(std::string& newIndex) {
    std::string line;
    if (!Line(line) || line + "\r\n" != kMagic) return false;
    if (!Line(line) || line.rfind("INDEX ", 0) != 0) return false;
    newIndex = line.substr(6);
    return newIndex.empty() || newIndex == kIndexTempName || newIndex == kSortOutputName;
  }

  Entry Next(RecordWrite& write) {
    std::string line;
    if (!Line(line)) return Entry::kBad;
    if (line + "\r\n" == kEnd) return Fill(1) ? Entry::kBad : Entry::kEnd;
    if (line.rfind("RECORD ", 0) != 0) return Entry::kBad;
    double number = 0;
    if (!shell::ParseNumber(line.substr(7), number) || number < 1 || number > INT32_MAX)
      return Entry::kBad;
    if (!Fill(kRecordLength + 2) || buffer_.compare(pos_ + kRecordLength, 2, "\r\n") != 0)
      return Entry::kBad;
    write.number = static_cast<std::int32_t>(number);
    write.record = ChartRecord(buffer_.substr(pos_, kRecordLength));
    pos_ += kRecordLength + 2;
    return Entry::kRecord;
  }

 private:
  // Whether `n` more bytes are at hand, reading on as needed.
  bool Fill(std::size_t n) {
    while (buffer_.size() - pos_ < n) {
      buffer_.erase(0, pos_);
      pos_ = 0;
      const std::string piece = read_(kPieceBytes);
      if (piece.empty()) return false;
      buffer_ += piece;
    }
    return true;
  }
  // A line of the journal's own (short) lines, without its CR LF.
  bool Line(std::string& line) {
    constexpr std::size_t kLongest = 32;
    for (std::size_t length = 0; length <= kLongest; ++length) {
      if (!Fill(length + 2)) return false;
      if (buffer_.compare(pos_ + length, 2, "\r\n") == 0) {
        line = buffer_.substr(pos_, length);
        pos_ += length + 2;
        return true;
      }
    }
    return false;
  }

  std::function<std::string(std::size_t)> read_;
  std::string buffer_;
  std::size_t pos_ = 0;
};

// Whether the record writes can be made, in order, to a chart file of `count` records: each
// record exists already or is appended just past the end.
class RecordNumberCheck {
 public:
  explicit RecordNumberCheck(std::int32_t recordCount)
      : initial_(recordCount), count_(recordCount) {}
  std::string Problem(std::int32_t number) {
    if (number > count_ + 1)
      return "record " + std::to_string(number) + " is past the end of CHART.ZOD (" +
             std::to_string(initial_) + " records)";
    if (number == count_ + 1) ++count_;
    return "";
  }

 private:
  std::int32_t initial_;
  std::int64_t count_;
};

// Collects record writes and writes each run of consecutive numbers at once, at most
// kRunRecords at a time.
class RunWriter {
 public:
  explicit RunWriter(ChartFile& chartFile) : chartFile_(chartFile) {}
  void Add(const RecordWrite& write, int step) {
    if (!run_.empty() && (write.number != first_ + static_cast<std::int64_t>(run_.size()) ||
                          run_.size() >= kRunRecords))
      Flush(step);
    if (run_.empty()) first_ = write.number;
    run_.push_back(write.record);
  }
  void Flush(int step) {
    if (run_.size() == 1) {
      chartFile_.Write(first_, run_[0], step);
    } else if (!run_.empty()) {
      chartFile_.WriteRun(first_, run_, step);
    }
    run_.clear();
  }

 private:
  ChartFile& chartFile_;
  std::int32_t first_ = 0;
  std::vector<ChartRecord> run_;
};

// Opens JOURNAL.ZOD under its limit; throws JournalUnusable for what no journal can be.
int OpenJournal(platform::Files& files, int step) {
  const int number = files.FreeNumber();
  try {
    files.OpenInput(number, kJournalName, step, kJournalLimit);
  } catch (const Failure& failure) {
    if (failure.code != platform::errors::kPathFileAccess) throw;
    throw JournalUnusable{"it is not a regular file or is longer than any journal of this program"};
  }
  return number;
}

JournalParser FileParser(platform::Files& files, int number, int step) {
  return JournalParser(
      [&files, number, step](std::size_t n) { return files.ReadBytes(number, n, step); });
}

std::int32_t ChartRecordCount(platform::Files& files, int step) {
  if (!files.Exists(kChartFileName)) return 0;
  ChartFile chart(files, files.FreeNumber());
  chart.Open(step);
  const std::int32_t count = chart.RecordCount(step);
  chart.Close(step);
  return count;
}

// Reads the whole journal and checks that it can be applied to the chart file as it is;
// throws JournalUnusable when not. Nothing is kept in memory.
void CheckJournal(platform::Files& files, int step) {
  const std::int32_t count = ChartRecordCount(files, step);
  const int number = OpenJournal(files, step);
  std::string problem;
  try {
    JournalParser parser = FileParser(files, number, step);
    std::string newIndex;
    bool complete = parser.Header(newIndex);
    RecordNumberCheck check(count);
    RecordWrite write;
    while (complete && problem.empty()) {
      const auto entry = parser.Next(write);
      if (entry == JournalParser::Entry::kBad) complete = false;
      if (entry != JournalParser::Entry::kRecord) break;
      problem = check.Problem(write.number);
    }
    if (!complete) problem = "it is damaged or not a journal of this program";
  } catch (const Failure& failure) {
    files.Close(number, step);
    // Only a journal longer than its limit stops the reading so.
    if (failure.code == platform::errors::kPathFileAccess)
      throw JournalUnusable{"it is longer than any journal of this program"};
    throw;
  }
  files.Close(number, step);
  if (!problem.empty()) throw JournalUnusable{problem};
}

// Makes the change of the complete journal JOURNAL.ZOD: its records are written to the chart
// file (`chartFile`, or the file opened here when it is null), its index put in place, and the
// journal deleted last. Making it again after an interruption gives the same files.
void ApplyJournal(platform::Files& files, shell::FailureFlags& flags, ChartFile* chartFile,
                  int step) {
  const int number = OpenJournal(files, step);
  std::unique_ptr<ChartFile> own;
  std::string newIndex;
  try {
    JournalParser parser = FileParser(files, number, step);
    if (!parser.Header(newIndex)) throw JournalUnusable{"it is damaged"};
    std::unique_ptr<RunWriter> writer;
    RecordWrite write;
    JournalParser::Entry entry;
    while ((entry = parser.Next(write)) == JournalParser::Entry::kRecord) {
      if (!writer) {
        if (chartFile == nullptr) {
          own = std::make_unique<ChartFile>(files, files.FreeNumber());
          own->Open(step);
          chartFile = own.get();
        }
        writer = std::make_unique<RunWriter>(*chartFile);
      }
      writer->Add(write, step);
    }
    if (entry == JournalParser::Entry::kBad) throw JournalUnusable{"it is damaged"};
    if (writer) writer->Flush(step);
  } catch (...) {
    // The failure is reported; the files are closed without their own errors.
    files.CloseAll();
    throw;
  }
  files.Close(number, step);
  if (own) own->Close(step);
  if (!newIndex.empty() && files.Exists(newIndex)) InstallIndex(files, flags, newIndex, step);
  files.Delete(kJournalName, step);
}

}  // namespace

std::string JournalText(const DatabaseChange& change) {
  std::string text = kMagic;
  text += "INDEX " + change.newIndex + "\r\n";
  for (const auto& write : change.records) text += EntryText(write.number, write.record);
  return text + kEnd;
}

bool ParseJournal(const std::string& text, DatabaseChange& change) {
  change = DatabaseChange{};
  std::size_t at = 0;
  JournalParser parser([&](std::size_t n) {
    const std::string piece = text.substr(std::min(at, text.size()), n);
    at += piece.size();
    return piece;
  });
  if (!parser.Header(change.newIndex)) return false;
  for (;;) {
    RecordWrite write;
    switch (parser.Next(write)) {
      case JournalParser::Entry::kRecord:
        change.records.push_back(write);
        break;
      case JournalParser::Entry::kEnd:
        return true;
      case JournalParser::Entry::kBad:
        return false;
    }
  }
}

JournalWriter::JournalWriter(platform::Files& files, const std::string& newIndex, int step)
    : files_(files), number_(files.FreeNumber()) {
  files_.Open(number_, kJournalTempName, platform::FileMode::kOutput, step);
  buffer_ = std::string(kMagic) + "INDEX " + newIndex + "\r\n";
}

void JournalWriter::Add(std::int32_t number, const ChartRecord& record, int step) {
  if (records_ >= kMaxChangeRecords) throw Failure{platform::errors::kDiskFull, step};
  buffer_ += EntryText(number, record);
  ++records_;
  if (buffer_.size() >= kPieceBytes) Flush(step);
}

void JournalWriter::Flush(int step) {
  if (buffer_.empty()) return;
  files_.Write(number_, buffer_, step);
  buffer_.clear();
}

void JournalWriter::Commit(shell::FailureFlags& flags, ChartFile* chartFile, int step) {
  buffer_ += kEnd;
  Flush(step);
  files_.Close(number_, step);
  // The rename makes the complete journal appear at once, and durably.
  files_.Rename(kJournalTempName, kJournalName, step);
  ApplyJournal(files_, flags, chartFile, step);
}

void CommitChange(platform::Files& files, shell::FailureFlags& flags, const DatabaseChange& change,
                  ChartFile* chartFile, int step) {
  JournalWriter journal(files, change.newIndex, step);
  for (const auto& write : change.records) journal.Add(write.number, write.record, step);
  journal.Commit(flags, chartFile, step);
}

std::string JournalProblem(const DatabaseChange& change, std::int32_t recordCount) {
  RecordNumberCheck check(recordCount);
  for (const auto& write : change.records) {
    std::string problem = check.Problem(write.number);
    if (!problem.empty()) return problem;
  }
  return "";
}

namespace {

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
    CheckJournal(files, step);
    ApplyJournal(files, flags, nullptr, step);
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
    CheckJournal(files, step);
    return false;
  } catch (const JournalUnusable&) {
    files.Rename(kJournalName, copyName, step);
    return true;
  }
}

}  // namespace celestra::database
