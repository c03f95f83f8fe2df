#include "database/import_writer.hpp"

#include "base/failure.hpp"
#include "database/names_index.hpp"
#include "shell/steps.hpp"

namespace celestra::database {
namespace {
// The new index is written in pieces of this size.
constexpr std::size_t kIndexPieceBytes = 1u << 20;
}  // namespace

ImportWriter::ImportWriter(platform::Files& files, shell::FailureFlags& flags)
    : files_(files), flags_(flags), hold_(files, flags, steps::kIndexRecovery) {
  const bool chartPresent = files_.Exists(kChartFileName);
  const bool indexPresent = files_.Exists(kIndexFileName);
  if (!chartPresent && indexPresent)
    throw ImportRefused{"POINTER.ZOD file present, but no CHART.ZOD file"};
  try {
    // A chart file that does not exist yet is made only when the change is.
    if (chartPresent) {
      OpenChartFile();
      count_ = chartFile_->RecordCount(steps::kChartFileRead);
    }
    if (count_ == 0 && indexPresent)
      throw ImportRefused{"POINTER.ZOD file present, but no chart in CHART.ZOD"};
    if (count_ > 0 && !indexPresent)
      throw ImportRefused{
          "CHART.ZOD present, but POINTER.ZOD file missing (the file utilities rebuild it)"};
    first_ = count_ == 0 ? 1 : chartFile_->NextFreeRecord(steps::kChartFileRead);

    const int number = files_.FreeNumber();
    files_.Open(number, kIndexTempName, platform::FileMode::kOutput, steps::kSaveOpen);
    index_ = number;
    if (count_ > 0) {
      const int old = files_.FreeNumber();
      files_.Open(old, kIndexFileName, platform::FileMode::kInput, steps::kSaveOpen);
      IndexReader reader(files_, old);
      while (auto entry = reader.Next(steps::kSaveOpen))
        if (entry->recordNumber < first_) WriteIndex(IndexLine(*entry), false);
      files_.Close(old, steps::kSaveOpen);
    }
    journalStarted_ = true;
    journal_ = std::make_unique<JournalWriter>(files_, kIndexTempName, steps::kSaveWrite);
  } catch (...) {
    RemoveWorkingFiles();
    throw;
  }
}

void ImportWriter::OpenChartFile() {
  chartFile_ = std::make_unique<ChartFile>(files_, files_.FreeNumber());
  chartFile_->Open(steps::kChartFileOpen);
}

ImportWriter::~ImportWriter() {
  if (!done_) Abandon();
}

void ImportWriter::WriteIndex(const std::string& text, bool force) {
  // Every reader refuses an index longer than this: a longer one would leave the database
  // unreadable.
  indexBytes_ += text.size();
  if (indexBytes_ > static_cast<std::uint64_t>(platform::kDefaultInputLimit))
    throw ImportRefused{"the names index POINTER.ZOD would be longer than " +
                        std::to_string(platform::kDefaultInputLimit) +
                        " bytes, more than the program reads"};
  indexBuffer_ += text;
  if (indexBuffer_.size() >= kIndexPieceBytes || (force && !indexBuffer_.empty())) {
    files_.Write(index_, indexBuffer_, steps::kSaveWrite);
    indexBuffer_.clear();
  }
}

void ImportWriter::Add(const ImportedChart& chart) {
  const std::int64_t number = static_cast<std::int64_t>(first_) + added_;
  if (number > kMaxImportedRecords || number > kMaxRecords)
    throw ImportRefused{
        "the chart file has no room for more than " +
        std::to_string(std::min<std::int64_t>(kMaxImportedRecords, kMaxRecords) - first_ + 1) +
        " more charts"};
  try {
    const auto record = static_cast<std::int32_t>(number);
    WriteIndex(IndexLine({IndexSafeName(chart.lastName), IndexSafeName(chart.firstName), record}),
               false);
    journal_->Add(record, chart.record, steps::kSaveWrite);
    ++added_;
  } catch (const Failure&) {
    RemoveWorkingFiles();
    throw;
  }
}

void ImportWriter::Commit() {
  try {
    // The lines a reader does not see stay after the new ones.
    if (count_ > 0) WriteIndex(IndexTextFromEndMark(files_, steps::kSaveOpen), true);
    WriteIndex("", true);
    files_.Close(index_, steps::kSaveClose);
    // Room for every new record is set aside first: once the change is journaled, making it
    // cannot run out of space.
    if (!chartFile_) OpenChartFile();
    chartFile_->Reserve(first_ - 1 + added_, steps::kSaveWrite);
    journal_->Commit(flags_, chartFile_.get(), steps::kSaveWrite);
  } catch (const Failure& failure) {
    done_ = true;
    files_.CloseAll();
    if (!files_.Exists(kJournalName)) {
      RemoveWorkingFiles();
      throw;
    }
    // The journal holds the whole change: it is completed now, still under the lock.
    try {
      RecoverDatabase(files_, flags_, steps::kIndexRecovery);
    } catch (const Failure&) {
      throw ImportPending{failure.code};
    } catch (const JournalUnusable&) {
      throw ImportPending{failure.code};
    }
  }
  done_ = true;
  // The records are on the disk already; closing the file has nothing left to write.
  files_.CloseAll();
}

void ImportWriter::Abandon() {
  done_ = true;
  files_.CloseAll();
  RemoveWorkingFiles();
}

void ImportWriter::RemoveWorkingFiles() {
  done_ = true;
  files_.CloseAll();
  // The change never reached its journal: nothing was changed; the working copies go.
  if (files_.Exists(kJournalName)) return;
  for (const char* name : {kIndexTempName, kJournalTempName}) {
    // Only the copies this import started: a TEMP1.ZOD found here may be the only index left.
    if (name == kIndexTempName ? index_ == 0 : !journalStarted_) continue;
    try {
      if (files_.Exists(name)) files_.Delete(name, steps::kSaveClose);
    } catch (const Failure&) {
      // Removed by the next change's recovery.
    }
  }
}

std::int32_t SaveImportedCharts(platform::Files& files, shell::FailureFlags& flags,
                                const std::vector<ImportedChart>& charts) {
  ImportWriter writer(files, flags);
  for (const auto& chart : charts) writer.Add(chart);
  writer.Commit();
  return writer.first();
}

}  // namespace celestra::database
