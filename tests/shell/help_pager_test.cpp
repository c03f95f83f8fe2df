// Program assistance: the topic menu, the pager's pages and key waits, Esc, the end of the file,
// a missing help file, and the delivered help texts.
#include "shell/help_pager.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/cp437.hpp"
#include "platform/headless_frontend.hpp"
#include "platform/key_script.hpp"
#include "tests/support/scratch_directory.hpp"

namespace celestra::shell {
namespace {

// A fresh working directory for one test; the test runs inside it.
struct WorkingDirectory : celestra::testing::ScratchWorkingDirectory {
  WorkingDirectory() : ScratchWorkingDirectory("celestra-help") {}
};

// A help text of numbered lines "LINE 1", "LINE 2", ... with CR LF ends.
std::string Lines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "LINE " + std::to_string(i) + "\r\n";
  return text;
}

// Both colours differ from the 7 on 0 of a monochrome screen and from the 0 on 7 of the status
// line, so a check can tell which pair is in use.
constexpr int kForeground = 14;
constexpr int kBackground = 1;

// Program assistance on a headless PC that finds help files only in the working directory.
struct HelpRun {
  explicit HelpRun(const std::string& script, bool monochrome = false)
      : frontend(platform::ParseKeyScript(script), monochrome),
        pc(frontend, std::make_unique<platform::VirtualClock>(), 1),
        console(pc),
        handler(console),
        monochrome(monochrome) {
    // Keeps help files installed on the machine from being opened in place of the test's own.
    pc.files().SetDataDirectories({"/nonexistent"});
  }
  // True when the menu returned (topic 13), false when the keys ran out.
  bool Run() {
    // The script runs out when the program waits for one more key. The screen then stays as it was
    // at that wait, ready for the checks. BackToMainMenu is not caught here and goes on to the
    // test.
    try {
      ProgramAssistance(console, handler, monochrome ? 1 : 0, kForeground, kBackground);
      return true;
    } catch (const platform::ScriptExhausted&) {
      return false;
    }
  }
  // For comparing whole rows: the text is UTF-8 and has no trailing spaces. Use At where cells
  // must be counted or bytes compared.
  std::string Row(int row) {
    std::string text = platform::Cp437ToUtf8(pc.screen().RowText(row));
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }
  // Keeps the screen's own bytes, one for each cell, so col and length count columns; col starts
  // at 1.
  std::string At(int row, int col, std::size_t length) {
    return pc.screen().RowText(row).substr(static_cast<std::size_t>(col - 1), length);
  }
  bool OnTopicMenu() { return At(1, 28, 18) == "PROGRAM ASSISTANCE"; }

  // pc takes frontend, console takes pc and handler takes console, so the members must be built in
  // this order.
  platform::HeadlessFrontend frontend;
  platform::Pc pc;
  Console console;
  FailureHandler handler;
  bool monochrome;
};

TEST(TopicMenu, ItemsAtTheirPlaces) {
  // Without any keys the run ends at the first question, which leaves the freshly drawn menu on
  // the screen.
  HelpRun run("");
  EXPECT_FALSE(run.Run());
  struct Item {
    int row, col;
    const char* text;
  } items[] = {
      {1, 28, "PROGRAM ASSISTANCE"},
      {2, 28, "------------------"},
      {6, 7, " 1   OVERVIEW"},
      {8, 7, " 2   CHART CALCULATION"},
      {14, 7, " 5   SUPPLEMENTAL CALCULATIONS"},
      {18, 7, " 7   GRAPHICS"},
      {6, 43, " 8   CHART COMPARISON AND"},
      {7, 46, "  COMMUNICATION INDEXES"},
      {9, 43, " 9   FIND COMPATIBLE CHARTS"},
      {11, 43, " 10  CUSTOMIZING THE PROGRAM"},
      {15, 43, " 12  BOOK RECOMMENDATIONS"},
      {17, 43, " 13  RETURN TO MAIN MENU"},
      {21, 31, "CHOICE ? "},
  };
  for (const auto& item : items)
    EXPECT_EQ(run.At(item.row, item.col, std::string(item.text).size()), item.text) << item.text;
  EXPECT_EQ(run.pc.screen().At(1, 28).fg, kForeground);
  EXPECT_EQ(run.pc.screen().At(1, 28).bg, kBackground);
}

// There are two kinds of refusal: a number outside 1 to 13 gets the menu's own message, while text
// that is no number gets the redo message on the row below the question.
TEST(TopicMenu, ChoicesOutsideTheMenuAreRefused) {
  for (const char* answer : {"0", "14", "-1", "99999"}) {
    HelpRun run(std::string(answer) + "\n");
    EXPECT_FALSE(run.Run());
    EXPECT_EQ(run.At(23, 49, 30), "NOT AN OPTION - REENTER CHOICE") << answer;
    EXPECT_TRUE(run.OnTopicMenu());
    EXPECT_EQ(run.At(21, 31, 9), "CHOICE ? ") << answer;
  }
  HelpRun text("abc\n");
  EXPECT_FALSE(text.Run());
  EXPECT_EQ(text.Row(22), "?Redo from start");
  HelpRun done("13\n");
  EXPECT_TRUE(done.Run());
}

// A page has 24 text rows, with the status line on row 25. Esc is offered once all 24 rows are
// filled, even if the file ends there: 24 lines offer it, 23 do not. A full last page is not
// followed by an empty one. With 50 lines, two keys pass 24 + 24 lines and leave 49 and 50 on the
// screen.
TEST(Pager, PagesOfTwentyFourLinesAndTheEndOfTheFile) {
  struct Case {
    const char* name;
    int lines;
    const char* keys;  // after the topic choice
    // What the screen shows when the keys have run out: the first and last text row, and
    // whether the status line offers Esc; nullptr rows mean the topic menu is back.
    const char* firstRow;
    const char* lastRow;
    bool escOffered;
  } cases[] = {
      {"empty file", 0, "", nullptr, nullptr, false},
      {"one line", 1, "", "     LINE 1", "     LINE 1", false},
      {"one line, key", 1, " ", nullptr, nullptr, false},
      {"23 lines", 23, "", "     LINE 1", "     LINE 23", false},
      {"24 lines", 24, "", "     LINE 1", "     LINE 24", true},
      {"24 lines, key", 24, " ", nullptr, nullptr, false},
      {"25 lines", 25, "", "     LINE 1", "     LINE 24", true},
      {"25 lines, key", 25, " ", "     LINE 25", "     LINE 25", false},
      {"25 lines, two keys", 25, "  ", nullptr, nullptr, false},
      {"48 lines, key", 48, " ", "     LINE 25", "     LINE 48", true},
      {"48 lines, two keys", 48, "  ", nullptr, nullptr, false},
      {"50 lines, Esc", 50, "{ESC}", nullptr, nullptr, false},
      {"50 lines, two keys", 50, "x ", "     LINE 49", "     LINE 50", false},
  };
  for (const auto& c : cases) {
    WorkingDirectory dir;
    dir.Write("HELP4.ZOD", Lines(c.lines));
    // 4 and Enter choose the topic; the keys after that answer the waits at the foot of the pages.
    HelpRun run(std::string("4\n") + c.keys);
    EXPECT_FALSE(run.Run()) << c.name;
    if (c.firstRow == nullptr) {
      EXPECT_TRUE(run.OnTopicMenu()) << c.name;
      // File number 1 must be closed by the time the menu is back, after Esc as well as at the end
      // of the text.
      EXPECT_FALSE(run.pc.files().IsOpen(1)) << c.name;
      continue;
    }
    EXPECT_EQ(run.Row(1), c.firstRow) << c.name;
    // Searches upwards for the lowest row that still holds a text line, so that anything left
    // below the last line of a short page is found.
    int last = 24;
    while (last > 1 && run.Row(last).rfind("     LINE", 0) != 0) --last;
    EXPECT_EQ(run.Row(last), c.lastRow) << c.name;
    EXPECT_EQ(run.At(25, 60, 21), " Any key to continue ") << c.name;
    EXPECT_EQ(run.At(25, 1, 15), c.escOffered ? " Esc to return " : std::string(15, ' ')) << c.name;
  }
}

TEST(Pager, StatusLineColoursAndCursor) {
  WorkingDirectory dir;
  dir.Write("HELP1.ZOD", Lines(30));
  HelpRun run("1\n");
  EXPECT_FALSE(run.Run());
  const auto& screen = run.pc.screen();
  // The ends of the two status texts: the first fills columns 1 to 15, the second columns 60 to
  // 80.
  for (int col : {1, 15, 60, 80}) {
    EXPECT_EQ(screen.At(25, col).fg, 0) << col;
    EXPECT_EQ(screen.At(25, col).bg, 7) << col;
  }
  // Column 6 is the first one after the pager's indent of five spaces.
  EXPECT_EQ(screen.At(1, 6).fg, kForeground);
  EXPECT_EQ(screen.At(1, 6).bg, kBackground);
  // The 24th line is not ended: the cursor waits behind it and the page did not scroll.
  EXPECT_EQ(screen.Row(), 24);
  EXPECT_EQ(screen.Col(), 13);
  EXPECT_TRUE(screen.CursorVisible());
  // The colours are the user's again for the next page.
  HelpRun next("1\n ");
  EXPECT_FALSE(next.Run());
  EXPECT_EQ(next.pc.screen().At(1, 6).fg, kForeground);
  EXPECT_EQ(next.pc.screen().At(1, 6).bg, kBackground);
}

// The status line is not shown in reverse here, and the text stays at 7 although the caller passes
// 14 on 1.
TEST(Pager, MonochromeKeepsTheColours) {
  WorkingDirectory dir;
  dir.Write("HELP1.ZOD", Lines(30));
  HelpRun run("1\n", true);
  EXPECT_FALSE(run.Run());
  EXPECT_EQ(run.At(25, 1, 15), " Esc to return ");
  EXPECT_EQ(run.pc.screen().At(25, 1).fg, 7);
  EXPECT_EQ(run.pc.screen().At(25, 1).bg, 0);
  EXPECT_EQ(run.pc.screen().At(1, 6).fg, 7);
}

TEST(Pager, LinesAreShownUnchanged) {
  WorkingDirectory dir;
  // A bare LF ends a line just as CR LF does, and a last line with no end at all is still shown.
  dir.Write("HELP2.ZOD", "  indented, with \xf8 and \"quotes\"\r\nLF only\nlast line without end");
  HelpRun run("2\n");
  EXPECT_FALSE(run.Run());
  // The pager's five spaces come before the line's own two. At is needed because Row would turn
  // the byte \xf8 into UTF-8.
  EXPECT_EQ(run.At(1, 1, 36), "       indented, with \xf8 and \"quotes\"");
  EXPECT_EQ(run.Row(2), "     LF only");
  EXPECT_EQ(run.Row(3), "     last line without end");
}

// A help text is read line by line, so its length has no limit: a file far longer than any
// delivered one is paged to its last line. A line longer than kHelpLineLimit is shown in pieces
// of that length, the line end after a piece that fills the limit ending no further line.
TEST(Pager, ALongFileIsPagedToItsEndAndAnOverlongLineInPieces) {
  {
    WorkingDirectory dir;
    dir.Write("HELP3.ZOD", Lines(30001));  // about 350 KB
    HelpRun run("3\n" + std::string(1250, ' '));
    EXPECT_FALSE(run.Run());
    EXPECT_EQ(run.Row(1), "     LINE 30001");
    EXPECT_EQ(run.At(25, 60, 21), " Any key to continue ");
  }
  const std::size_t limit = kHelpLineLimit;
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> lastRows;  // the rows above the status line, in order
  } cases[] = {
      {"ten over the limit",
       std::string(limit + 10, 'A') + "\r\nEND\r\n",
       {"     AAAAAAAAAA", "     END"}},
      {"exactly the limit",
       std::string(limit, 'B') + "\r\nNEXT\r\n",
       {std::string((limit + 5) % 80, 'B'), "     NEXT"}},
      {"twice the limit, no line end",
       std::string(2 * limit, 'C'),
       {std::string(80, 'C'), std::string((limit + 5) % 80, 'C')}},
  };
  for (const auto& c : cases) {
    WorkingDirectory dir;
    dir.Write("HELP5.ZOD", c.text);
    HelpRun run("5\n");
    EXPECT_FALSE(run.Run()) << c.name;
    EXPECT_EQ(run.At(25, 60, 21), " Any key to continue ") << c.name;
    std::vector<std::string> rows;
    for (int row = 1; row <= 24; ++row) rows.push_back(run.Row(row));
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    ASSERT_GE(rows.size(), c.lastRows.size()) << c.name;
    const std::vector<std::string> last(rows.end() - static_cast<long>(c.lastRows.size()),
                                        rows.end());
    EXPECT_EQ(last, c.lastRows) << c.name;
  }
}

TEST(Pager, EndOfFileMarkEndsTheText) {
  // A DOS editor's Ctrl-Z ends the text: neither it nor anything after it is shown, and a file
  // of whole pages does not get another page for it.
  struct Case {
    const char* name;
    std::string text;
    const char* keys;
    std::vector<std::string> rows;  // rows 1.. as shown; empty: the topic menu is back
  } cases[] = {
      {"after the last line", Lines(2) + "\x1a", "", {"     LINE 1", "     LINE 2", ""}},
      {"before more lines", Lines(1) + "\x1a" + Lines(3), "", {"     LINE 1", ""}},
      {"inside a line", "LINE 1\r\nLINE 2\x1aLINE 3\r\n", "", {"     LINE 1", "     LINE 2", ""}},
      {"alone", "\x1a\r\nLINE 1\r\n", "", {}},
      {"after a whole page", Lines(24) + "\x1a\r\n", " ", {}},
  };
  for (const auto& c : cases) {
    WorkingDirectory dir;
    dir.Write("HELP6.ZOD", c.text);
    HelpRun run(std::string("6\n") + c.keys);
    EXPECT_FALSE(run.Run()) << c.name;
    // A mark at the very start shows no page, so the menu returns without a key; after 24 lines
    // one key is needed for the full page.
    if (c.rows.empty()) {
      EXPECT_TRUE(run.OnTopicMenu()) << c.name;
      continue;
    }
    // An empty entry in rows checks that the row after the text is blank.
    for (std::size_t i = 0; i < c.rows.size(); ++i)
      EXPECT_EQ(run.Row(static_cast<int>(i) + 1), c.rows[i]) << c.name << " row " << i + 1;
    EXPECT_EQ(run.At(25, 60, 21), " Any key to continue ") << c.name;
  }
}

TEST(Pager, MissingHelpFileIsReportedAndLeavesForTheMainMenu) {
  WorkingDirectory empty;
  for (int topic : {3, 12}) {
    HelpRun run(std::to_string(topic) + "\n");
    // Run catches only the end of the script, so the jump to the main menu reaches the test, with
    // the report still on the screen.
    EXPECT_THROW(run.Run(), BackToMainMenu);
    const std::string name = HelpFileName(topic);
    EXPECT_EQ(run.Row(22), " " + name + " file not found.");
    EXPECT_EQ(run.Row(23), " README.DOC file describes how to install CELESTRA.");
    EXPECT_EQ(run.handler.flags().helpFileName, name);
  }
}

// The delivered help texts, as the pager reads them.
TEST(HelpFiles, TwelveTopicsInCodePage437WithCrLfLines) {
  // In topic order: the first line of each file must equal titles[topic - 1].
  const char* titles[] = {"OVERVIEW",
                          "CHART CALCULATION",
                          "ASPECTS",
                          "MIDPOINTS",
                          "SUPPLEMENTAL CALCULATIONS",
                          "SAVED CHARTS",
                          "GRAPHICS",
                          "CHART COMPARISON AND COMMUNICATION INDEXES",
                          "FIND COMPATIBLE CHARTS",
                          "CUSTOMIZING THE PROGRAM",
                          "TRANSITS LIST",
                          "BOOK RECOMMENDATIONS"};
  for (int topic = 1; topic <= 12; ++topic) {
    const std::string name = HelpFileName(topic);
    // Read straight from disk, not through the PC's files, and in binary mode so that CR LF can be
    // checked.
    std::ifstream in(std::string(CELESTRA_SOURCE_DATA_DIR) + "/" + name, std::ios::binary);
    ASSERT_TRUE(in) << name;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Must stop the test for a shorter text, because size() - 2 would wrap round below.
    ASSERT_GE(text.size(), 2u) << name;
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n") << name;
    std::size_t start = 0;
    int lines = 0;
    while (start < text.size()) {
      const std::size_t end = text.find("\r\n", start);
      // Must stop the test as well: npos + 2 wraps to 1, and the loop would start over from there.
      ASSERT_NE(end, std::string::npos) << name;
      const std::string line = text.substr(start, end - start);
      if (lines == 0) {
        EXPECT_EQ(line, titles[topic - 1]) << name;
      }
      // With the pager's indent of five, 74 characters reach column 79, so a line does not wrap on
      // the 80-column screen.
      EXPECT_LE(line.size(), 74u) << name << ": " << line;
      // The unsigned type matters: where char is signed, code page 437 characters above 127 would
      // be negative and fail. Tabs, stray line ends and Ctrl-Z are below 32 and are refused.
      for (unsigned char c : line) EXPECT_GE(c, 32) << name << ": " << line;
      ++lines;
      start = end + 2;
    }
    EXPECT_GE(lines, 20) << name;
  }
}

}  // namespace
}  // namespace celestra::shell
