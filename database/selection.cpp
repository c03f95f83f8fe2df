/*
 * Turns the user's answers into a record number and, in SelectSavedChart, into a record read from
 * the chart file. A round opens the names index, asks whether to list it, and passes the open file
 * number to BrowseIndex or SelectByName, which read on from its current position;
 * SelectRecordNumber closes it when they return. SelectSavedChart repeats such rounds until a
 * record can be read or the user gives up. A missing index leaves as IndexMissing, either before
 * the first question or when a retry by name reopens the file.
 */
#include "database/selection.hpp"

#include "base/failure.hpp"
#include "database/names_index.hpp"
#include "shell/format.hpp"
#include "shell/steps.hpp"

namespace celestra::database {

void SelectionBanner(shell::Console& console, int chartSlot) {
  if (chartSlot == 0) {
    console.PrintAt(25, 1, "CHART SELECTED = CHART TO COMPARE OTHERS TO (CHART #1)");
  } else {
    // Slots count from 0 and the charts on screen from 1, so slot 1 is shown as CHART#2.
    console.PrintAt(25, 1,
                    "CHART SELECTED = CHART TO COMPARE TO FIRST CHART (CHART#" +
                        shell::FormatUsing("#", chartSlot + 1) + ")");
  }
}

bool IndexPager::NextPage() {
  while (!files_.AtEnd(indexFile_)) {
    console_.PrintLine(files_.ReadLine(indexFile_, steps::kSelectIndexRead));
    if (++lineCount_ == pageLimit_) {
      pageLimit_ += kIndexPageLines;
      return true;
    }
  }
  return false;
}

Selection BrowseIndex(shell::Console& console, platform::Files& files, int indexFile,
                      SelectionMode mode, int chartSlot) {
  IndexPager pager(console, files, indexFile);
  for (;;) {
    const bool atEnd = !pager.NextPage();
    if (mode == SelectionMode::kReview) SelectionBanner(console, chartSlot);
    if (!atEnd) console.PrintAt(23, 60, "Enter M for More");
    console.Locate(23, 1);
    const char* prompt = mode == SelectionMode::kDelete   ? "Record number to delete "
                         : mode == SelectionMode::kReview ? "Record number to review "
                                                          : "Chart # for which to run transits ";
    const std::string answer = console.PromptLine(prompt);
    if (answer == "M" || answer == "m") {
      console.screen().Clear();
      continue;
    }
    const std::int32_t record = shell::RoundHalfEven(shell::LeadingNumber(answer));
    // Only 0 counts as giving up. A negative number or one beyond the file is still returned as
    // chosen; SelectSavedChart refuses it when the chart file yields no record.
    return {record != 0, record};
  }
}

Selection SelectByName(chart::ChartSession& session, int indexFile, bool clearFirst, int step) {
  auto& console = session.console();
  auto& files = console.pc().files();
  auto& birth = session.chart.birth;
  for (;;) {
    if (clearFirst) console.screen().Clear();
    clearFirst = true;
    console.Locate(1, 1);
    console.ShowCursor(true);
    birth.FirstName = console.PromptLine("FIRST NAME ");
    // X leaves from this prompt only; typed as a last name it is looked up like any other.
    if (birth.FirstName == "X" || birth.FirstName == "x") return {};
    birth.LastName = console.PromptLine("LAST NAME ");
    console.NewLine();
    shell::UpperCaseInPlace(birth.FirstName, birth.LastName, birth.Sex, birth.Remarks);
    if (auto record = FindRecordByName(files, indexFile, birth.FirstName, birth.LastName, step))
      return {true, *record};
    console.FlushKeys();
    console.NewLine();
    console.Print("No such name on file!  Try again?  Y/N  ");
    const int again = console.AskYesNo();
    console.NewLine();
    if (again != 1) return {};
    // Reopening puts the reading position back at the start, so the next lookup sees the whole
    // index. The same file number is used again because SelectRecordNumber closes it after the
    // return.
    files.Close(indexFile, step);
    OpenIndexForSelection(files, indexFile, step);
  }
}

void ShowPointerFileNotFound(shell::Console& console) {
  console.screen().Clear();
  console.Locate(10, 1);
  console.PrintLine("Pointer file not found!");
  console.PrintLine("If CHART.ZOD file exists, must recreate pointer file with ");
  console.PrintLine("utility in File Utilities Menu.");
  console.NewLine();
  console.WaitKey();
}

void OpenIndexForSelection(platform::Files& files, int number, int step) {
  try {
    files.Open(number, kIndexFileName, platform::FileMode::kInput, step);
  } catch (const Failure& failure) {
    // Only a missing file becomes IndexMissing; other failures go on unchanged, with their code
    // and step.
    if (failure.code == platform::errors::kFileNotFound) throw IndexMissing{};
    throw;
  }
}

Selection SelectRecordNumber(chart::ChartSession& session, SelectionMode mode) {
  auto& console = session.console();
  auto& files = console.pc().files();
  const int index = files.FreeNumber();
  // Opened before the screen is cleared, so that a missing index ends the round before anything is
  // asked.
  OpenIndexForSelection(files, index, steps::kSelectIndexOpen);
  console.screen().Clear();
  console.FlushKeys();
  console.Locate(1, 1);
  console.ShowCursor(true);
  console.Print(mode == SelectionMode::kDelete ? "Review names on file?  Y/N "
                                               : "Review names on file?  Y/N  ");
  const int browse = console.AskYesNo();
  console.NewLine();
  Selection selection;
  if (browse == 1) {
    selection = BrowseIndex(console, files, index, mode, session.chart.ChartSlot);
  } else if (mode == SelectionMode::kReview) {
    // Cleared here, ahead of the banner, because a clear inside SelectByName would wipe the banner
    // out.
    console.screen().Clear();
    SelectionBanner(console, session.chart.ChartSlot);
    selection = SelectByName(session, index, false, steps::kSelectIndexRead);
  } else {
    selection = SelectByName(session, index, true, steps::kSelectIndexRead);
  }
  files.Close(index, steps::kSelectIndexRead);
  return selection;
}

std::optional<ChartRecord> SelectSavedChart(chart::ChartSession& session, ChartFile& chartFile,
                                            SelectionMode mode, std::int32_t& record) {
  auto& console = session.console();
  for (;;) {
    const Selection selection = SelectRecordNumber(session, mode);
    if (!selection.chosen) return std::nullopt;
    // Set before the record is checked, so a refused number stays here if the user then gives up;
    // it is meaningful only when a record is returned.
    record = selection.record;
    if (auto saved = chartFile.ReadSavedChart(selection.record, steps::kChartFileRead))
      return saved;
    // A number that names no saved chart would show garbage or zeros as if it had been saved.
    ShowBadRecordNumber(console);
  }
}

void ShowBadRecordNumber(shell::Console& console) {
  console.PrintLine("BAD RECORD NUMBER - REENTER CHOICE OR 0 TO EXIT");
  console.NewLine();
  console.FlushKeys();
  console.PressAnyKey(shell::kContinueSuffix);
}

}  // namespace celestra::database
