#pragma once
// The console routines every screen shares: screen reset, key waits, yes/no answers and
// prompted line input, on top of the emulated PC.
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc.hpp"

namespace celestra::shell {

inline constexpr const char* kContinueSuffix = " to continue...";
inline constexpr const char* kReturnSuffix = " to return...";
inline constexpr const char* kPressAnyKey = "Press any key";
inline constexpr double kTwoPi = 6.283185307;

class Console {
 public:
  explicit Console(platform::Pc& pc) : pc_(pc) {}

  platform::Pc& pc() { return pc_; }
  platform::Screen& screen() { return pc_.screen(); }

  // 1 when only a monochrome text display may be used; once set it stays set.
  int MonochromeFlag() const { return monochrome_; }
  void SetMonochrome() { monochrome_ = 1; }
  void SetTextColours(int fg, int bg) {
    foreground_ = fg;
    background_ = bg;
  }
  int Foreground() const { return foreground_; }
  int Background() const { return background_; }

  // Text mode, the user's colours (unless monochrome), cleared screen with the cursor home.
  void ScreenReset();
  void FlushKeys() { pc_.FlushKeys(); }
  // Shows the cursor and waits for one key, returned upper-cased; extended keys come back as
  // their two-character code.
  std::string WaitKey();
  // Waits for a key, echoes it, and returns 1 for Y or y, else 0.
  int AskYesNo();
  // Prints prompt + "? ", reads a line and returns its items (split at commas, blanks around
  // them dropped). More than `items` items give "?Redo from start" and the prompt again.
  std::vector<std::string> PromptItems(std::string_view prompt, int items);
  // One-item form: the whole answer with leading and trailing blanks dropped.
  std::string PromptLine(std::string_view prompt);
  // As PromptLine, but the answer must be a number; an empty answer is 0.
  double PromptNumber(std::string_view prompt);
  // Reads a line with echo at the cursor, ended by Enter, and moves to the next line.
  std::string ReadLine();
  // Busy-waits on the time-of-day clock until the target (seconds since midnight) has come.
  void WaitUntil(double& target);
  // "Press any key" + suffix, then one key.
  void PressAnyKey(std::string_view suffix);

  // Shorthands for screen output.
  void Print(std::string_view text) { pc_.screen().Print(text); }
  void PrintLine(std::string_view text) {
    Print(text);
    pc_.screen().NewLine();
  }
  void NewLine() { pc_.screen().NewLine(); }
  void Locate(int row, int col) { pc_.screen().Locate(row, col); }
  void PrintAt(int row, int col, std::string_view text) {
    Locate(row, col);
    Print(text);
  }
  void ShowCursor(bool visible) { pc_.screen().SetCursorVisible(visible); }

 private:
  platform::Pc& pc_;
  int monochrome_ = 0;
  int foreground_ = 14;
  int background_ = 0;
};

// Replaces a-z by A-Z in each string; every other character stays.
void UpperCaseInPlace(std::string& a, std::string& b, std::string& c, std::string& d);
std::string UpperCase(std::string_view text);

// Splits an answer line at commas (a double-quoted item may hold commas) and drops the blanks
// around each item.
std::vector<std::string> SplitAnswerItems(std::string_view line);

}  // namespace celestra::shell
