#include "database/save_chart.hpp"

#include <cstdint>

#include "base/failure.hpp"
#include "database/chart_file.hpp"
#include "database/commit.hpp"
#include "database/database_lock.hpp"
#include "database/names_index.hpp"
#include "shell/steps.hpp"

namespace celestra::database {
namespace {

constexpr int kRemarksWidth = 20;

// The save ends without writing anything: the copy of the index is dropped (POINTER.ZOD was
// never touched).
void DropIndexCopy(platform::Files& files) {
  files.CloseAll();
  try {
    if (files.Exists(kIndexTempName)) files.Delete(kIndexTempName, steps::kSaveClose);
  } catch (const Failure&) {
    // A stale copy does no harm: it is rewritten by the next save.
  }
}

[[noreturn]] void ShowIndexMissing(shell::Console& console, platform::Files& files) {
  console.screen().Clear();
  console.PrintAt(10, 10, "File CHART.ZOD present, but POINTER.ZOD file missing!!");
  console.PrintAt(12, 10, "Recreate POINTER.ZOD file with utility in File Utilities Menu!!");
  console.NewLine();
  console.NewLine();
  console.NewLine();
  files.CloseAll();
  throw shell::EndProgram{};
}

bool IsExit(const std::string& answer) {
  return answer == "X" || answer == "x";
}

// The name dialogue; false when the user typed X.
bool AskNames(shell::Console& console, chart::BirthData& birth) {
  console.screen().Clear();
  console.PrintAt(25, 51, "X to exit without saving");
  console.Locate(3, 1);
  console.ShowCursor(true);
  for (;;) {
    birth.FirstName = console.PromptLine("FIRST NAME");
    if (IsExit(birth.FirstName)) return false;
    birth.LastName = console.PromptLine("LAST NAME");
    if (IsExit(birth.LastName)) return false;
    console.NewLine();
    birth.Sex = console.PromptLine("SEX  M/F");
    if (IsExit(birth.Sex)) return false;
    console.NewLine();
    birth.Remarks = console.PromptLine("REMARKS (20 characters, ENTER for none)");
    birth.Remarks.resize(kRemarksWidth, ' ');
    console.FlushKeys();
    console.NewLine();
    console.Print("All OK?  Y/N  ");
    const int ok = console.AskYesNo();
    console.NewLine();
    if (ok == 1) return true;
  }
}

// Checks, before the names are asked, that the disk takes a new file and that the chart file
// and the index belong together; stops the program when they do not and the user keeps them.
void CheckDatabase(chart::ChartSession& session) {
  auto& console = session.console();
  auto& files = console.pc().files();
  auto& handler = session.program.handler;
  ChangeHold hold(files, handler.flags(), steps::kIndexRecovery);

  // The disk must take a new file.
  int test = files.FreeNumber();
  files.Open(test, kWriteTestName, platform::FileMode::kOutput, steps::kSaveOpen);
  files.Close(test, steps::kSaveOpen);
  files.Delete(kWriteTestName, steps::kSaveOpen);

  bool indexMissing = false;
  const int index = files.FreeNumber();
  try {
    files.Open(index, kIndexFileName, platform::FileMode::kInput, steps::kSaveOpen);
    files.Close(index, steps::kSaveOpen);
  } catch (const Failure& failure) {
    if (shell::MatchFailureCase(failure.code, failure.step, handler.flags()) != 15) throw;
    handler.Handle(failure);  // no index yet: a new one is started
    indexMissing = true;
  }
  ChartFile chartFile(files, files.FreeNumber());
  chartFile.Open(steps::kChartFileOpen);
  const std::int32_t count = chartFile.RecordCount(steps::kChartFileRead);
  // A chart file that cannot take another record is reported before the names are asked.
  if (count > 0) chartFile.NextFreeRecord(steps::kChartFileRead);
  chartFile.Close(steps::kChartFileRead);
  if (count == 0 && !indexMissing) {
    console.FlushKeys();
    console.screen().Clear();
    console.PrintAt(10, 10, "POINTER.ZOD file present, but no CHART.ZOD file!!");
    console.PrintAt(12, 10, "Kill existing pointer file and restart both files?  Y/N  ");
    console.ShowCursor(true);
    const int kill = console.AskYesNo();
    console.NewLine();
    if (kill != 1) {
      // The index stays as it was, and the program ends.
      files.CloseAll();
      throw shell::EndProgram{};
    }
  } else if (count > 0 && indexMissing) {
    ShowIndexMissing(console, files);
  }
}

// Writes the chart: the record number is chosen, the record written and the index rewritten
// under one exclusive hold, so that two savers never take one slot.
void WriteChart(chart::ChartSession& session) {
  auto& console = session.console();
  auto& files = console.pc().files();
  auto& handler = session.program.handler;
  auto& birth = session.chart.birth;
  ChangeHold hold(files, handler.flags(), steps::kIndexRecovery);

  ChartFile chartFile(files, files.FreeNumber());
  chartFile.Open(steps::kChartFileOpen);
  const std::int32_t count = chartFile.RecordCount(steps::kChartFileRead);
  const std::int32_t nextRecord = count == 0 ? 1 : chartFile.NextFreeRecord(steps::kChartFileRead);
  // The new copy of the index starts as a copy of the old one; POINTER.ZOD stays as it is until
  // the new copy is complete. Without a chart file the old index names nothing and is dropped.
  const int temp = files.FreeNumber();
  files.Open(temp, kIndexTempName, platform::FileMode::kOutput, steps::kSaveOpen);
  // Every reader refuses an index longer than it takes: one that would grow past that is full,
  // as a chart file with no free record number is.
  std::uint64_t written = 0;
  auto write = [&](const std::string& text) {
    written += text.size();
    if (written > static_cast<std::uint64_t>(platform::kDefaultInputLimit))
      throw Failure{platform::errors::kDiskFull, steps::kSaveWrite};
    files.Write(temp, text, steps::kSaveWrite);
  };
  if (count > 0) {
    const int index = files.FreeNumber();
    try {
      files.Open(index, kIndexFileName, platform::FileMode::kInput, steps::kSaveOpen);
    } catch (const Failure& failure) {
      if (failure.code != platform::errors::kFileNotFound) throw;
      // Lost while the names were asked: the same stop as before them.
      files.Close(temp, steps::kSaveOpen);
      DropIndexCopy(files);
      ShowIndexMissing(console, files);
    }
    IndexReader reader(files, index);
    while (auto entry = reader.Next(steps::kSaveOpen)) {
      // A line for the new record or a later one names no saved chart: that record is blank,
      // or was cut off the end of the file. Kept, it would give the new chart a second name.
      if (entry->recordNumber >= nextRecord) continue;
      write(IndexLine(*entry));
    }
    files.Close(index, steps::kSaveOpen);
  }
  const ChartRecord record =
      RecordFromChart(session.chart, session.settings(), steps::kSaveRecordFill);
  write(IndexLine({IndexSafeName(birth.LastName), IndexSafeName(birth.FirstName), nextRecord}));
  if (count > 0) {
    const std::string hidden = IndexTextFromEndMark(files, steps::kSaveOpen);
    if (!hidden.empty()) write(hidden);
  }
  files.Close(temp, steps::kSaveClose);
  CommitChange(files, handler.flags(), {kIndexTempName, {{nextRecord, record}}}, &chartFile,
               steps::kSaveWrite);
  chartFile.Close(steps::kSaveClose);
}

// The save from the write test on; returns normally when the user left or the chart is saved.
void SaveSteps(chart::ChartSession& session) {
  CheckDatabase(session);
  auto& birth = session.chart.birth;
  if (!AskNames(session.console(), birth)) return;
  shell::UpperCaseInPlace(birth.FirstName, birth.LastName, birth.Sex, birth.Remarks);
  WriteChart(session);
}

}  // namespace

void SaveChart(chart::ChartSession& session) {
  auto& console = session.console();
  if (session.program.FromSavedChartFlag == 1) {
    console.screen().Clear();
    console.PrintLine("You jumped here from saved chart review.  Cannot save chart.");
    console.WaitKey();
    throw LeaveCalculationRun{};
  }
  try {
    SaveSteps(session);
  } catch (const LockWaitAbandoned&) {
    console.pc().files().CloseAll();
    return;
  } catch (const Failure& failure) {
    console.pc().files().CloseAll();
    if (session.program.handler.Handle(failure) == shell::Resume::kOptionsMenu) return;
    throw shell::BackToMainMenu{};
  }
}

}  // namespace celestra::database
