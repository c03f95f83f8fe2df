/*
 * Asks the user questions on the PC screen and waits for keys or for a time of day. ReadLine
 * gathers and echoes one line, SplitAnswerItems cuts it at its commas, and the prompts built on
 * them ask again until the answer has a fitting shape. Waiting for a time keeps presenting the
 * screen between idle steps.
 */
#include "shell/console.hpp"

#include "shell/format.hpp"

namespace celestra::shell {
namespace {
constexpr std::size_t kMaxLineLength = 255;

std::string Trim(std::string_view text) {
  std::size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return "";
  std::size_t end = text.find_last_not_of(' ');
  return std::string(text.substr(start, end - start + 1));
}
}  // namespace

std::string UpperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return out;
}

void UpperCaseInPlace(std::string& a, std::string& b, std::string& c, std::string& d) {
  a = UpperCase(a);
  b = UpperCase(b);
  c = UpperCase(c);
  d = UpperCase(d);
}

// The line a, "b,c" x, gives three items: a, then b,c and an empty one. An empty line gives one
// empty item.
std::vector<std::string> SplitAnswerItems(std::string_view line) {
  std::vector<std::string> items;
  std::string current;
  bool quoted = false;
  bool wasQuoted = false;
  for (char c : line) {
    // A quote opens a quoted item only where nothing but spaces precedes it; in ab"c it is an
    // ordinary character.
    if (c == '"' && (quoted || Trim(current).empty())) {
      if (!quoted) current.clear();
      quoted = !quoted;
      wasQuoted = true;
      continue;
    }
    if (c == ',' && !quoted) {
      items.push_back(wasQuoted ? current : Trim(current));
      current.clear();
      wasQuoted = false;
      continue;
    }
    if (wasQuoted && !quoted) continue;  // text after a closing quote is dropped
    current += c;
  }
  items.push_back(wasQuoted ? current : Trim(current));
  return items;
}

void Console::ScreenReset() {
  pc_.SetVideoMode(platform::VideoMode::kText);
  if (monochrome_ != 1) pc_.screen().SetColor(foreground_, background_);
  pc_.screen().Clear();
}

std::string Console::WaitKey() {
  ShowCursor(true);
  return UpperCase(pc_.WaitKey());
}

int Console::AskYesNo() {
  std::string key = WaitKey();
  // The key is already in upper case, so y is echoed as Y; keys with longer codes are not echoed.
  if (key.size() == 1) Print(key);
  return key == "Y" ? 1 : 0;
}

std::string Console::ReadLine() {
  ShowCursor(true);
  auto& screen = pc_.screen();
  std::string line;
  for (;;) {
    std::string key = pc_.WaitKey();
    if (key.size() != 1) continue;  // extended keys do nothing here
    // Unsigned, so that codes from 128 up do not turn negative and fail the test for control
    // characters below.
    auto c = static_cast<unsigned char>(key[0]);
    if (c == 13) break;
    if (c == 8 || c == 27) {
      // Backspace takes one character, Esc the whole line; on an empty line neither touches the
      // screen, which protects the prompt.
      std::size_t erase = c == 8 ? (line.empty() ? 0 : 1) : line.size();
      for (std::size_t i = 0; i < erase; ++i) {
        line.pop_back();
        int row = screen.Row();
        int col = screen.Col();
        // From column 1 the erasing goes on in the last column of the row above, so a wrapped line
        // can be taken back.
        if (col > 1) {
          --col;
        } else if (row > 1) {
          --row;
          col = platform::Screen::kCols;
        }
        screen.PutCell(row, col, ' ');
        screen.Locate(row, col);
      }
      continue;
    }
    if (c < 32 || c == 127 || line.size() >= kMaxLineLength) {
      pc_.Beep();
      continue;
    }
    line += static_cast<char>(c);
    screen.Print(key);
  }
  screen.NewLine();
  return line;
}

std::vector<std::string> Console::PromptItems(std::string_view prompt, int items) {
  for (;;) {
    Print(prompt);
    Print("? ");
    auto answer = SplitAnswerItems(ReadLine());
    if (static_cast<int>(answer.size()) <= items) {
      // Missing items become empty strings: with items = 3 the answer 5 gives "5", "" and "".
      answer.resize(static_cast<std::size_t>(items));
      return answer;
    }
    PrintLine("?Redo from start");
  }
}

std::string Console::PromptLine(std::string_view prompt) {
  return PromptItems(prompt, 1)[0];
}

double Console::PromptNumber(std::string_view prompt) {
  for (;;) {
    Print(prompt);
    Print("? ");
    auto answer = SplitAnswerItems(ReadLine());
    double value = 0;
    if (answer.size() == 1 && ParseNumber(answer[0], value)) return value;
    PrintLine("?Redo from start");
  }
}

void Console::WaitUntil(double& target) {
  auto& clock = pc_.clock();
  // A target past midnight is brought into the next day, for the caller too: 86410 becomes 10. The
  // first loop waits for the clock to wrap to 0, as otherwise 86390 would already count as later
  // than 10.
  if (target >= 86400) {
    target -= 86400;
    while (clock.SecondsSinceMidnight() > target) {
      clock.Idle();
      pc_.Present();
    }
  }
  while (clock.SecondsSinceMidnight() < target) {
    clock.Idle();
    pc_.Present();
  }
}

void Console::PressAnyKey(std::string_view suffix) {
  Print(kPressAnyKey);
  Print(suffix);
  WaitKey();
}

}  // namespace celestra::shell
