// Program assistance through the real program: every delivered help topic pages through to its
// end and back to the topic menu.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/e2e/headless_run.hpp"

namespace celestra::testing {
namespace {

// The lines of a delivered help file, in UTF-8 as the screen dump shows them.
std::vector<std::string> HelpLines(int topic) {
  // Binary mode keeps the CR LF pairs that the split below looks for.
  std::ifstream in(std::string(CELESTRA_SOURCE_DATA_DIR) + "/HELP" + std::to_string(topic) + ".ZOD",
                   std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    // A last line without CR LF runs to the end of the text, while a final CR LF adds no empty
    // line: "A\r\nB" and "A\r\nB\r\n" both give two lines.
    if (end == std::string::npos) end = text.size();
    std::string line;
    // The unsigned type lets the comparison with 0xF8, the degree sign in code page 437, succeed;
    // a signed char would be negative.
    for (unsigned char c : text.substr(start, end - start))
      line += c == 0xF8 ? std::string("°") : std::string(1, static_cast<char>(c));
    lines.push_back(line);
    start = end + 2;
  }
  return lines;
}

TEST(HelpE2e, TopicMenuFromTheMainMenu) {
  ExpectScreens({
      {"topic menu",
       "1\n",
       {{1, 28, "PROGRAM ASSISTANCE"},
        {6, 7, " 1   OVERVIEW"},
        {13, 43, " 11  TRANSITS LIST"},
        {21, 31, "CHOICE ? "}}},
      {"back to the main menu", "1\n13\n", {{4, 31, "MAIN MENU"}}},
  });
}

TEST(HelpE2e, EveryTopicPagesToItsEnd) {
  ScratchDir dir;
  for (int topic = 1; topic <= 12; ++topic) {
    const std::vector<std::string> lines = HelpLines(topic);
    ASSERT_FALSE(lines.empty()) << topic;
    // Rounds up to whole pages of 24 lines: 24 lines make one page, 25 make two.
    const int pages = static_cast<int>((lines.size() + 23) / 24);
    const std::string choose = "1\n" + std::to_string(topic) + "\n";
    for (int page = 0; page < pages; ++page) {
      // A dump shows only the screen at the end, so each page needs a run of its own, with one
      // blank typed for each page turned.
      const RunResult run = RunHeadless(dir, choose + std::string(page, ' '));
      ASSERT_EQ(run.status, 0) << run.err;
      const std::size_t first = static_cast<std::size_t>(page) * 24;
      // The last page holds the remainder: of 50 lines, page index 2 shows 2.
      const std::size_t shown = std::min<std::size_t>(24, lines.size() - first);
      for (std::size_t i = 0; i < shown; ++i)
        EXPECT_EQ(TrimRight(run.rows[i]), TrimRight("     " + lines[first + i]))
            << "topic " << topic << " page " << page + 1;
      EXPECT_EQ(run.At(25, 60, 21), " Any key to continue ") << topic;
      // Esc is offered while the file has lines left, and at the 24th line of a full page.
      const bool esc = page + 1 < pages || shown == 24;
      // With 30 lines the second page shows 6 and offers no Esc; with 48 it is full and still
      // does.
      EXPECT_EQ(run.At(25, 1, 15), esc ? " Esc to return " : std::string(15, ' ')) << topic;
    }
    // One key more than it takes to reach the last page leaves the topic.
    const RunResult done = RunHeadless(dir, choose + std::string(pages, ' '));
    EXPECT_EQ(done.At(1, 28, 18), "PROGRAM ASSISTANCE") << "topic " << topic;
  }
}

TEST(HelpE2e, EscLeavesATopicAtOnce) {
  ExpectScreens({{"Esc", "1\n2\n{ESC}", {{1, 28, "PROGRAM ASSISTANCE"}}}});
}

TEST(HelpE2e, HelpFileInTheWorkingDirectoryComesFirst) {
  ScratchDir dir;
  dir.Write("HELP5.ZOD", "OUR OWN NOTES\r\n");
  // The scratch directory is the program's working directory, so its one-line HELP5.ZOD must
  // appear; one line is no full page, hence no Esc offer.
  const RunResult run = RunHeadless(dir, "1\n5\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(TrimRight(run.rows[0]), "     OUR OWN NOTES");
  EXPECT_EQ(run.At(25, 1, 15), std::string(15, ' '));
}

}  // namespace
}  // namespace celestra::testing
