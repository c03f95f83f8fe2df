/*
 * Offers a numbered menu of help topics and pages the chosen topic's text file through the screen.
 * ProgramAssistance repeats menu and file until the last topic is picked; ShowHelpFile opens the
 * file as number 1, lets HelpPager read it to the end or to Esc, and closes it. The pager relies
 * on that file being open already and leaves closing it to its caller.
 */
#include "shell/help_pager.hpp"

#include <cmath>

#include "shell/format.hpp"
#include "shell/steps.hpp"

namespace celestra::shell {
namespace {

// Text lines per page; the status line goes on the screen's bottom row, apart from them.
constexpr int kPageLines = 24;
constexpr const char* kIndent = "     ";
constexpr int kLastTopic = 13;

void DrawTopicMenu(Console& console) {
  struct Item {
    int row, col, number;
    const char* text;
  };
  // Number 0 marks a row without a choice number: the headings and the second line of topic 8.
  // Texts of two-digit topics begin with one blank fewer, so the titles line up.
  static const Item kItems[] = {
      {1, 28, 0, "PROGRAM ASSISTANCE"},
      {2, 28, 0, "------------------"},
      {6, 7, 1, "  OVERVIEW"},
      {8, 7, 2, "  CHART CALCULATION"},
      {10, 7, 3, "  ASPECTS"},
      {12, 7, 4, "  MIDPOINTS"},
      {14, 7, 5, "  SUPPLEMENTAL CALCULATIONS"},
      {16, 7, 6, "  SAVED CHARTS"},
      {18, 7, 7, "  GRAPHICS"},
      {6, 43, 8, "  CHART COMPARISON AND"},
      {7, 46, 0, "  COMMUNICATION INDEXES"},
      {9, 43, 9, "  FIND COMPATIBLE CHARTS"},
      {11, 43, 10, " CUSTOMIZING THE PROGRAM"},
      {13, 43, 11, " TRANSITS LIST"},
      {15, 43, 12, " BOOK RECOMMENDATIONS"},
      {17, 43, 13, " RETURN TO MAIN MENU"},
  };
  for (const Item& item : kItems) {
    std::string number = item.number > 0 ? PlainNumber(static_cast<float>(item.number)) : "";
    console.PrintAt(item.row, item.col, number + item.text);
  }
}

// Writes text into cells of the bottom row without moving the cursor, so that the last column
// does not scroll the page.
void PutStatusText(platform::Screen& screen, int col, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i)
    screen.PutCell(platform::Screen::kRows, col + static_cast<int>(i),
                   static_cast<std::uint8_t>(text[i]));
}

// Pages one file. `endOfFile_` and `sinceWait_` carry the paging state from Page to WaitForKey.
class HelpPager {
 public:
  HelpPager(Console& console, int monochromeFlag, int foreground, int background)
      : console_(console),
        monochrome_(monochromeFlag == 1),
        foreground_(foreground),
        background_(background) {}

  // Pages the open file number 1 through the screen.
  void Page() {
    auto& files = console_.pc().files();
    console_.screen().Clear();
    console_.Locate(1, 1);
    int pageLine = 0;
    endOfFile_ = false;
    while (!files.AtEnd(1)) {
      const std::string line = files.ReadLine(1, steps::kHelpFileRead);
      // Taken before the wrap on the next line, so the 24th line counts as 24 and not as 0.
      sinceWait_ = pageLine + 1;
      pageLine = (pageLine + 1) % kPageLines;
      if (pageLine != 0) {
        console_.PrintLine(kIndent + line);
        continue;
      }
      // The last line of a page is printed without a line end, which could scroll the page.
      console_.Print(kIndent + line);
      if (WaitForKey()) return;
      console_.screen().Clear();
      console_.Locate(1, 1);
    }
    endOfFile_ = true;
    if (sinceWait_ > 0) WaitForKey();
  }

 private:
  // The status line and one key; true when the key was Esc.
  bool WaitForKey() {
    auto& screen = console_.screen();
    // Drops keys typed ahead, which would otherwise skip the page unread.
    console_.FlushKeys();
    // The cursor position is saved here and set again after the status line, along with the text
    // colours.
    const int row = screen.Row();
    const int col = screen.Col();
    if (!monochrome_) screen.SetColor(0, 7);
    // Esc is offered only while the end has not been reached; at the end any key leaves.
    if (!endOfFile_) PutStatusText(screen, 1, " Esc to return ");
    PutStatusText(screen, 60, " Any key to continue ");
    sinceWait_ = 0;
    if (!monochrome_) screen.SetColor(foreground_, background_);
    console_.Locate(row, col);
    console_.ShowCursor(true);
    const std::string key = console_.pc().WaitKey();
    return !key.empty() && key[0] == platform::keys::kEsc;
  }

  Console& console_;
  bool monochrome_;
  int foreground_;
  int background_;
  bool endOfFile_ = false;
  int sinceWait_ = 0;
};

// The topic number of an answer, or 0 when it is not one of the menu's numbers.
int TopicFromAnswer(double value) {
  // Written as a negated comparison so that NaN is refused too, and done before the conversion,
  // which huge values would overflow. 13.4 rounds to topic 13, while 13.6 rounds to 14 and is
  // refused below.
  if (!(std::fabs(value) <= kLastTopic + 1)) return 0;
  const int topic = RoundHalfEven(value);
  return topic >= 1 && topic <= kLastTopic ? topic : 0;
}

}  // namespace

std::string HelpFileName(int topic) {
  return "HELP" + std::to_string(topic) + ".ZOD";
}

void ShowHelpFile(Console& console, FailureHandler& handler, int topic, int monochromeFlag,
                  int foreground, int background) {
  auto& files = console.pc().files();
  // Set before the open because the failure handler reads this flag; each retry takes the name
  // from it again.
  handler.flags().helpFileName = HelpFileName(topic);
  RunRetrying(handler, [&] {
    files.OpenDataLines(1, handler.flags().helpFileName, steps::kHelpFileOpen, kHelpLineLimit);
  });
  // Outside the retry loop: a failure while paging passes to the caller.
  HelpPager(console, monochromeFlag, foreground, background).Page();
  files.Close(1, steps::kHelpFileRead);
}

void ProgramAssistance(Console& console, FailureHandler& handler, int monochromeFlag,
                       int foreground, int background) {
  auto& pc = console.pc();
  for (;;) {
    pc.SetVideoMode(platform::VideoMode::kText);
    if (monochromeFlag != 1) pc.screen().SetColor(foreground, background);
    pc.screen().Clear();
    int topic = 0;
    // The menu is redrawn without clearing, so the message about a wrong choice stays visible
    // beside the new prompt.
    for (;;) {
      DrawTopicMenu(console);
      console.Locate(21, 31);
      console.ShowCursor(true);
      topic = TopicFromAnswer(console.PromptNumber("CHOICE "));
      if (topic != 0) break;
      console.PrintAt(23, 49, "NOT AN OPTION - REENTER CHOICE");
    }
    if (topic == kLastTopic) return;
    ShowHelpFile(console, handler, topic, monochromeFlag, foreground, background);
  }
}

}  // namespace celestra::shell
