#pragma once
// Choosing a saved chart: the paged list of the names index with a record-number prompt, the
// lookup by name, and the banner that says which chart of a comparison is being chosen. The
// review, the delete, the compatibility search and the transits list share them.
#include <cstdint>
#include <optional>

#include "chart/chart_session.hpp"
#include "database/chart_file.hpp"

namespace celestra::database {

// Decides the record-number prompt, and whether the banner is shown.
enum class SelectionMode { kReview, kDelete, kTransits };

// What the user chose: a record number, or nothing when they gave up (record number 0, "X" at
// the first-name prompt, or No to trying again).
struct Selection {
  bool chosen = false;
  std::int32_t record = 0;
};

// Lines of the index shown per page.
inline constexpr int kIndexPageLines = 18;

// The raw lines of an open index, printed one page of 18 at a time at the cursor.
class IndexPager {
 public:
  IndexPager(shell::Console& console, platform::Files& files, int indexFile)
      : console_(console), files_(files), indexFile_(indexFile) {}
  // Prints the next lines until the page is full or the index ends; true when lines remain
  // (the caller then shows "Enter M for More" at row 23, column 60).
  bool NextPage();

 private:
  shell::Console& console_;
  platform::Files& files_;
  int indexFile_;
  int lineCount_ = 0;
  int pageLimit_ = kIndexPageLines;
};

// Row 25: which chart of a comparison is being chosen (ChartSlot 0 is chart 1).
void SelectionBanner(shell::Console& console, int chartSlot);

// Lists the raw lines of the open index from its current position, 18 to a page ("M" for the
// next page), then reads the record number at row 23. In review mode the banner is shown.
Selection BrowseIndex(shell::Console& console, platform::Files& files, int indexFile,
                      SelectionMode mode, int chartSlot);

// Asks for the first and last name (upper-cased into the chart in memory with the sex and
// remarks) and looks them up in the open index under `indexFile`. When the name is not there
// the user may try again, which reopens the index and clears the screen first. With
// `clearFirst` false the first round does not clear (the caller has drawn the banner).
Selection SelectByName(chart::ChartSession& session, int indexFile, bool clearFirst, int step);

// The screen for a missing POINTER.ZOD: the message at row 10 and a key.
void ShowPointerFileNotFound(shell::Console& console);

// Thrown when POINTER.ZOD cannot be opened for a selection because it does not exist.
struct IndexMissing {};

// One round of choosing: opens the index (IndexMissing when it does not exist), clears the
// screen, asks "Review names on file?" at row 1, lists the index or asks for the name, and
// closes the index. The delete mode asks the question with one trailing blank, the others with
// two; in review mode the lookup by name starts below the banner.
Selection SelectRecordNumber(chart::ChartSession& session, SelectionMode mode);

// The review's selection (also for the compatibility search and the transits list): rounds of
// SelectRecordNumber until the user gives up or chooses a record that can be shown. A number
// below 1, beyond the file, of a blank record or of a record whose longitudes lie outside the
// circle gets "BAD RECORD NUMBER - REENTER CHOICE OR 0 TO EXIT" and a key, then the next round.
// Returns the record, with its number in `record`; nothing when the user gave up.
std::optional<ChartRecord> SelectSavedChart(chart::ChartSession& session, ChartFile& chartFile,
                                            SelectionMode mode, std::int32_t& record);

// The message for a selected number that names no saved chart, and a key wait.
void ShowBadRecordNumber(shell::Console& console);

// Opens POINTER.ZOD for input under `number`; IndexMissing when it does not exist.
void OpenIndexForSelection(platform::Files& files, int number, int step);

}  // namespace celestra::database
