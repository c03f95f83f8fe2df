/*
 * Keeps the text cells and the cursor, and mirrors text into the attached canvas while that shows
 * graphics. Print sends visible codes through Store, and line ends and full rows through NewLine,
 * which either steps down or scrolls the window. The version counter rises with these changes,
 * which lets a frontend compare it with the value it last drew.
 */
#include "platform/screen.hpp"

#include <algorithm>

#include "platform/canvas.hpp"
#include "platform/cp437.hpp"

namespace celestra::platform {

Screen::Screen() {
  Clear();
}

void Screen::Clear() {
  Cell blank{' ', static_cast<std::uint8_t>(fg_), static_cast<std::uint8_t>(bg_)};
  cells_.fill(blank);
  row_ = 1;
  col_ = 1;
  if (canvas_ != nullptr && canvas_->IsGraphics()) canvas_->Clear();
  ++version_;
}

void Screen::Locate(int row, int col) {
  row_ = std::clamp(row, 1, kRows);
  col_ = std::clamp(col, 1, kCols);
  ++version_;
}

void Screen::SetColor(int fg, int bg) {
  fg_ = fg & 15;
  bg_ = bg & 15;
}

void Screen::Store(int row, int col, std::uint8_t code) {
  // The position is not checked here: callers must pass one on the screen.
  Cell& cell = cells_[Index(row, col)];
  cell.code = code;
  cell.fg = static_cast<std::uint8_t>(fg_);
  cell.bg = static_cast<std::uint8_t>(bg_);
  if (canvas_ != nullptr && canvas_->IsGraphics()) canvas_->DrawTextCell(row, col, code);
  ++version_;
}

void Screen::PutCell(int row, int col, std::uint8_t code) {
  // Positions off the screen are ignored, not clamped as in Locate.
  if (row < 1 || row > kRows || col < 1 || col > kCols) return;
  Store(row, col, code);
}

void Screen::Print(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto code = static_cast<std::uint8_t>(text[i]);
    if (code == 13 || code == 10) {
      // CR LF is one line end, as a file's lines are when they are shown.
      if (code == 13 && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      NewLine();
      continue;
    }
    if (code == 7) {
      if (bell_) bell_();
      continue;
    }
    Store(row_, col_, code);
    // Wraps as soon as column 80 is filled, so the cursor never rests beyond the row.
    if (++col_ > kCols) NewLine();
  }
}

void Screen::NewLine() {
  col_ = 1;
  // A cursor below the window steps down until the screen's last row; there the window scrolls
  // while the cursor stays.
  if (row_ == windowBottom_ || row_ == kRows) {
    ScrollUp();
  } else {
    ++row_;
    if (blankRowsOnNewLine_)
      for (int col = 1; col <= kCols; ++col) Store(row_, col, ' ');
  }
  ++version_;
}

void Screen::NextZone() {
  // Zones start at columns 1, 15, 29, 43, 57 and 71. Column 20 gives 29; column 71 gives 85, which
  // is past the edge and ends the line.
  int next = ((col_ - 1) / kZoneWidth + 1) * kZoneWidth + 1;
  if (next > kCols) {
    NewLine();
  } else {
    col_ = next;
  }
  ++version_;
}

void Screen::SetTextWindow(int top, int bottom) {
  windowTop_ = std::clamp(top, 1, kRows);
  // Clamped against the new top, so the window keeps at least one row.
  windowBottom_ = std::clamp(bottom, windowTop_, kRows);
}

void Screen::ScrollUp() {
  const auto first = cells_.begin() + Index(windowTop_, 1);
  const auto end = cells_.begin() + Index(windowBottom_, 1) + kCols;
  // Copying forwards is right for this overlap, as the target starts before the source. A window
  // of one row copies nothing and is just blanked.
  std::copy(first + kCols, end, first);
  Cell blank{' ', static_cast<std::uint8_t>(fg_), static_cast<std::uint8_t>(bg_)};
  std::fill(end - kCols, end, blank);
  if (canvas_ != nullptr && canvas_->IsGraphics()) canvas_->ScrollTextUp(windowTop_, windowBottom_);
  ++scrolls_;
}

std::string Screen::RowText(int row) const {
  std::string text(kCols, ' ');
  for (int col = 1; col <= kCols; ++col) text[col - 1] = static_cast<char>(At(row, col).code);
  return text;
}

std::string Screen::DumpUtf8() const {
  std::string out;
  for (int row = 1; row <= kRows; ++row) {
    std::string line = RowText(row);
    // Code 0 and 255 show as blanks on a PC; trailing blanks are dropped.
    std::size_t end = line.find_last_not_of(std::string_view(" \0\xff", 3));
    // A blank row becomes an empty line, so the dump keeps its 25 lines.
    line.resize(end == std::string::npos ? 0 : end + 1);
    out += Cp437ToUtf8(line);
    out += '\n';
  }
  return out;
}

}  // namespace celestra::platform
