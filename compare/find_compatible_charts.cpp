/*
 * Asks for everything a compatibility search needs, then runs it and writes each match to a file,
 * the printer or the screen. The questions come first: the selection, then the criteria, then the
 * output target. Only then is the report channel opened, the chart database decoded into memory
 * and the pair loops started, which hand their matches back through a listener. An X at a
 * selection or criteria question throws a private type that unwinds to the entry point, which
 * closes the files however the run ends. The Read functions at the end check typed answers and
 * tell the asking loop whether to ask again.
 */
#include "compare/find_compatible_charts.hpp"

#include "base/failure.hpp"
#include "compare/compatibility_search.hpp"
#include "database/chart_file.hpp"
#include "database/database_lock.hpp"
#include "database/selection.hpp"
#include "shell/format.hpp"
#include "shell/output.hpp"
#include "shell/steps.hpp"

namespace celestra::compare {
namespace {

// The prompts from here through kOutputPrompt are used twice, by DrawCriteriaScreen and by the
// question at the same row and column, so the asked text lands exactly on the drawn text.
const char* const kSelectPrompt = "Select charts for comparison (enter ALL or R to Review) ";
const char* const kPairingPrompt = "or against the entire database as refined below (DB) ";
const char* const kSexPrompt = "Only compare males to females  Y/N ";
const char* const kOldestPrompt = "Oldest birth-year limit (e.g., 1950) ";
const char* const kYoungestPrompt = "Youngest birth-year limit (e.g., 1965) ";
const char* const kHarmoniousPrompt = "Minimum Harmonious Communication Index (e.g., 2400) ";
const char* const kTotalPrompt = "Minimum Total Communication Index (e.g., 2700) ";
const char* const kCompatibilityPrompt = "Minimum Compatibility Index (H/I ratio) (e.g., 1.5) ";
const char* const kOutputPrompt = "Write results to File (F), Printer (P), or Screen (S) ";
const char* const kFileNamePrompt = "Name of file (e.g., B:CLIENT54.ZOD) ";
const char* const kRecordPrompt = "Record numbers (<CR> after each - F when Finished) ";

// The first page starts at row 3, so 18 one-row lines end at row 20, clear of the prompt on row
// 23.
constexpr int kIndexPageLines = 18;

// "X" typed at a question: back to the main menu.
struct Left {};

bool IsX(const std::string& answer) {
  return answer == "X" || answer == "x";
}

// The rows are repeated as literals in AskSelection, AskCriteria and AskTarget. Move a line here
// and its question must move too.
void DrawCriteriaScreen(shell::Console& console) {
  console.screen().Clear();
  console.PrintAt(1, 25, "CRITERIA FOR CHART COMPARISON");
  console.PrintAt(2, 25, "-----------------------------");
  console.PrintAt(4, 1, std::string(kSelectPrompt));
  console.PrintAt(6, 1, "Compare selected chart(s) just among themselves (J) ");
  console.PrintAt(7, 1, std::string(kPairingPrompt) + "?");
  console.PrintAt(9, 1, std::string(kSexPrompt) + "?");
  console.PrintAt(11, 8, "MALES");
  console.PrintAt(12, 1, std::string(kOldestPrompt) + "?");
  console.PrintAt(13, 1, std::string(kYoungestPrompt) + "?");
  console.PrintAt(15, 7, "FEMALES");
  console.PrintAt(16, 1, std::string(kOldestPrompt) + "?");
  console.PrintAt(17, 1, std::string(kYoungestPrompt) + "?");
  console.PrintAt(19, 1, std::string(kHarmoniousPrompt) + "?");
  console.PrintAt(20, 1, std::string(kTotalPrompt) + "?");
  console.PrintAt(21, 1, std::string(kCompatibilityPrompt) + "?");
  console.PrintAt(23, 1, std::string(kOutputPrompt) + "?");
}

// A question asked over its own form text, so that the answer shows behind it.
std::string AskAt(shell::Console& console, int row, int col, const char* prompt) {
  console.Locate(row, col);
  console.ShowCursor(true);
  return console.PromptLine(prompt);
}

// Asks until `accept` takes the answer; "X" leaves.
template <typename Accept>
void AskUntil(shell::Console& console, int row, const char* prompt, Accept&& accept) {
  // X is tested before `accept`, so no question can take it as a value. `accept` stores the value
  // itself through what it captures; a refused answer is simply asked again in the same place.
  for (;;) {
    const std::string answer = AskAt(console, row, 1, prompt);
    if (IsX(answer)) throw Left{};
    if (accept(answer)) return;
  }
}

// The R listing: the raw index lines page by page, and the record numbers typed under them.
// False when the names index is missing (its screen has been shown).
bool ListRecordNumbers(shell::Console& console, std::vector<std::int32_t>& records,
                       int& listedLines) {
  auto& files = console.pc().files();
  const int index = files.FreeNumber();
  try {
    database::OpenIndexForSelection(files, index, steps::kSearchIndexOpen);
  } catch (const database::IndexMissing&) {
    // The false return makes AskSelection throw Left, so the user goes back to the main menu.
    database::ShowPointerFileNotFound(console);
    files.CloseAll();
    return false;
  }
  listedLines = 0;
  // The limit is a running total like listedLines, not a count per page: 18, then 36, then 54.
  int pageLimit = kIndexPageLines;
  // The index stays open between calls, so each M continues at the line where the last page
  // stopped. A page cut short by the end of the file shows no M prompt.
  auto listPage = [&] {
    bool filled = false;
    while (!files.AtEnd(index)) {
      console.PrintLine(files.ReadLine(index, steps::kSearchIndexRead));
      if (++listedLines == pageLimit) {
        pageLimit += kIndexPageLines;
        filled = true;
        break;
      }
    }
    if (filled) console.PrintAt(23, 60, "Enter M for More");
  };
  console.screen().Clear();
  console.Locate(3, 1);
  listPage();
  RecordNumberList list;
  for (;;) {
    const std::string answer = shell::UpperCase(AskAt(console, 23, 1, kRecordPrompt));
    if (answer == "M") {
      console.screen().Clear();
      listPage();
      continue;
    }
    if (answer == "F") break;
    // The beep confirms a stored number. An immediate repeat is not stored, so it gives no beep
    // and the list cannot have become full.
    if (list.Enter(shell::RoundHalfEven(shell::LeadingNumber(answer)))) {
      console.pc().Sound(150, 2);
      if (list.Full()) {
        console.PrintAt(20, 25, "There is a maximum of 100 individual selections.");
        console.PrintAt(21, 25, "Next time enter ALL and use the criteria to");
        console.PrintAt(22, 25, "refine the selection.  Press any key to continue...");
        console.WaitKey();
        break;
      }
    }
    // Blanks columns 53 to 56, just past the 51-character prompt, so a short number does not stay
    // visible behind the next one.
    console.PrintAt(23, 53, "    ");
  }
  records = list.records();
  return true;
}

// Which charts are the primaries and what they are compared with.
SearchSelection AskSelection(shell::Console& console) {
  SearchSelection selection;
  int listedLines = 0;
  // After an R listing the form has to be drawn again, because the listing cleared it; listedLines
  // above 0 then leads on to the pairing question. If the index held no lines, listedLines is
  // still 0 and the first question is asked again.
  for (;;) {
    DrawCriteriaScreen(console);
    if (listedLines > 0) break;
    std::string kind;
    AskUntil(console, 4, kSelectPrompt, [&](const std::string& answer) {
      if (answer == "all" || answer == "ALL" || answer == "All") kind = "ALL";
      if (answer == "R" || answer == "r") kind = "R";
      return !kind.empty();
    });
    // The pairing is still its default, kAll, so the J or DB question is skipped.
    if (kind == "ALL") return selection;
    if (!ListRecordNumbers(console, selection.records, listedLines)) throw Left{};
    // ListRecordNumbers leaves the index file open when it succeeds; it is closed here.
    console.pc().files().CloseAll();
  }
  AskUntil(console, 7, kPairingPrompt, [&](const std::string& typed) {
    const std::string answer = shell::UpperCase(typed);
    if (answer == "J") selection.pairing = Pairing::kAmongSelected;
    if (answer == "DB") selection.pairing = Pairing::kAgainstDatabase;
    return answer == "J" || answer == "DB";
  });
  return selection;
}

CompatibilityCriteria AskCriteria(shell::Console& console) {
  CompatibilityCriteria criteria;
  AskUntil(console, 9, kSexPrompt, [&](const std::string& answer) {
    if (answer == "Y" || answer == "y") criteria.oppositeSexOnly = "Y";
    if (answer == "N" || answer == "n") criteria.oppositeSexOnly = "N";
    return answer == "Y" || answer == "y" || answer == "N" || answer == "n";
  });
  // Shared by the four year questions. The limit is passed by reference, and an empty answer sets
  // it to 0, no limit.
  auto year = [&](int row, const char* prompt, std::int32_t& limit) {
    AskUntil(console, row, prompt,
             [&](const std::string& answer) { return ReadYearLimit(answer, limit); });
  };
  year(12, kOldestPrompt, criteria.maleOldestYear);
  year(13, kYoungestPrompt, criteria.maleYoungestYear);
  year(16, kOldestPrompt, criteria.femaleOldestYear);
  year(17, kYoungestPrompt, criteria.femaleYoungestYear);
  AskUntil(console, 19, kHarmoniousPrompt, [&](const std::string& answer) {
    return ReadMinimumIndex(answer, criteria.minHarmonious);
  });
  AskUntil(console, 20, kTotalPrompt,
           [&](const std::string& answer) { return ReadMinimumIndex(answer, criteria.minTotal); });
  AskUntil(console, 21, kCompatibilityPrompt, [&](const std::string& answer) {
    return ReadMinimumCompatibility(answer, criteria.minCompatibility);
  });
  return criteria;
}

// "F" with its file name, "P" or "S": the name the report channel is opened under.
std::string AskTarget(shell::Console& console, char& kind) {
  // This loop does not go through AskUntil, so X has no special meaning here: like an empty
  // answer, it is asked again.
  for (;;) {
    const std::string answer = shell::UpperCase(AskAt(console, 23, 1, kOutputPrompt));
    if (answer.size() > 1) {
      console.PrintAt(20, 55, "Select just one option...");
      continue;
    }
    if (answer == "F" || answer == "P" || answer == "S") {
      kind = answer[0];
      break;
    }
  }
  if (kind == 'P') return shell::kPrinterTarget;
  if (kind == 'S') return shell::kScreenTarget;
  return shell::AskReportFileName(console, 24, kFileNamePrompt);
}

// Also called after each key pause of a screen report, to wipe the match just read before the
// search goes on.
void ShowSearching(shell::Console& console) {
  console.screen().Clear();
  console.PrintLine("Searching...");
  console.NewLine();
  console.NewLine();
}

// Writes the matches to the report channel, with the screen's progress lines, echo and pauses.
class ReportChannel : public SearchListener {
 public:
  ReportChannel(shell::Console& console, int file, char kind, Pairing pairing)
      : console_(console), file_(file), kind_(kind), all_(pairing == Pairing::kAll) {}

  // For ALL the progress lines hold rows 4 and 6, so output is moved to row 9 below them. The full
  // entry goes to the channel for every target; only a file report adds the short echo, and only a
  // screen report pauses.
  void Match(const SearchMatch& match) override {
    if (all_) {
      ShowProgress({match.primary, match.secondary});
      console_.Locate(9, 1);
    }
    console_.pc().files().Write(file_, match.entry, steps::kSearchOutput);
    if (kind_ == 'F') console_.Print(match.echo);
    if (kind_ == 'S') {
      console_.Locate(console_.screen().Row(), 1);
      console_.PressAnyKey(shell::kContinueSuffix);
      ShowSearching(console_);
    }
  }

  bool WaitsAfterEachMatch() const override { return kind_ == 'S'; }

  // True on Escape ends the search; matches already written stay in the report. Progress is drawn
  // for ALL only, as Match places its output below those lines only then.
  bool Stop(const SearchProgress& progress) override {
    if (all_) ShowProgress(progress);
    return console_.pc().EscapePressed();
  }

 private:
  void ShowProgress(const SearchProgress& progress) {
    console_.PrintAt(4, 1,
                     "Primary chart =" + shell::PlainNumber(static_cast<float>(progress.primary)));
    // A secondary of 0 means no comparison has begun for the position given, so row 6 is left as
    // it is.
    if (progress.secondary > 0)
      console_.PrintAt(
          6, 1, "Secondary chart =" + shell::PlainNumber(static_cast<float>(progress.secondary)));
  }

  shell::Console& console_;
  int file_;
  char kind_;
  bool all_;
};

// All questions are answered before the report is opened, so leaving with X does so before any
// report channel exists.
void RunSearch(chart::ChartSession& session) {
  auto& console = session.console();
  auto& files = console.pc().files();
  const SearchSelection selection = AskSelection(console);
  const CompatibilityCriteria criteria = AskCriteria(console);
  char kind = 'S';
  const std::string target = AskTarget(console, kind);

  const int report = files.FreeNumber();
  files.Open(report, target, platform::FileMode::kOutput, steps::kSearchOutput);
  ShowSearching(console);
  // The search screen is shown at once, not at the first keyboard check.
  console.pc().Present(true);
  // Every record is decoded once, while the database is held; the loops then compare in memory.
  std::vector<SearchRecord> records;
  {
    // The hold ends with this block, so the database is not kept through the comparisons or the
    // waits for a key.
    database::ReadHold hold(files, session.program.handler.flags(), steps::kIndexRecovery);
    database::ChartFile chartFile(files, files.FreeNumber());
    chartFile.Open(steps::kChartFileOpen);
    const std::int32_t count = chartFile.RecordCount(steps::kSearchRecordRead);
    // One extra element lets a record number serve directly as the index: 250 records give 251
    // elements, with records[0] left unused.
    records.resize(static_cast<std::size_t>(count) + 1);
    for (std::int32_t n = 1; n <= count; ++n)
      records[static_cast<std::size_t>(n)] =
          DecodeSearchRecord(chartFile.Read(n, steps::kSearchRecordRead));
  }
  ReportChannel channel(console, report, kind, selection.pairing);
  // The thread count stays at its default, so worker threads compare, but the channel is called on
  // this thread alone and uses the console without locking.
  RunCompatibilitySearch(records, selection, criteria, SwitchesFrom(session.settings()), channel);
  files.Close(report, steps::kSearchOutput);
}

}  // namespace

// Only a number equal to the last one stored is refused: 5, 5, 7, 5 is kept as 5, 7, 5.
bool RecordNumberList::Enter(std::int32_t record) {
  if (!records_.empty() && records_.back() == record) return false;
  records_.push_back(record);
  return true;
}

// An answer must be empty or exactly four characters: "1950" gives 1950, while "950" is refused
// and leaves the limit unchanged.
bool ReadYearLimit(const std::string& answer, std::int32_t& limit) {
  if (answer.empty()) {
    limit = 0;
    return true;
  }
  if (answer.size() != 4) return false;
  limit = shell::RoundHalfEven(shell::LeadingNumber(answer));
  return true;
}

// At least four characters are required, so a minimum of 900 has to be typed as 0900. An empty
// answer is refused, not taken as 0.
bool ReadMinimumIndex(const std::string& answer, std::int32_t& minimum) {
  if (answer.size() < 4) return false;
  minimum = shell::RoundHalfEven(shell::LeadingNumber(answer));
  return true;
}

// Any answer but an empty one is taken, and the fraction is kept: "1.5" gives 1.5.
bool ReadMinimumCompatibility(const std::string& answer, float& minimum) {
  if (answer.empty()) return false;
  minimum = static_cast<float>(shell::LeadingNumber(answer));
  return true;
}

void FindCompatibleCharts(chart::ChartSession& session) {
  auto& files = session.console().pc().files();
  try {
    RunSearch(session);
  } catch (const Left&) {
  } catch (const Failure& failure) {
    // Files are closed before the handler gets the failure. Leaving with X skips this and reaches
    // the CloseAll below, as a finished search does.
    files.CloseAll();
    session.program.handler.HandleOrAbandon(failure);
  }
  files.CloseAll();
}

}  // namespace celestra::compare
