#include "database/delete_record.hpp"

#include "base/failure.hpp"
#include "database/chart_file.hpp"
#include "database/commit.hpp"
#include "database/database_lock.hpp"
#include "database/names_index.hpp"
#include "database/selection.hpp"
#include "shell/steps.hpp"

namespace celestra::database {
namespace {

void OpenIndex(platform::Files& files, int number) {
  OpenIndexForSelection(files, number, steps::kDeleteIndexOpen);
}

// The names the moved record keeps: those of the index line of record L, or, when the index has
// no line for it, the record's own name fields as the rebuilt index would name it.
IndexEntry NamesOfRecord(platform::Files& files, const ChartRecord& last, std::int32_t lastRecord) {
  IndexEntry names{IndexNameOfField(RebuiltIndexName(last.Text(fields::kLastName))),
                   IndexNameOfField(RebuiltIndexName(last.Text(fields::kFirstName))), lastRecord};
  const int index = files.FreeNumber();
  OpenIndex(files, index);
  IndexReader reader(files, index, true);
  while (auto entry = reader.Next(steps::kDeleteIndexRead)) {
    if (entry->recordNumber == lastRecord) {
      names = *entry;
      break;
    }
  }
  files.Close(index, steps::kDeleteIndexRead);
  return names;
}

// The new index in TEMP1.ZOD: the line of r carries the moved chart's names, the line of L goes.
void WriteNewIndex(platform::Files& files, std::int32_t target, std::int32_t lastRecord,
                   IndexEntry moved) {
  const int index = files.FreeNumber();
  OpenIndex(files, index);
  const int temp = files.FreeNumber();
  files.Open(temp, kIndexTempName, platform::FileMode::kOutput, steps::kIndexRewrite);
  IndexReader reader(files, index, true);
  moved.recordNumber = target;
  while (auto entry = reader.Next(steps::kDeleteIndexRead)) {
    if (entry->recordNumber == target) {
      if (target != lastRecord) files.Write(temp, IndexLine(moved), steps::kIndexRewrite);
    } else if (entry->recordNumber != lastRecord) {
      files.Write(temp, IndexLine(*entry), steps::kIndexRewrite);
    }
  }
  files.Close(index, steps::kDeleteIndexRead);
  const std::string hidden = IndexTextFromEndMark(files, steps::kDeleteIndexRead);
  if (!hidden.empty()) files.Write(temp, hidden, steps::kIndexRewrite);
  files.Close(temp, steps::kIndexRewrite);
}

void BadRecordNumber(shell::Console& console) {
  console.PrintLine("BAD RECORD NUMBER - MUST REENTER CHOICE OR 0 TO EXIT");
  console.NewLine();
  console.PressAnyKey(shell::kContinueSuffix);
}

}  // namespace

DeleteOutcome DeleteRecords(chart::ChartSession& session) {
  auto& console = session.console();
  auto& files = console.pc().files();
  auto& flags = session.program.handler.flags();
  console.ScreenReset();
  session.chart.TransitStartMode = 0;
  try {
    // The chosen record must stay the one confirmed until the change is made: the whole
    // dialogue holds the database.
    ChangeHold hold(files, flags, steps::kIndexRecovery);
    ChartFile chartFile(files, files.FreeNumber());
    chartFile.Open(steps::kChartFileOpen);
    for (;;) {
      const Selection selection = SelectRecordNumber(session, SelectionMode::kDelete);
      if (!selection.chosen) break;
      const std::int32_t target = selection.record;
      const std::int32_t count = chartFile.RecordCount(steps::kChartFileRead);
      // Past the end the file reads as zero bytes, which the blank test would not catch.
      if (target < 1 || target > count) {
        BadRecordNumber(console);
        continue;
      }
      const ChartRecord doomed = chartFile.Read(target, steps::kChartFileRead);
      if (IsBlankHead(doomed)) {
        BadRecordNumber(console);
        continue;
      }
      console.screen().Clear();
      console.PrintAt(3, 1, "Record to delete is");
      console.PrintAt(5, 1, doomed.Text(fields::kHead));
      console.FlushKeys();
      console.Locate(7, 1);
      console.ShowCursor(true);
      console.Print("Are you sure you want to delete this record?  Y/N ");
      const int sure = console.AskYesNo();
      console.NewLine();
      if (sure != 1) break;

      const std::int32_t lastRecord = chartFile.LastHeadRecord(steps::kChartFileRead);
      const ChartRecord last = chartFile.Read(lastRecord, steps::kChartFileRead);
      WriteNewIndex(files, target, lastRecord, NamesOfRecord(files, last, lastRecord));
      DatabaseChange change{kIndexTempName, {}};
      if (target != lastRecord) change.records.push_back({target, last});
      change.records.push_back({lastRecord, ChartRecord()});
      CommitChange(files, flags, change, &chartFile, steps::kChartFileWrite);

      console.NewLine();
      console.PrintLine("Record deleted and replaced with last record on file.");
      console.FlushKeys();
      console.NewLine();
      console.Print("Delete another chart record?  Y/N ");
      if (console.AskYesNo() != 1) break;
    }
  } catch (const IndexMissing&) {
    ShowPointerFileNotFound(console);
    files.CloseAll();
    flags.saveInProgress = false;
    return DeleteOutcome::kMainMenu;
  } catch (const Failure&) {
    // Reported by the failure handler on the way back to the main menu.
    files.CloseAll();
    flags.saveInProgress = false;
    throw;
  }
  files.CloseAll();
  flags.saveInProgress = false;
  return DeleteOutcome::kUtilitiesMenu;
}

}  // namespace celestra::database
