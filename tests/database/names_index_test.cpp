// The names index: the stored line, reading entries (three items, the empty-first-line rule,
// lines that do not parse), the lookup by name, and the sort order.
#include "database/names_index.hpp"

#include <gtest/gtest.h>

#include "engine/failure.hpp"
#include "tests/database/scratch_files.hpp"

namespace celestra::database {
namespace {

TEST(IndexLine, StoredForm) {
  EXPECT_EQ(IndexLine({"SMITH", "JOHN", 12}), "SMITH,JOHN, 12 \r\n");
  EXPECT_EQ(IndexLine({"DOE", "", 1}), "DOE,, 1 \r\n");
  EXPECT_EQ(IndexLine({"X", "Y", -3}), "X,Y,-3 \r\n");
  // Record numbers beyond seven digits are written whole, not in exponent form.
  EXPECT_EQ(IndexLine({"A", "B", 123456789}), "A,B, 123456789 \r\n");
}

TEST(IndexLine, NamesTheLineCannotHold) {
  EXPECT_EQ(IndexSafeName("SMITH, JR"), "SMITH? JR");
  EXPECT_EQ(IndexSafeName("A\rB\nC"), "A?B?C");
  EXPECT_EQ(IndexSafeName("\"QUOTED"), "?QUOTED");
  EXPECT_EQ(IndexSafeName("O\"BRIEN"), "O\"BRIEN");
  EXPECT_EQ(IndexSafeName("A\x1a"
                          "B"),
            "A?B");
  // A name made safe reads back as written, with the record number in its place.
  for (const char* name : {"SMITH, JR", "\"Q\"", "A\rB", "\x1a"}) {
    const std::string line = IndexLine({IndexSafeName(name), "ANN", 7});
    const IndexEntry back = ParseIndexEntry(line.substr(0, line.size() - 2));
    EXPECT_EQ(back.lastName, IndexSafeName(name)) << name;
    EXPECT_EQ(back.recordNumber, 7) << name;
  }
}

TEST(ParseIndexEntry, ItemsOfOneLine) {
  struct Case {
    const char* line;
    IndexEntry entry;
  } cases[] = {
      {"SMITH,JOHN, 12 ", {"SMITH", "JOHN", 12}},
      {"  SMITH ,  JOHN  ,12", {"SMITH", "JOHN", 12}},
      {"SMITH,ABCDEFGHI , 3 ", {"SMITH", "ABCDEFGHI", 3}},
      {"SMITH,          , 4 ", {"SMITH", "", 4}},
      {"", {"", "", 0}},
      {"GARBAGE", {"GARBAGE", "", 0}},
      {"A,B,not a number", {"A", "B", 0}},
      {"A,B, 7.5", {"A", "B", 8}},
      {"A,B,-3", {"A", "B", -3}},
      {"A,B, 99999999999", {"A", "B", 2147483647}},
      {"SMITH, JR,JOHN, 5 ", {"SMITH", "JR", 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseIndexEntry(c.line), c.entry) << c.line;
}

TEST(IndexReader, EmptyFirstLineRuleAndLineEnds) {
  testing::ScratchFiles s;
  s.Write("POINTER.ZOD", "\r\nSMITH,JOHN, 1 \r\n\r\nDOE,JANE, 2 \nLAST,ONE, 3");
  for (bool skip : {false, true}) {
    s.files.Open(1, "POINTER.ZOD", platform::FileMode::kInput, 1);
    IndexReader reader(s.files, 1, skip);
    std::vector<IndexEntry> entries;
    while (auto e = reader.Next(1)) entries.push_back(*e);
    s.files.Close(1, 1);
    std::vector<IndexEntry> expected = {
        {"", "", 0}, {"SMITH", "JOHN", 1}, {"", "", 0}, {"DOE", "JANE", 2}, {"LAST", "ONE", 3}};
    // Only the first line is skipped; a later empty line reads as an entry.
    if (skip) expected.erase(expected.begin());
    EXPECT_EQ(entries, expected) << skip;
  }
}

TEST(IndexReader, EndOfFileMarkEndsTheIndex) {
  testing::ScratchFiles s;
  const std::string two = "SMITH,JOHN, 1 \r\nDOE,JANE, 2 \r\n";
  struct Case {
    const char* name;
    std::string text;
    std::size_t entries;
  } cases[] = {
      {"after the last line", two + "\x1a", 2},
      {"before more lines", two + "\x1aLAST,ONE, 3 \r\n", 2},
      {"inside a line", "SMITH,JOHN, 1 \r\nDOE,JANE, 2 \x1aJUNK\r\nLAST,ONE, 3 \r\n", 2},
      {"alone", "\x1a" + two, 0},
  };
  for (const auto& c : cases) {
    s.Write("POINTER.ZOD", c.text);
    s.files.Open(1, "POINTER.ZOD", platform::FileMode::kInput, 1);
    IndexReader reader(s.files, 1);
    std::vector<IndexEntry> entries;
    while (auto e = reader.Next(1)) entries.push_back(*e);
    ASSERT_EQ(entries.size(), c.entries) << c.name;
    if (c.entries == 2) {
      EXPECT_EQ(entries[1], (IndexEntry{"DOE", "JANE", 2})) << c.name;
    }
    // Reading on past the mark is reading past the end.
    try {
      s.files.ReadLine(1, 1);
      ADD_FAILURE() << c.name << ": a line after the mark";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.code, platform::errors::kInputPastEnd) << c.name;
    }
    s.files.Close(1, 1);
  }
}

TEST(FindRecordByName, FirstExactMatch) {
  testing::ScratchFiles s;
  s.Write("POINTER.ZOD",
          "SMITH,ANN, 3 \r\nSMITH,JOHN, 12 \r\nSMITH,JOHN, 14 \r\nSMITH,ABCDEFGHI , 5 \r\n");
  struct Case {
    const char* first;
    const char* last;
    std::optional<std::int32_t> record;
  } cases[] = {
      {"JOHN", "SMITH", 12}, {"ANN", "SMITH", 3},  {"ABCDEFGHI", "SMITH", 5},
      {"john", "smith", {}}, {"JOH", "SMITH", {}}, {"", "", {}},
  };
  for (const auto& c : cases) {
    s.files.Open(1, "POINTER.ZOD", platform::FileMode::kInput, 1);
    EXPECT_EQ(FindRecordByName(s.files, 1, c.first, c.last, 1), c.record) << c.first;
    s.files.Close(1, 1);
  }
  s.Write("EMPTY.ZOD", "");
  s.files.Open(1, "EMPTY.ZOD", platform::FileMode::kInput, 1);
  EXPECT_EQ(FindRecordByName(s.files, 1, "", "", 1), std::nullopt);
}

TEST(SortedIndexLines, WholeLinesByCharacterCode) {
  const std::vector<std::string> lines = {"SMITH,JOHN, 1 ",
                                          "SMITH,ANN, 2 ",
                                          "DOE,JANE, 3 ",
                                          "smith,al, 4 ",
                                          "\x8E"
                                          "BERG,A, 5 ",
                                          "SMITH,ANN, 10 ",
                                          "",
                                          "SMITHE,B, 6 "};
  const std::vector<std::string> expected = {"",
                                             "DOE,JANE, 3 ",
                                             "SMITH,ANN, 10 ",
                                             "SMITH,ANN, 2 ",
                                             "SMITH,JOHN, 1 ",
                                             "SMITHE,B, 6 ",
                                             "smith,al, 4 ",
                                             "\x8E"
                                             "BERG,A, 5 "};
  EXPECT_EQ(SortedIndexLines(lines), expected);
}

}  // namespace
}  // namespace celestra::database
