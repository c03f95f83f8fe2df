#pragma once
// The emulated 80x25 PC text screen: cells of CP437 codes with colours, a cursor, and console
// printing that wraps at column 80, scrolls at the bottom and knows the 14-column print zones.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace celestra::platform {

class Canvas;

struct Cell {
  std::uint8_t code = ' ';
  std::uint8_t fg = 7;
  std::uint8_t bg = 0;
  bool operator==(const Cell&) const = default;
};

class Screen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kCols = 80;
  static constexpr int kZoneWidth = 14;

  Screen();

  // Clears every cell to a blank in the current colours and homes the cursor.
  void Clear();
  // Moves the cursor; rows and columns count from 1 and are clamped to the screen.
  void Locate(int row, int col);
  int Row() const { return row_; }
  int Col() const { return col_; }
  void SetCursorVisible(bool visible) { cursorVisible_ = visible; }
  bool CursorVisible() const { return cursorVisible_; }
  void SetColor(int fg, int bg);
  int Foreground() const { return fg_; }
  int Background() const { return bg_; }

  // Prints CP437 text at the cursor. Carriage return and line feed end the line; the bell
  // character rings; every other code is shown as its glyph.
  void Print(std::string_view text);
  // Ends the line: cursor to column 1 of the next row, scrolling the text window when it was
  // on the window's last row (or on the screen's last row).
  void NewLine();
  // The rows that scroll, top to bottom (the whole screen unless narrowed); rows outside keep
  // what is written there, so fixed hints below the window stay put while lines scroll above.
  void SetTextWindow(int top, int bottom);
  // While set, a line end that moves the cursor down to a row that holds earlier text (not by
  // scrolling) blanks that row first, so that lines written there over older ones show nothing
  // of them.
  void SetBlankRowsOnNewLine(bool blank) { blankRowsOnNewLine_ = blank; }
  bool BlankRowsOnNewLine() const { return blankRowsOnNewLine_; }
  int WindowTop() const { return windowTop_; }
  int WindowBottom() const { return windowBottom_; }
  // How often the text window has scrolled; a row remembered inside the window has moved up by
  // the difference since.
  std::uint64_t Scrolls() const { return scrolls_; }
  // Moves to the start of the next 14-column print zone, or to the next line past the last one.
  void NextZone();
  // Writes one cell without moving the cursor (used by the line editor and by tests).
  void PutCell(int row, int col, std::uint8_t code);

  const Cell& At(int row, int col) const { return cells_[Index(row, col)]; }
  // The 80 CP437 codes of a row.
  std::string RowText(int row) const;
  // The screen as 25 lines of UTF-8 with trailing blanks removed, each ending in '\n'.
  std::string DumpUtf8() const;

  // While a graphics page is shown, text is also drawn into it, as the PC did.
  void AttachCanvas(Canvas* canvas) { canvas_ = canvas; }
  void SetBellHandler(std::function<void()> bell) { bell_ = std::move(bell); }
  // Counts every change, so that frontends redraw only when something changed.
  std::uint64_t Version() const { return version_; }

 private:
  static int Index(int row, int col) { return (row - 1) * kCols + (col - 1); }
  void ScrollUp();
  void Store(int row, int col, std::uint8_t code);

  std::array<Cell, kRows * kCols> cells_{};
  int row_ = 1;
  int col_ = 1;
  int windowTop_ = 1;
  int windowBottom_ = kRows;
  std::uint64_t scrolls_ = 0;
  int fg_ = 7;
  int bg_ = 0;
  bool cursorVisible_ = false;
  bool blankRowsOnNewLine_ = false;
  Canvas* canvas_ = nullptr;
  std::function<void()> bell_;
  std::uint64_t version_ = 0;
};

}  // namespace celestra::platform
