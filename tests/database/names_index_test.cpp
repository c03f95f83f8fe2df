// The names index: the stored line, reading entries (three items, the empty-first-line rule,
// lines that do not parse), the lookup by name, and the sort order.
#include "database/names_index.hpp"

#include <gtest/gtest.h>

#include <random>

#include "base/failure.hpp"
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

// The line without its CR LF, read back.
IndexEntry ReadBack(const std::string& line) {
  EXPECT_EQ(line.substr(line.size() - 2), "\r\n");
  return ParseIndexEntry(std::string_view(line).substr(0, line.size() - 2));
}

TEST(IndexLine, NamesAreWrittenSoTheyReadBack) {
  struct Case {
    std::string name;     // the last name written
    std::string written;  // how the line holds it
    std::string read;     // what the reader takes back
  } cases[] = {
      {"SMITH", "SMITH", "SMITH"},
      {"", "", ""},
      {"VAN DYKE", "VAN DYKE", "VAN DYKE"},
      {"O\"BRIEN", "O\"BRIEN", "O\"BRIEN"},  // a double quote inside needs no quotes
      {"SMITH, JR", "\"SMITH, JR\"", "SMITH, JR"},
      {" ANN", "\" ANN\"", " ANN"},
      {"ANN ", "\"ANN \"", "ANN "},
      {"   ", "\"   \"", "   "},
      // Names no line can hold as they are.
      {"\"QUOTED", "?QUOTED", "?QUOTED"},
      {"\"A, B\"", "\"?A, B?\"", "?A, B?"},
      {"A\rB\nC", "A?B?C", "A?B?C"},
      {std::string("END\x1A") + "MORE", "END?MORE", "END?MORE"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IndexSafeName(c.name), c.read) << c.name;
    const std::string line = IndexLine({c.name, "JOHN", 2});
    EXPECT_EQ(line, c.written + ",JOHN, 2 \r\n") << c.name;
    EXPECT_EQ(ReadBack(line), (IndexEntry{c.read, "JOHN", 2})) << c.name;
    // The first name is written by the same rule.
    EXPECT_EQ(ReadBack(IndexLine({"DOE", c.name, 7})), (IndexEntry{"DOE", c.read, 7})) << c.name;
  }
}

// Any line the reader takes (it never holds a line end; a Ctrl-Z would end the text), written
// back as the entry it gave, reads as that entry again: nothing is unquoted, split or lost.
TEST(IndexLine, EveryEntryTheReaderGivesIsWrittenBackTheSame) {
  std::mt19937 random(14);
  const std::string alphabet = "AZ ,\"\t7-.\x8E";
  std::uniform_int_distribution<std::size_t> length(0, 24);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  for (int i = 0; i < 20000; ++i) {
    std::string line;
    for (std::size_t n = length(random); n > 0; --n) line += alphabet[pick(random)];
    const IndexEntry entry = ParseIndexEntry(line);
    EXPECT_EQ(IndexSafeName(entry.lastName), entry.lastName) << line;
    EXPECT_EQ(IndexSafeName(entry.firstName), entry.firstName) << line;
    const std::string written = IndexLine(entry);
    ASSERT_EQ(ReadBack(written), entry) << "read: " << line << "\nwritten: " << written;
  }
}

// Names of any bytes: the line has no line end inside, and reads back as the names made safe,
// which making safe again leaves as they are.
TEST(IndexLine, AnyNamesReadBackAsTheirSafeForm) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int> length(0, 16);
  auto name = [&] {
    std::string text;
    for (int n = length(random); n > 0; --n) {
      // Mostly the characters that matter to the line.
      const int b = byte(random);
      text += b < 160 ? ",\" \r\n\x1a"[b % 6] : static_cast<char>(b);
    }
    return text;
  };
  for (int i = 0; i < 20000; ++i) {
    const IndexEntry entry{name(), name(), static_cast<std::int32_t>(byte(random)) - 128};
    const std::string line = IndexLine(entry);
    EXPECT_EQ(line.find_first_of("\r\n\x1a"), line.size() - 2) << line;
    const IndexEntry safe{IndexSafeName(entry.lastName), IndexSafeName(entry.firstName),
                          entry.recordNumber};
    ASSERT_EQ(ReadBack(line), safe) << line;
    EXPECT_EQ(IndexSafeName(safe.lastName), safe.lastName);
  }
}

TEST(RebuiltIndexLine, CutFieldsKeepTheirPaddingAndReadBackWithout) {
  struct Case {
    const char* cut;      // a name as the rebuild cuts it from its field
    const char* written;  // in the line
    const char* read;     // read back, and IndexNameOfField
  } cases[] = {
      {"JOHN", "JOHN", "JOHN"},
      {"ABCDEFGHI ", "ABCDEFGHI ", "ABCDEFGHI"},
      {"          ", "          ", ""},
      {"  X       ", "  X       ", "X"},
      {"SMITH, JR", "\"SMITH, JR\"", "SMITH, JR"},
      {"A,B         ", "\"A,B\"", "A,B"},
      {"\"Q\"        ", "?Q?        ", "?Q?"},
  };
  for (const auto& c : cases) {
    const std::string line = RebuiltIndexLine(c.cut, c.cut, 3);
    EXPECT_EQ(line, std::string(c.written) + "," + c.written + ", 3 \r\n") << c.cut;
    EXPECT_EQ(ReadBack(line), (IndexEntry{c.read, c.read, 3})) << c.cut;
    EXPECT_EQ(IndexNameOfField(c.cut), c.read) << c.cut;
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
