/*
 * Runs a menu loop that hands each choice to a chart-database job and redraws when the job
 * returns. Printing walks the names index and looks up each chart by its record number, while
 * sorting and rebuilding write a complete new index under another name and pass it to
 * CommitChange, so the live index is not written to here. The jobs share one table of open files
 * and the failure handler's flags, so every way out of a job has to leave files closed and flags
 * cleared. Holds on the database are local objects that last for the block that does the work.
 */
#include "database/file_utilities.hpp"

#include "base/failure.hpp"
#include "chart/tabular_report.hpp"
#include "database/chart_file.hpp"
#include "database/commit.hpp"
#include "database/database_lock.hpp"
#include "database/delete_record.hpp"
#include "database/names_index.hpp"
#include "platform/files.hpp"
#include "shell/custom_parameters.hpp"
#include "shell/format.hpp"
#include "shell/output.hpp"
#include "shell/steps.hpp"

namespace celestra::database {
namespace {

// Tested against the record number, not against a count of charts printed: record 50 pauses before
// its own lines wherever it stands in the index.
constexpr int kPaperBatch = 25;

// One whole attempt at the printout, in index order. It keeps no place between calls, so a retry
// starts again at the first index line, and on a failure it leaves its files for the caller to
// close.
void PrintBirthDataPass(chart::ChartSession& session) {
  auto& console = session.console();
  auto& files = console.pc().files();
  // Declared before the chart file, so it outlives it: the index and the records it points to are
  // read under one hold.
  ReadHold hold(files, session.program.handler.flags(), steps::kIndexRecovery);
  ChartFile chartFile(files, files.FreeNumber());
  chartFile.OpenExisting(steps::kChartFileOpen);
  const int index = files.FreeNumber();
  files.Open(index, kIndexFileName, platform::FileMode::kInput, steps::kNamesIndexOpen);
  // Read once, as the upper bound for every record number the index supplies.
  const std::int32_t count = chartFile.RecordCount(steps::kChartFileRead);
  shell::PrinterReadyWait(console, steps::kBirthDataPrint);
  const int printer = files.FreeNumber();
  files.Open(printer, shell::kPrinterTarget, platform::FileMode::kOutput, steps::kBirthDataPrint);
  IndexReader reader(files, index, true);
  while (auto entry = reader.Next(steps::kHardcopyIndexRead)) {
    const std::int32_t n = entry->recordNumber;
    // A line that names no saved chart would print a record of zeros or blanks.
    if (n < 1 || n > count) continue;
    const ChartRecord record = chartFile.Read(n, steps::kChartFileRead);
    if (IsBlankHead(record)) continue;
    // Comes after both skips, so an index line that prints nothing cannot cause a paper pause.
    if (n % kPaperBatch == 0)
      shell::PaperChangePause(console, session.settings(), steps::kBirthDataPrint);
    for (const std::string& line : BirthDataLines(record, n))
      files.Write(printer, line + "\r\n", steps::kBirthDataPrint);
  }
  files.Close(printer, steps::kBirthDataPrint);
  files.Close(index, steps::kHardcopyIndexRead);
  chartFile.Close(steps::kChartFileRead);
}

// Reads the whole index into memory, copies it unchanged to the backup, then writes the sorted
// lines to a third file. The live index is only opened for input, and closed again before
// CommitChange is given the replacement.
void Sorted(chart::ChartSession& session) {
  auto& files = session.console().pc().files();
  ChangeHold hold(files, session.program.handler.flags(), steps::kIndexRecovery);
  const int index = files.FreeNumber();
  files.Open(index, kIndexFileName, platform::FileMode::kInput, steps::kSortIndex);
  const std::string text = files.ReadAll(index, steps::kSortIndex);
  files.Close(index, steps::kSortIndex);
  const int backup = files.FreeNumber();
  files.Open(backup, kSortBackupName, platform::FileMode::kOutput, steps::kSortIndex);
  try {
    files.Write(backup, text, steps::kSortIndex);
    // The close is inside the try as well, so a failure that shows up only on closing also
    // discards the backup.
    files.Close(backup, steps::kSortIndex);
  } catch (const Failure&) {
    // A backup cut short (a full disk) is no backup: it goes, the index stays as it was.
    try {
      // Files are closed before the delete because the backup may still be open. The inner catch
      // swallows a second failure, so that the throw below passes on the first one, which tells
      // what really went wrong.
      files.CloseAll();
      files.Delete(kSortBackupName, steps::kSortIndex);
    } catch (const Failure&) {
    }
    throw;
  }
  const int sorted = files.FreeNumber();
  files.Open(sorted, kSortOutputName, platform::FileMode::kOutput, steps::kSortIndex);
  // The copy keeps every byte; the sorted index holds the lines before an end-of-file mark.
  for (const std::string& line :
       SortedIndexLines(SplitIndexText(platform::TextBeforeEndMark(text))))
    files.Write(sorted, line + "\r\n", steps::kSortIndex);
  files.Close(sorted, steps::kSortIndex);
  // An empty record list and no chart file: this change replaces the index alone.
  CommitChange(files, session.program.handler.flags(), {kSortOutputName, {}}, nullptr,
               steps::kSortIndex);
}

}  // namespace

// Joins the fields as the record returns them, with no trimming here; the caller adds the line
// ends.
std::vector<std::string> BirthDataLines(const ChartRecord& record, std::int32_t recordNumber) {
  using chart::FormatHeaderNumber;
  return {
      record.Text(fields::kFirstName) + " " + record.Text(fields::kLastName) + "   " +
          record.Text(fields::kSex) + "  " + "Record No:" + shell::SignedIntegerText(recordNumber) +
          " ",
      "DATE: " + record.Text(fields::kBirthDate) + "  " + "TIME: " +
          FormatHeaderNumber(record.Number(fields::kBirthTime)) + " " + record.Text(fields::kAmPm) +
          "  " + "TIME ZONE: " + FormatHeaderNumber(record.Number(fields::kTimeZone)) + "  " +
          "LONG: " + FormatHeaderNumber(record.Number(fields::kLongitude)) + "  " +
          "LAT: " + FormatHeaderNumber(record.Number(fields::kLatitude)),
      "  " + record.Text(fields::kRemarks),
  };
}

// Keeps empty lines but adds none after a final line end: "A\r\nB\n\nC" gives "A", "B", "" and
// "C", "A\r\n" gives just "A", and an empty text gives no lines.
std::vector<std::string> SplitIndexText(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
    // Takes CR LF as one line end; without this step the LF would be found next and add an empty
    // line.
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
  return lines;
}

void PrintBirthDataHardcopy(chart::ChartSession& session) {
  auto& console = session.console();
  auto& files = console.pc().files();
  auto& handler = session.program.handler;
  console.screen().Clear();
  console.PrintAt(2, 23, "PRINT HARDCOPY OF BIRTH DATA");
  console.PrintAt(3, 23, "----------------------------");
  console.ShowCursor(true);
  console.NewLine();
  console.NewLine();
  for (const char* line :
       {"This utility will print to your printer a hardcopy of the birth data that",
        "you entered for all charts on file.  If you ever need to recreate your",
        "chart file, you will find it handy to have all this information in one",
        "place.  Also, a hardcopy listing of your chart record numbers makes it",
        "unnecessary to page through your charts to find and enter the number of a",
        "particular chart when reviewing or selecting charts."})
    console.PrintLine(line);
  console.NewLine();
  console.NewLine();
  console.FlushKeys();
  console.Print("Do you wish to continue?  Y/N ");
  const int go = console.AskYesNo();
  console.NewLine();
  if (go != 1) return;

  // Must be cleared on every way out. The exits below do so themselves; when a lock wait is
  // abandoned, FileUtilitiesMenu does it.
  handler.flags().birthDataPrintoutRunning = true;
  for (;;) {
    try {
      PrintBirthDataPass(session);
      break;
    } catch (const Failure& failure) {
      // Closed before the handler is asked, since a retry opens the index, chart file and printer
      // afresh.
      files.CloseAll();
      const shell::Resume resume = handler.Handle(failure);
      if (resume == shell::Resume::kRetry) continue;
      // Ends the printout early but through the same closing message as a full one.
      if (resume == shell::Resume::kPrintoutClosing) break;
      handler.flags().birthDataPrintoutRunning = false;
      throw shell::BackToMainMenu{};
    }
  }
  handler.flags().birthDataPrintoutRunning = false;
  console.FlushKeys();
  console.NewLine();
  console.Print("Finished.  ");
  console.PressAnyKey(shell::kContinueSuffix);
  files.CloseAll();
}

// Handles its failures here and returns to the menu instead of passing them on. A missing file
// gets its own message; for others the handler reports, and its answer is not used, so nothing is
// retried.
void SortChartNames(chart::ChartSession& session) {
  auto& console = session.console();
  auto& files = console.pc().files();
  console.screen().Clear();
  console.Locate(1, 1);
  console.PrintLine("Sorting chart names...");
  files.CloseAll();
  try {
    Sorted(session);
  } catch (const Failure& failure) {
    files.CloseAll();
    if (failure.code == platform::errors::kFileNotFound) {
      console.Print("Files not found.  ");
      console.PressAnyKey(shell::kReturnSuffix);
      return;
    }
    // The old index is still in place (or is put back by the recovery); say why.
    session.program.handler.Handle(failure);
    console.Locate(20, 1);
    console.PressAnyKey(shell::kReturnSuffix);
    return;
  }
  console.Locate(15, 1);
  console.Print("Finished sorting.  ");
  console.PressAnyKey(shell::kContinueSuffix);
}

// Builds the index from the name fields of the records themselves, so it works with no index
// present. A failure is passed on after the files are closed, unlike in SortChartNames.
void RecreatePointerFile(chart::ChartSession& session) {
  auto& console = session.console();
  auto& files = console.pc().files();
  auto& flags = session.program.handler.flags();
  files.CloseAll();
  console.screen().Clear();
  console.PrintAt(1, 5, "This utility will recreate a list of chart names and record numbers");
  console.PrintAt(2, 5, "from the actual chart file itself.  Use this utility if you are");
  console.PrintAt(3, 5, "missing your list of names (the POINTER.ZOD file), or if you are");
  console.PrintAt(4, 5, "having trouble deleting charts.");
  console.FlushKeys();
  console.Locate(15, 5);
  console.ShowCursor(true);
  console.Print("Do you still wish to continue  Y/N ");
  if (console.AskYesNo() != 1) return;
  console.screen().Clear();
  try {
    // Taken only after the question is answered, so the database is not held while the Y/N prompt
    // waits.
    ChangeHold hold(files, flags, steps::kIndexRecovery);
    ChartFile chartFile(files, files.FreeNumber());
    std::int32_t count = 0;
    // A missing chart file is not created here: there is nothing to rebuild from.
    if (files.Exists(kChartFileName)) {
      chartFile.Open(steps::kChartFileOpen);
      count = chartFile.RecordCount(steps::kChartFileRead);
    }
    // Covers both a missing chart file, where count keeps its 0, and one that holds no records.
    // Returning here leaves any existing index untouched.
    if (count == 0) {
      console.PrintLine("Chart file not present.  Cannot recreate pointer file.");
      console.NewLine();
      console.PressAnyKey(shell::kReturnSuffix);
      files.CloseAll();
      return;
    }
    console.PrintLine("Recreating POINTER.ZOD file from CHART.ZOD file...");
    const int temp = files.FreeNumber();
    files.Open(temp, kIndexTempName, platform::FileMode::kOutput, steps::kRebuildIndex);
    // Lines come out in record order, not alphabetical. Each carries the record's true position:
    // if record 2 of 3 is empty, the lines are for 1 and 3.
    for (std::int32_t n = 1; n <= count; ++n) {
      const ChartRecord record = chartFile.Read(n, steps::kChartFileRead);
      if (IsEmptyRecord(record)) continue;
      files.Write(temp,
                  RebuiltIndexLine(RebuiltIndexName(record.Text(fields::kLastName)),
                                   RebuiltIndexName(record.Text(fields::kFirstName)), n),
                  steps::kRebuildIndex);
    }
    // Closed before the commit, so the new index is complete when it takes the old one's place.
    files.Close(temp, steps::kRebuildIndex);
    CommitChange(files, flags, {kIndexTempName, {}}, nullptr, steps::kRebuildIndex);
  } catch (const Failure&) {
    files.CloseAll();
    throw;
  }
  console.Locate(15, 1);
  console.Print("Finished.  ");
  console.PressAnyKey(shell::kReturnSuffix);
  files.CloseAll();
}

// Returns on item 5 or when deleting asks for the main menu. A BackToMainMenu thrown by the
// printout is not caught here and so ends this menu too.
void FileUtilitiesMenu(chart::ChartSession& session) {
  auto& console = session.console();
  static const char* const kItems[] = {"  PRINT HARDCOPY OF BIRTH DATA",
                                       "  DELETE RECORD FROM CHART FILE",
                                       "  SORT CHART NAMES INTO ALPHABETICAL ORDER",
                                       "  RECREATE MISSING POINTER FILE", "  RETURN TO MAIN MENU"};
  for (;;) {
    console.ScreenReset();
    int choice = 0;
    for (;;) {
      console.PrintAt(4, 27, "FILE UTILITIES MENU");
      console.PrintAt(5, 27, "-------------------");
      // Items stand on every second row: item 1 on row 7, item 5 on row 15.
      for (int k = 1; k <= 5; ++k)
        console.PrintAt(5 + 2 * k, 20, shell::PlainNumber(static_cast<float>(k)) + kItems[k - 1]);
      console.Locate(18, 28);
      console.ShowCursor(true);
      choice = shell::WholePart(shell::LeadingNumber(console.PromptLine("CHOICE ")));
      if (choice >= 1 && choice <= 5) break;
      console.PrintAt(24, 49, "NOT AN OPTION - REENTER CHOICE");
    }
    try {
      switch (choice) {
        case 1:
          PrintBirthDataHardcopy(session);
          break;
        case 2:
          // DeleteRecords gives this outcome when the names index is missing, after telling the
          // user.
          if (DeleteRecords(session) == DeleteOutcome::kMainMenu) return;
          break;
        case 3:
          SortChartNames(session);
          break;
        case 4:
          RecreatePointerFile(session);
          break;
        default:
          return;
      }
    } catch (const LockWaitAbandoned&) {
      // Esc while another instance held the chart file: back to this menu.
      session.console().pc().files().CloseAll();
      // The exception can leave PrintBirthDataHardcopy before it resets this flag, which would
      // otherwise stay set for later jobs.
      session.program.handler.flags().birthDataPrintoutRunning = false;
    }
  }
}

}  // namespace celestra::database
