// The saved-chart database through the program: saving, reviewing, deleting, sorting, rebuilding
// and the printout, the consistency screens, faults of the disk and the recovery after a crash.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "database/chart_record.hpp"
#include "database/mbf.hpp"
#include "database/names_index.hpp"
#include "platform/files.hpp"
#include "tests/e2e/headless_run.hpp"

namespace celestra::testing {
namespace {

using database::ChartRecord;

// The screen shows `text` at a row and column.
#define EXPECT_AT(run, row, col, text) \
  EXPECT_EQ((run).At(row, col, std::string(text).size()), std::string(text))
namespace fields = database::fields;

// Typed at the main menu: a chart, no hardcopy of its table, and SAVE CHART TO FILE.
std::string CalculateAndSave(const std::string& date) {
  // The date, time, zone, longitude and latitude are typed lines ended by ENTER, while y and n are
  // single keys. A newline after either would be left over as input for the next question. The
  // string begins at the main menu, so it can follow any key sequence that ends there.
  return "2\n" + date + "\npm\n3.30\n5\n74.00\n40.45\ny" + "n" + "6\n";
}
// The name dialogue answered and confirmed, then RETURN TO MAIN MENU.
std::string Names(const std::string& first, const std::string& last, const std::string& sex,
                  const std::string& remarks) {
  // An empty `remarks` leaves a bare ENTER, which the dialogue takes as none. The closing 8 goes
  // back to the main menu, where CalculateAndSave starts, so several saves can be joined into one
  // run.
  return first + "\n" + last + "\n" + sex + "\n" + remarks + "\ny" + "8\n";
}

// The member order matters, because the tests fill it as {first, last, date}. A person with an
// empty first name, such as {}, stands for a blank record in Seed, whatever the other two members
// hold.
struct Person {
  std::string first, last, date;
};

// A record as a save of this person writes it, with longitudes that depend on the person.
ChartRecord RecordOf(const Person& p, int seed) {
  // The seed makes each record recognisable. Seed 1 gives Position[1] = (37 + 23) % 360 = 60,
  // which the export test looks for, and seed 2 gives the remark "REMARK 2", which the review test
  // looks for. The other birth data are the same for everyone. The arrays are filled from index 1.
  chart::ChartData c;
  c.birth.FirstName = p.first;
  c.birth.LastName = p.last;
  c.birth.Sex = "F";
  c.birth.DateText = p.date;
  c.birth.TimeEntered = 10.30f;
  c.birth.AmPm = "AM";
  c.birth.ZoneEntered = 5;
  c.birth.LongitudeEntered = 74;
  c.birth.LatitudeEntered = 40.45f;
  c.birth.Remarks = "REMARK " + std::to_string(seed);
  for (int i = 1; i <= 15; ++i) c.Position[i] = static_cast<float>((seed * 37 + i * 23) % 360);
  for (int k = 1; k <= 12; ++k) c.Cusp[k] = static_cast<float>((seed * 11 + k * 30) % 360);
  for (int i = 1; i <= 10; ++i) c.RetroMark[i] = "  ";
  return database::RecordFromChart(c, shell::Settings{}, 1);
}

// CHART.ZOD with these people (an empty name is a blank record) and POINTER.ZOD in record order.
void Seed(const ScratchDir& dir, const std::vector<Person>& people) {
  // A blank record takes up its 256 bytes and its number but gets no index line. With {kFive[0],
  // {}, kFive[2]} the chart file is 768 bytes long and the index names records 1 and 3. Both files
  // are replaced, so a second call puts a directory back to the same start.
  std::string chart, index;
  for (std::size_t i = 0; i < people.size(); ++i) {
    const auto n = static_cast<std::int32_t>(i + 1);
    if (people[i].first.empty()) {
      chart += ChartRecord().bytes();
      continue;
    }
    chart += RecordOf(people[i], n).bytes();
    index += database::IndexLine({people[i].last, people[i].first, n});
  }
  dir.Write("CHART.ZOD", chart);
  dir.Write("POINTER.ZOD", index);
}

// Record numbers start at 1, so record 2 is at byte 256 and record 5 at byte 1024. A number past
// the end makes substr throw, which fails the test that asked for it.
std::string RecordBytes(const std::string& chart, int n) {
  return chart.substr(static_cast<std::size_t>(n - 1) * 256, 256);
}

// The last names are not in alphabetical order, since GAMMA stands before DELTA and EPSILON. A
// sort of these five therefore changes the index, and a test can tell sorted lines from lines in
// record order.
const std::vector<Person> kFive = {{"ANN", "ALPHA", "1.1.1901"},
                                   {"BEN", "BETA", "2.2.1902"},
                                   {"CAT", "GAMMA", "3.3.1903"},
                                   {"DAN", "DELTA", "4.4.1904"},
                                   {"EVE", "EPSILON", "5.5.1905"}};

// Every used record has exactly one index line with its names, and every line a used record.
std::string Inconsistency(const ScratchDir& dir) {
  // The result is empty when the two files agree and otherwise names the first disagreement found.
  // The chart file is read first, to learn which records are in use, and then each index line is
  // held against that list. Reading the files directly keeps the check apart from the run that
  // wrote them.
  const std::string chart = dir.Read("CHART.ZOD");
  if (chart.size() % 256 != 0) return "torn chart file";
  // Maps the number of each used record to its names in the form "LAST,FIRST". The names come from
  // the padded fields of 10 and 12 characters, so a longer name, which the index keeps in full,
  // would be reported as differing. Tests that call this function use names that fit.
  std::map<std::int32_t, std::string> used;
  for (std::size_t n = 1; n <= chart.size() / 256; ++n) {
    ChartRecord r(RecordBytes(chart, static_cast<int>(n)));
    if (!database::IsEmptyRecord(r))
      used[static_cast<std::int32_t>(n)] =
          database::CutBeforeDoubleSpace(r.Text(fields::kLastName)) + "," +
          database::CutBeforeDoubleSpace(r.Text(fields::kFirstName));
  }
  // Counts the lines met for each record number, so that a repeated number is noticed as well as a
  // missing one.
  std::map<std::int32_t, int> seen;
  // Readers end the index at an end-of-file mark.
  std::string index = platform::TextBeforeEndMark(dir.Read("POINTER.ZOD"));
  std::size_t start = 0;
  while (start < index.size()) {
    std::size_t end = index.find("\r\n", start);
    // The last line needs its CR LF too. A line cut short by an interrupted write is reported here
    // and is not parsed as if it were whole.
    if (end == std::string::npos) return "index line without CR LF";
    auto entry = database::ParseIndexEntry(index.substr(start, end - start));
    start = end + 2;
    // The lookup comes before the count, so `seen` can hold only numbers that are also in `used`.
    // The comparison of the two sizes at the end depends on that.
    auto it = used.find(entry.recordNumber);
    if (it == used.end()) return "line for unused record " + std::to_string(entry.recordNumber);
    if (it->second != entry.lastName + "," + entry.firstName) return "names differ";
    if (++seen[entry.recordNumber] > 1) return "two lines for one record";
  }
  // By now each number in `seen` is a used record with one line, so equal sizes mean that no
  // record was left out. With used records 1 and 3 and a line for 1 only, the sizes are 2 and 1.
  if (seen.size() != used.size()) return "record without index line";
  return "";
}

// Starts with neither file present, so the save has to create both and number the chart 1. The
// record is checked by byte offset, which pins down the layout of the file and not just what the
// program can read back.
TEST(SaveChart, FirstSaveInAnEmptyDirectory) {
  ScratchDir dir;
  auto run =
      RunHeadless(dir, CalculateAndSave("7.4.1976") + Names("John", "Smith", "m", "A remark"));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_AT(run, 4, 31, "MAIN MENU");
  EXPECT_EQ(dir.Read("POINTER.ZOD"), "SMITH,JOHN, 1 \r\n");
  const std::string chart = dir.Read("CHART.ZOD");
  ASSERT_EQ(chart.size(), 256u);
  // These 34 bytes are four padded fields: first name 10, last name 12, sex 1 and date 11. The
  // typed lower case is stored in capitals.
  EXPECT_EQ(chart.substr(0, 34), "JOHN      SMITH       M7.4.1976   ");
  // A number takes four bytes and a space. The space also ends the \x82 escape, which would
  // otherwise go on through any hex digits that followed it.
  EXPECT_EQ(chart.substr(34, 5), "\x33\x33\x53\x82 ");  // 3.30
  EXPECT_EQ(chart.substr(39, 2), "PM");
  // The length 5 has to be given because the literal begins with zero bytes. Built from the
  // pointer alone, the string would end at the first of them and be empty.
  EXPECT_EQ(chart.substr(41, 5), std::string("\x00\x00\x20\x83 ", 5));  // 5
  EXPECT_EQ(chart.substr(173, 16), "PLACIDUSTROPICAL");
  EXPECT_EQ(chart.substr(206, 20), "A REMARK            ");
  // The working files of a save must be gone once it has succeeded. A journal left here would make
  // the next run take the save for an interrupted one.
  EXPECT_FALSE(dir.Exists("TEMP1.ZOD"));
  EXPECT_FALSE(dir.Exists("WRITE.TST"));
  EXPECT_FALSE(dir.Exists("JOURNAL.ZOD"));
  // The stored positions are the calculated ones.
  auto table = RunProgram(dir, {"db", "show", "1"});
  // The same birth data are calculated afresh from the command line and compared with the saved
  // record. Both texts are cut at POSITIONS because what comes before it need not match. If the
  // word were missing from either, substr would throw and the test would fail.
  auto direct = RunProgram(dir, {"chart", "--date", "7.4.1976", "--time", "3.30", "--ampm", "PM",
                                 "--zone", "5", "--long", "74.00", "--lat", "40.45"});
  ASSERT_EQ(table.status, 0) << table.err;
  EXPECT_EQ(table.out.substr(table.out.find("POSITIONS")).substr(0, 300),
            direct.out.substr(direct.out.find("POSITIONS")).substr(0, 300));
}

TEST(SaveChart, NameDialogueScreen) {
  ScratchDir dir;
  // The keys stop after the n, and the run ends with the screen as it was at that moment. Many
  // tests here use a shortened key sequence in this way to look at a question that is still
  // waiting for its answer.
  auto run = RunHeadless(dir, CalculateAndSave("7.4.1976") + "John\nSmith\nm\n\nn");
  EXPECT_AT(run, 25, 51, "X to exit without saving");
  EXPECT_AT(run, 3, 1, "FIRST NAME? John");
  EXPECT_AT(run, 4, 1, "LAST NAME? Smith");
  EXPECT_AT(run, 6, 1, "SEX  M/F? m");
  EXPECT_AT(run, 8, 1, "REMARKS (20 characters, ENTER for none)? ");
  // The single key n is echoed as a capital, while the typed lines above, such as the sex, stay on
  // the screen as they were entered.
  EXPECT_AT(run, 10, 1, "All OK?  Y/N  N");
  // Anything but Y asks the four questions again below, without clearing.
  EXPECT_AT(run, 11, 1, "FIRST NAME? ");
  EXPECT_FALSE(dir.Exists("POINTER.ZOD"));
  // A chart file may already exist at this point, but it must hold nothing. The index may not
  // exist at all.
  EXPECT_FALSE(dir.Exists("CHART.ZOD") && !dir.Read("CHART.ZOD").empty());
}

TEST(SaveChart, AnswersAsStored) {
  // Each case gives the typed names and remark, then the record fields and the index line they
  // must lead to. The record cuts a first name to 10 characters and a remark to 20. The index is
  // not bound by those widths, so CHRISTOPHERS is whole there but CHRISTOPHE in the record.
  struct Case {
    const char* name;
    std::string first, last, remarks;
    std::string recordFirst, recordLast, recordRemarks, indexLine;
  } cases[] = {
      {"12-character first name", "Christophers", "Lee", "", "CHRISTOPHE", "LEE         ",
       std::string(20, ' '), "LEE,CHRISTOPHERS, 1 \r\n"},
      {"25-character remark", "Ann", "Smith", "abcdefghijklmnopqrstuvwxy", "ANN       ",
       "SMITH       ", "ABCDEFGHIJKLMNOPQRST", "SMITH,ANN, 1 \r\n"},
      {"inner blank", "Ann Marie", "Van Dyke", "x", "ANN MARIE ", "VAN DYKE    ",
       "X                   ", "VAN DYKE,ANN MARIE, 1 \r\n"},
  };
  for (const auto& c : cases) {
    // A new directory for each case keeps the expected record number at 1 and the chart file at
    // 256 bytes.
    ScratchDir dir;
    auto run =
        RunHeadless(dir, CalculateAndSave("1.2.1950") + Names(c.first, c.last, "f", c.remarks));
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string chart = dir.Read("CHART.ZOD");
    ASSERT_EQ(chart.size(), 256u) << c.name;
    EXPECT_EQ(chart.substr(0, 10), c.recordFirst) << c.name;
    EXPECT_EQ(chart.substr(10, 12), c.recordLast) << c.name;
    EXPECT_EQ(chart.substr(22, 1), "F") << c.name;
    EXPECT_EQ(chart.substr(206, 20), c.recordRemarks) << c.name;
    EXPECT_EQ(dir.Read("POINTER.ZOD"), c.indexLine) << c.name;
  }
}

// A name in double quotes may hold a comma; the index keeps it quoted through every later
// rewrite, and the name finds its chart.
TEST(SaveChart, QuotedNamesKeepTheirCommas) {
  const std::string date = "1.2.1950";
  {
    ScratchDir dir;
    auto run = RunHeadless(dir, CalculateAndSave(date) + Names("John", "\"Smith, Jr\"", "m", ""));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(dir.Read("POINTER.ZOD"), "\"SMITH, JR\",JOHN, 1 \r\n");
    EXPECT_EQ(dir.Read("CHART.ZOD").substr(0, 22), "JOHN      SMITH, JR   ");
    EXPECT_EQ(Inconsistency(dir), "");
  }
  ScratchDir dir;
  Seed(dir, {kFive[0], {"JOHN", "SMITH, JR", "2.2.1902"}});
  // The index is written out by hand so that the quoted line has a fixed form that does not come
  // from IndexLine. The two saves that follow rewrite the file twice in one run, and the quotes
  // must survive both.
  dir.Write("POINTER.ZOD", "ALPHA,ANN, 1 \r\n\"SMITH, JR\",JOHN, 2 \r\n");
  auto run = RunHeadless(dir, CalculateAndSave(date) + Names("New", "One", "m", "") +
                                  CalculateAndSave(date) + Names("Two", "Other", "f", ""));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(dir.Read("POINTER.ZOD"),
            "ALPHA,ANN, 1 \r\n\"SMITH, JR\",JOHN, 2 \r\nONE,NEW, 3 \r\nOTHER,TWO, 4 \r\n");
  EXPECT_EQ(Inconsistency(dir), "");
  // After 3 at the main menu, n skips the list of names and asks for a first and a last name. The
  // last name is typed in quotes again because of its comma, and in lower case to show that the
  // search ignores case.
  auto found = RunHeadless(dir, "3\nnjohn\n\"smith, jr\"\n");
  EXPECT_AT(found, 1, 1, "JOHN SMITH, JR ");
  EXPECT_AT(found, 3, 1, "DATE: 2.2.1902  ");
}

// An index line for a record that holds no chart (cut off the end of the file, or blank) must
// not survive the save that puts a new chart there, or that name would load the new chart.
TEST(SaveChart, NoStaleLineNamesTheNewRecord) {
  for (const bool torn : {true, false}) {
    ScratchDir dir;
    // The torn file is cut to 612 bytes, two whole records and 100 bytes of the third, while
    // Seed's index still has a line for record 3. In the other case Seed writes no line for the
    // blank record, so the stale one is added by hand. Either way the new chart must become record
    // 3 and the old line must go.
    if (torn) {
      Seed(dir, {kFive[0], kFive[1], kFive[2]});
      dir.Write("CHART.ZOD", dir.Read("CHART.ZOD").substr(0, 2 * 256 + 100));
    } else {
      Seed(dir, {kFive[0], kFive[1], {}});
      dir.Write("POINTER.ZOD", dir.Read("POINTER.ZOD") + "GAMMA,CAT, 3 \r\n");
    }
    auto run = RunHeadless(dir, CalculateAndSave("1.2.1950") + Names("New", "One", "m", ""));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(dir.Read("POINTER.ZOD"), "ALPHA,ANN, 1 \r\nBETA,BEN, 2 \r\nONE,NEW, 3 \r\n") << torn;
    EXPECT_EQ(Inconsistency(dir), "") << torn;
    // CAT GAMMA must now be unknown. If her line had stayed, it would carry the number 3 and bring
    // up the chart of NEW ONE.
    auto review = RunHeadless(dir, "3\nncat\ngamma\n");
    EXPECT_AT(review, 5, 1, "No such name on file!  Try again?  Y/N  ") << torn << review.out;
  }
}

// Record numbers are 32-bit and the index reads larger ones as 2147483647: the save fills the
// file up to record 2147483646 and then reports it full, writing nothing.
TEST(SaveChart, ChartFileAsLongAsTheIndexCanNameIsFull) {
  // The four lengths lie around the limit. From 2147483645 records one more save fits and becomes
  // record 2147483646. With 2147483646 the file is full, and the last two check that longer files
  // are also refused, the final one having a count that no longer fits a signed 32-bit number.
  struct Case {
    std::uintmax_t records;  // the file's length in records (sparse: zero bytes after record 1)
    bool full;
  } cases[] = {{2147483645u, false}, {2147483646u, true}, {2147483647u, true}, {2147483653u, true}};
  for (const auto& c : cases) {
    ScratchDir dir;
    Seed(dir, {kFive[0]});
    const std::string chartPath = dir.path() + "/CHART.ZOD";
    std::error_code error;
    // The product is worked out in uintmax_t, since 2147483645 * 256 is 549755813120 bytes, far
    // beyond 32 bits. Only record 1 has real contents, so a file system with sparse files needs
    // hardly any space for it.
    std::filesystem::resize_file(chartPath, c.records * 256, error);
    // A file system may refuse a file of this length, which says nothing about the program. The
    // skip leaves the whole test, including the cases still to come.
    if (error) GTEST_SKIP() << "no sparse file of " << c.records << " records: " << error.message();
    // A full file is reported before the name dialogue.
    auto run = RunHeadless(
        dir, CalculateAndSave("1.2.1950") + (c.full ? "" : Names("New", "One", "m", "")));
    EXPECT_EQ(run.status, 0) << run.err;
    if (c.full) {
      bool shown = false;
      for (int row = 1; row <= 25; ++row)
        shown = shown || run.RowContains(row, "ERROR - DISK FULL");
      EXPECT_TRUE(shown) << c.records << "\n" << run.out;
      EXPECT_EQ(std::filesystem::file_size(chartPath), c.records * 256) << c.records;
      EXPECT_EQ(dir.Read("POINTER.ZOD"), "ALPHA,ANN, 1 \r\n") << c.records;
    } else {
      EXPECT_EQ(std::filesystem::file_size(chartPath), (c.records + 1) * 256) << c.records;
      // The new chart goes to the end although records 2 and up hold nothing but zero bytes. A
      // blank record is one of 256 spaces, so the zero-filled ones are not taken as free slots.
      EXPECT_EQ(dir.Read("POINTER.ZOD"), "ALPHA,ANN, 1 \r\nONE,NEW, 2147483646 \r\n") << run.out;
    }
    EXPECT_FALSE(dir.Exists("JOURNAL.ZOD")) << c.records;
  }
}

TEST(SaveChart, XLeavesWithoutSavingAndTheIndexUnchanged) {
  // X is tried at the first name, the last name and the sex, in both cases of the letter. What was
  // typed before it is dropped, and the program returns to the menu from which the save was
  // chosen.
  for (const char* keys : {"x\n", "Jo\nx\n", "Jo\nDoe\nX\n"}) {
    ScratchDir dir;
    Seed(dir, kFive);
    const std::string chart = dir.Read("CHART.ZOD");
    const std::string index = dir.Read("POINTER.ZOD");
    auto run = RunHeadless(dir, CalculateAndSave("1.2.1950") + keys);
    EXPECT_AT(run, 1, 22, "CALCULATION OPTIONS MENU") << keys;
    EXPECT_EQ(dir.Read("CHART.ZOD"), chart) << keys;
    EXPECT_EQ(dir.Read("POINTER.ZOD"), index) << keys;
    EXPECT_FALSE(dir.Exists("TEMP1.ZOD")) << keys;
  }
}

TEST(SaveChart, FirstBlankSlotAfterDeletes) {
  ScratchDir dir;
  // Records 3, 4 and 5 are blank, as deletes leave them. The save must take the first of them,
  // record 3, and leave the other two blank and the file at 1280 bytes.
  Seed(dir, {kFive[0], kFive[1], {}, {}, {}});
  auto run = RunHeadless(dir, CalculateAndSave("1.2.1950") + Names("New", "One", "m", ""));
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string chart = dir.Read("CHART.ZOD");
  ASSERT_EQ(chart.size(), 5 * 256u);
  EXPECT_EQ(chart.substr(2 * 256, 13), "NEW       ONE");
  EXPECT_EQ(RecordBytes(chart, 4), std::string(256, ' '));
  EXPECT_EQ(dir.Read("POINTER.ZOD"), "ALPHA,ANN, 1 \r\nBETA,BEN, 2 \r\nONE,NEW, 3 \r\n");
}

TEST(SaveChart, IndexWithoutChartFile) {
  const std::string index = "SMITH,JOHN, 1 \r\n";
  {
    ScratchDir dir;
    dir.Write("POINTER.ZOD", index);
    // The keys end at the question, so this run only shows the two messages. The run after it uses
    // the same directory and relies on the index still being there.
    auto ask = RunHeadless(dir, CalculateAndSave("1.2.1950"));
    EXPECT_AT(ask, 10, 10, "POINTER.ZOD file present, but no CHART.ZOD file!!");
    EXPECT_AT(ask, 12, 10, "Kill existing pointer file and restart both files?  Y/N  ");
    // No ends the program there: more keys are never read, the message stays on the screen.
    auto no = RunHeadless(dir, CalculateAndSave("1.2.1950") + "n" + "9\n");
    EXPECT_EQ(no.status, 0);
    EXPECT_AT(no, 12, 10, "Kill existing pointer file and restart both files?  Y/N  N");
    EXPECT_EQ(dir.Read("POINTER.ZOD"), index);
    EXPECT_FALSE(dir.Exists("TEMP1.ZOD"));
  }
  ScratchDir dir;
  dir.Write("POINTER.ZOD", index);
  // After the y the name dialogue goes on as usual. The line for SMITH is gone and the numbering
  // starts again at 1, because an old index has no meaning for a new chart file.
  auto yes = RunHeadless(dir, CalculateAndSave("1.2.1950") + "y" + Names("Jane", "Doe", "f", ""));
  ASSERT_EQ(yes.status, 0) << yes.err;
  EXPECT_EQ(dir.Read("POINTER.ZOD"), "DOE,JANE, 1 \r\n");
  EXPECT_EQ(dir.Read("CHART.ZOD").size(), 256u);
}

TEST(SaveChart, ChartFileWithoutIndex) {
  ScratchDir dir;
  Seed(dir, {kFive[0]});
  // Seed writes both files, so the index is removed afterwards. The save must then refuse and
  // create no index, since one holding only the new chart would leave ANN ALPHA without a line.
  std::remove((dir.path() + "/POINTER.ZOD").c_str());
  const std::string chart = dir.Read("CHART.ZOD");
  auto run = RunHeadless(dir, CalculateAndSave("1.2.1950"));
  EXPECT_AT(run, 10, 10, "File CHART.ZOD present, but POINTER.ZOD file missing!!");
  EXPECT_AT(run, 12, 10, "Recreate POINTER.ZOD file with utility in File Utilities Menu!!");
  EXPECT_EQ(dir.Read("CHART.ZOD"), chart);
  EXPECT_FALSE(dir.Exists("POINTER.ZOD"));
  EXPECT_FALSE(dir.Exists("TEMP1.ZOD"));
}

TEST(SaveChart, NotFromTheSavedChartOptions) {
  ScratchDir dir;
  Seed(dir, kFive);
  const std::string chart = dir.Read("CHART.ZOD");
  // CalculateAndSave cannot be used because its first key belongs to the main menu. Here the
  // calculation is reached through a saved chart and option 5 of its menu, after which the answers
  // have the same form. One operand has to be a std::string, as two literals cannot be added.
  const std::string keys =
      "3\ny1\nn" + std::string("5\n") + "1.2.1950\npm\n3.30\n5\n74.00\n40.45\ny" + "n" + "6\n";
  auto refused = RunHeadless(dir, keys);
  EXPECT_AT(refused, 1, 1, "You jumped here from saved chart review.  Cannot save chart.");
  // The extra space dismisses the message, and the program goes back to the saved chart menu from
  // which the calculation was reached, not to the main menu.
  auto back = RunHeadless(dir, keys + " ");
  EXPECT_AT(back, 2, 22, "SAVED CHART OPTIONS MENU");
  EXPECT_EQ(dir.Read("CHART.ZOD"), chart);
}

// Follows both ways of choosing a chart: y lists the names and asks for a record number, n asks
// for the names. The remark in the display shows which record was loaded, as it carries the seed.
TEST(ReviewSavedCharts, ByNumberAndByName) {
  ScratchDir dir;
  Seed(dir, kFive);
  auto list = RunHeadless(dir, "3\ny");
  EXPECT_AT(list, 1, 1, "Review names on file?  Y/N  Y");
  EXPECT_AT(list, 2, 1, "ALPHA,ANN, 1 ");
  EXPECT_AT(list, 6, 1, "EPSILON,EVE, 5 ");
  EXPECT_AT(list, 25, 1, "CHART SELECTED = CHART TO COMPARE OTHERS TO (CHART #1)");
  EXPECT_AT(list, 23, 1, "Record number to review ? ");
  // Five names fit on one page, so the 16 columns where "Enter M for More" would stand must be
  // blank.
  EXPECT_EQ(list.At(23, 60, 16), std::string(16, ' '));

  auto byNumber = RunHeadless(dir, "3\ny2\n");
  EXPECT_AT(byNumber, 1, 1, "BEN BETA ");
  EXPECT_AT(byNumber, 3, 1, "DATE: 2.2.1902  ");
  EXPECT_TRUE(byNumber.RowContains(11, "PLACIDUS HOUSE CUSPS" + std::string(18, ' ') + "REMARK 2"))
      << byNumber.out;

  auto byName = RunHeadless(dir, "3\nn");
  EXPECT_AT(byName, 1, 1, "FIRST NAME ? ");
  EXPECT_AT(byName, 25, 1, "CHART SELECTED = CHART TO COMPARE OTHERS TO (CHART #1)");
  auto found = RunHeadless(dir, "3\nncat\ngamma\n");
  EXPECT_AT(found, 1, 1, "CAT GAMMA ");

  auto options = RunHeadless(dir, "3\nncat\ngamma\nn");
  EXPECT_AT(options, 2, 22, "SAVED CHART OPTIONS MENU");
  EXPECT_AT(options, 5, 20, " 1   DISPLAY ASPECTS");
  EXPECT_AT(options, 13, 20, " 5   JUMP TO CHART CALCULATION");
  EXPECT_AT(options, 17, 20, " 7   RETURN TO MAIN MENU");
  EXPECT_AT(options, 22, 28, "CHOICE ? ");
  // Option 8 is refused because the menu for a first chart ends at 7. It exists only once a second
  // chart has been chosen for comparison.
  auto refused = RunHeadless(dir, "3\nncat\ngamma\nn8\n");
  EXPECT_AT(refused, 24, 49, "NOT AN OPTION - REENTER CHOICE");
}

TEST(ReviewSavedCharts, SecondChartIsComparedToTheFirst) {
  ScratchDir dir;
  Seed(dir, kFive);
  // Option 6 chooses another chart while the first is kept, and row 25 tells the two selections
  // apart. The menu of the second chart has one option more, the comparison, which moves the
  // return to the main menu from 7 to 8.
  auto run = RunHeadless(dir, "3\ny1\nn6\ny");
  EXPECT_AT(run, 25, 1, "CHART SELECTED = CHART TO COMPARE TO FIRST CHART (CHART#2)");
  auto menu = RunHeadless(dir, "3\ny1\nn6\ny2\nn");
  EXPECT_AT(menu, 13, 20, " 5   COMPARE THIS CHART TO THE FIRST CHART");
  EXPECT_AT(menu, 19, 20, " 8   RETURN TO MAIN MENU");
  auto back = RunHeadless(dir, "3\ny1\nn7\n");
  EXPECT_AT(back, 4, 31, "MAIN MENU");
}

TEST(ReviewSavedCharts, GivingUpAndBadNumbers) {
  ScratchDir dir;
  // The third record is blank, so number 3 lies inside the file but holds no chart. It must be
  // refused with the same message as 9, which lies beyond the end.
  Seed(dir, {kFive[0], kFive[1], {}});
  const std::string badNumber = "BAD RECORD NUMBER - REENTER CHOICE OR 0 TO EXIT";
  // Each case has a name, the keys and the texts expected by row and column. Letters in place of a
  // number act like 0 and return to the main menu. After a bad number any key starts the selection
  // again from its first question.
  const std::vector<ScreenCase> cases = {
      {"0 returns", "3\ny0\n", {{4, 31, "MAIN MENU"}}},
      {"X at the first name", "3\nnx\n", {{4, 31, "MAIN MENU"}}},
      {"unknown name", "3\nnzed\nnobody\n", {{5, 1, "No such name on file!  Try again?  Y/N  "}}},
      {"unknown name, no", "3\nnzed\nnobody\nn", {{4, 31, "MAIN MENU"}}},
      {"unknown name, again", "3\nnzed\nnobody\ny", {{1, 1, "FIRST NAME ? "}}},
      {"negative", "3\ny-3\n", {{23, 1, badNumber}}},
      {"blank record", "3\ny3\n", {{23, 1, badNumber}}},
      {"beyond the file", "3\ny9\n", {{23, 1, badNumber}}},
      {"not a number", "3\nyabc\n", {{4, 31, "MAIN MENU"}}},
      {"asked again", "3\ny9\n ", {{1, 1, "Review names on file?  Y/N  "}}},
  };
  ExpectScreens(dir, cases);
}

TEST(ReviewSavedCharts, PagesOfEighteenLines) {
  // No chart file is written, since the list needs only the index. The first page begins on row 2,
  // below the question, so NAME18 is on row 19. Later pages begin on row 1, and 40 names make
  // pages of 18, 18 and 4.
  ScratchDir dir;
  std::string index;
  for (int i = 1; i <= 40; ++i)
    index += "NAME" + std::to_string(i) + ",X, " + std::to_string(i) + " \r\n";
  dir.Write("POINTER.ZOD", index);
  auto first = RunHeadless(dir, "3\ny");
  EXPECT_AT(first, 19, 1, "NAME18,X, ");
  EXPECT_AT(first, 23, 60, "Enter M for More");
  auto second = RunHeadless(dir, "3\nym\n");
  EXPECT_AT(second, 1, 1, "NAME19,X, ");
  EXPECT_AT(second, 18, 1, "NAME36,X, ");
  EXPECT_AT(second, 23, 60, "Enter M for More");
  auto third = RunHeadless(dir, "3\nym\nM\n");
  EXPECT_AT(third, 1, 1, "NAME37,X, ");
  EXPECT_AT(third, 4, 1, "NAME40,X, ");
  EXPECT_EQ(third.At(5, 1, 10), std::string(10, ' '));
  EXPECT_EQ(third.At(23, 60, 16), std::string(16, ' '));

  // With exactly 18 names the page is full, and More is offered although nothing follows. Taking
  // it gives an empty page, and the question for the record number must still appear there.
  std::string eighteen;
  for (int i = 1; i <= 18; ++i)
    eighteen += "N" + std::to_string(i) + ",X, " + std::to_string(i) + " \r\n";
  dir.Write("POINTER.ZOD", eighteen);
  auto one = RunHeadless(dir, "3\ny");
  EXPECT_AT(one, 23, 60, "Enter M for More");
  auto more = RunHeadless(dir, "3\nym\n");
  EXPECT_EQ(more.At(1, 1, 10), std::string(10, ' '));
  EXPECT_AT(more, 23, 1, "Record number to review ? ");
  EXPECT_EQ(more.At(23, 60, 16), std::string(16, ' '));
}

TEST(ReviewSavedCharts, MissingIndex) {
  ScratchDir dir;
  auto run = RunHeadless(dir, "3\n");
  EXPECT_AT(run, 10, 1, "Pointer file not found!");
  EXPECT_AT(run, 11, 1, "If CHART.ZOD file exists, must recreate pointer file with ");
  EXPECT_AT(run, 12, 1, "utility in File Utilities Menu.");
  // A key dismisses the message and leads to the main menu, as there is nothing to choose from
  // without an index.
  auto back = RunHeadless(dir, "3\n ");
  EXPECT_AT(back, 4, 31, "MAIN MENU");
}

TEST(ReviewSavedCharts, DamagedRecordsAreRefusedNotShown) {
  ScratchDir dir;
  Seed(dir, {kFive[0], kFive[1]});
  std::string chart = dir.Read("CHART.ZOD");
  // Bytes 57 to 152 of record 2 are overwritten, and a tail too short for a record is added to the
  // file. The names of record 2 are untouched, so it is still in use and must be refused for its
  // contents. Record 1 must stay readable beside it.
  for (std::size_t i = 256 + 57; i < 256 + 153; ++i) chart[i] = '\xFF';
  dir.Write("CHART.ZOD", chart + "torn tail");
  auto run = RunHeadless(dir, "3\ny2\n");
  EXPECT_AT(run, 23, 1, "BAD RECORD NUMBER - REENTER CHOICE OR 0 TO EXIT");
  auto good = RunHeadless(dir, "3\ny1\n");
  EXPECT_AT(good, 1, 1, "ANN ALPHA ");
}

// FILE UTILITIES: 2 is the delete.
std::string Delete(const std::string& number) {
  // The y lists the names, the number chooses the record and the last y confirms. The keys end at
  // the question whether to delete another, so callers add n to return to the file utilities menu.
  return "8\n2\ny" + number + "\ny";
}

TEST(DeleteRecord, SecondOfFiveTakesTheLast) {
  ScratchDir dir;
  Seed(dir, kFive);
  const std::string before = dir.Read("CHART.ZOD");
  auto confirm = RunHeadless(dir, "8\n2\ny2\n");
  EXPECT_AT(confirm, 3, 1, "Record to delete is");
  // The confirmation shows the first 34 bytes of the record as they are stored, that is the names,
  // the sex and the date with their padding.
  EXPECT_EQ(confirm.At(5, 1, 34), before.substr(256, 34));
  EXPECT_AT(confirm, 7, 1, "Are you sure you want to delete this record?  Y/N ");
  auto done = RunHeadless(dir, Delete("2"));
  EXPECT_AT(done, 9, 1, "Record deleted and replaced with last record on file.");
  EXPECT_AT(done, 11, 1, "Delete another chart record?  Y/N ");
  // The run above has already deleted record 2, so both files are written again before the checked
  // delete. Seed gives the same bytes each time, which keeps `before` valid.
  Seed(dir, kFive);
  auto run = RunHeadless(dir, Delete("2") + "n");
  // Record 5 is copied over record 2 and its old slot is blanked, so the file keeps its 1280 bytes
  // and the used records stay together at the front. In the index, EPSILON takes the place of the
  // BETA line with the number 2, and no line for 5 remains.
  const std::string after = dir.Read("CHART.ZOD");
  ASSERT_EQ(after.size(), 5 * 256u);
  EXPECT_EQ(RecordBytes(after, 1), RecordBytes(before, 1));
  EXPECT_EQ(RecordBytes(after, 2), RecordBytes(before, 5));
  EXPECT_EQ(RecordBytes(after, 3), RecordBytes(before, 3));
  EXPECT_EQ(RecordBytes(after, 5), std::string(256, ' '));
  EXPECT_EQ(dir.Read("POINTER.ZOD"),
            "ALPHA,ANN, 1 \r\nEPSILON,EVE, 2 \r\nGAMMA,CAT, 3 \r\nDELTA,DAN, 4 \r\n");
  EXPECT_AT(run, 4, 27, "FILE UTILITIES MENU");
}

TEST(DeleteRecord, OnlyRecordAndLastRecord) {
  {
    ScratchDir dir;
    Seed(dir, {kFive[0]});
    RunHeadless(dir, Delete("1") + "n");
    // With one record there is nothing to move. The slot is blanked and the index is left empty,
    // and the save that follows must fill the same slot and not lengthen the file.
    EXPECT_EQ(dir.Read("CHART.ZOD"), std::string(256, ' '));
    EXPECT_EQ(dir.Read("POINTER.ZOD"), "");
    // The next save writes record 1 again.
    RunHeadless(dir, CalculateAndSave("1.2.1950") + Names("New", "One", "m", ""));
    EXPECT_EQ(dir.Read("CHART.ZOD").substr(0, 13), "NEW       ONE");
    EXPECT_EQ(dir.Read("CHART.ZOD").size(), 256u);
    EXPECT_EQ(dir.Read("POINTER.ZOD"), "ONE,NEW, 1 \r\n");
  }
  ScratchDir dir;
  Seed(dir, {kFive[0], kFive[1], kFive[2]});
  const std::string before = dir.Read("CHART.ZOD");
  // Record 3 is itself the last one, so it is only blanked and its line dropped. Records 1 and 2
  // must keep every byte.
  RunHeadless(dir, Delete("3") + "n");
  EXPECT_EQ(dir.Read("CHART.ZOD"), before.substr(0, 512) + std::string(256, ' '));
  EXPECT_EQ(dir.Read("POINTER.ZOD"), "ALPHA,ANN, 1 \r\nBETA,BEN, 2 \r\n");
}

TEST(DeleteRecord, RefusalsLeaveBothFiles) {
  ScratchDir dir;
  Seed(dir, {kFive[0], kFive[1], {}});
  const std::string chart = dir.Read("CHART.ZOD");
  const std::string index = dir.Read("POINTER.ZOD");
  const std::string badNumber = "BAD RECORD NUMBER - MUST REENTER CHOICE OR 0 TO EXIT";
  // Record 3 is blank and record 7 is past the end of a file of three. Two cases get as far as a
  // valid record without confirming: "not sure" answers n, and "by name" ends at the question.
  // Both files are compared after each case, so all of them can share one directory.
  const std::vector<ScreenCase> cases = {
      {"blank slot", "8\n2\ny3\n", {{23, 1, badNumber}}},
      {"beyond the file", "8\n2\ny7\n", {{25, 1, "Press any key to continue..."}}},
      {"negative", "8\n2\ny-1\n", {{23, 1, badNumber}}},
      {"selection again", "8\n2\ny7\n ", {{1, 1, "Review names on file?  Y/N  "}}},
      {"0 leaves", "8\n2\ny0\n", {{4, 27, "FILE UTILITIES MENU"}}},
      {"not sure", "8\n2\ny1\nn", {{4, 27, "FILE UTILITIES MENU"}}},
      {"by name", "8\n2\nnann\nalpha\n", {{3, 1, "Record to delete is"}}},
  };
  for (const auto& c : cases) {
    auto run = RunHeadless(dir, c.keys);
    EXPECT_TRUE(ShowsAll(run, c.shows)) << c.name;
    EXPECT_EQ(dir.Read("CHART.ZOD"), chart) << c.name;
    EXPECT_EQ(dir.Read("POINTER.ZOD"), index) << c.name;
  }
}

TEST(DeleteRecord, MissingIndexGoesToTheMainMenu) {
  ScratchDir dir;
  Seed(dir, {kFive[0]});
  std::remove((dir.path() + "/POINTER.ZOD").c_str());
  auto run = RunHeadless(dir, "8\n2\n");
  EXPECT_AT(run, 10, 1, "Pointer file not found!");
  // The key after the message leads to the main menu, although the delete was chosen in the file
  // utilities menu.
  auto back = RunHeadless(dir, "8\n2\n ");
  EXPECT_AT(back, 4, 31, "MAIN MENU");
}

TEST(DeleteRecord, IndexWithoutALineForTheLastRecord) {
  ScratchDir dir;
  Seed(dir, {kFive[0], kFive[1], kFive[2]});
  // Record 3 is in use but has no line, and the index begins with an empty one. Deleting record 1
  // moves record 3 into its place, so the names for the new line can come only from the record
  // itself.
  dir.Write("POINTER.ZOD", "\r\nALPHA,ANN, 1 \r\nBETA,BEN, 2 \r\n");
  RunHeadless(dir, Delete("1") + "n");
  // The moved chart keeps the names of its record; the empty first line is passed over.
  EXPECT_EQ(dir.Read("POINTER.ZOD"), "GAMMA,CAT, 1 \r\nBETA,BEN, 2 \r\n");
}

TEST(FileUtilities, MenuAndRefusal) {
  ScratchDir dir;
  auto run = RunHeadless(dir, "8\n6\n");
  EXPECT_AT(run, 4, 27, "FILE UTILITIES MENU");
  EXPECT_AT(run, 7, 20, " 1   PRINT HARDCOPY OF BIRTH DATA");
  EXPECT_AT(run, 15, 20, " 5   RETURN TO MAIN MENU");
  EXPECT_AT(run, 18, 28, "CHOICE ? 6 ");
  EXPECT_AT(run, 24, 49, "NOT AN OPTION - REENTER CHOICE");
  EXPECT_EQ(RunHeadless(dir, "8\n5\n").At(4, 31, 9), "MAIN MENU");
}

TEST(FileUtilities, SortOrdersWholeLines) {
  ScratchDir dir;
  // The lines are compared as whole text. SMITH,ANN comes before SMITH,JOHN, and both before
  // SMITHE because a comma sorts ahead of a letter. The record numbers move with their lines, so
  // the chart file is not needed and none is written here.
  const std::string index = "SMITH,JOHN, 1 \r\nDOE,JANE, 2 \r\nSMITH,ANN, 3 \r\nSMITHE,B, 4 \r\n";
  dir.Write("POINTER.ZOD", index);
  auto run = RunHeadless(dir, "8\n3\n");
  EXPECT_AT(run, 1, 1, "Sorting chart names...");
  EXPECT_AT(run, 15, 1, "Finished sorting.  Press any key to continue...");
  EXPECT_EQ(dir.Read("POINTER.ZOD"),
            "DOE,JANE, 2 \r\nSMITH,ANN, 3 \r\nSMITH,JOHN, 1 \r\nSMITHE,B, 4 \r\n");
  // The unsorted index is kept under this name as a copy, and the temporary file must be gone.
  EXPECT_EQ(dir.Read("POINTER.SAV"), index);
  EXPECT_FALSE(dir.Exists("POINTER.TMP"));

  ScratchDir empty;
  auto missing = RunHeadless(empty, "8\n3\n");
  EXPECT_AT(missing, 2, 1, "Files not found.  Press any key to return...");
}

TEST(NamesIndex, EndOfFileMarkEndsIt) {
  // An index last saved by a DOS editor ends in a Ctrl-Z, here with stray text after it: for
  // the review, the sort, a save and the batch listing the index ends at the mark.
  ScratchDir dir;
  Seed(dir, kFive);
  const std::string lines = dir.Read("POINTER.ZOD");
  // The \x1a escape ends at the J, which is no hex digit. Stray text beginning with A to F would
  // be read as part of the escape.
  const std::string marked = lines + "\x1aJUNK,X, 9 \r\n";
  dir.Write("POINTER.ZOD", marked);

  auto review = RunHeadless(dir, "3\ny");
  EXPECT_AT(review, 6, 1, "EPSILON,EVE, 5 ");
  EXPECT_EQ(review.At(7, 1, 20), std::string(20, ' ')) << review.out;

  auto list = RunProgram(dir, {"db", "list"});
  EXPECT_EQ(list.out,
            "ALPHA,ANN, 1 \nBETA,BEN, 2 \nGAMMA,CAT, 3 \nDELTA,DAN, 4 \nEPSILON,EVE, 5 \n");

  // The sort writes only the lines before the mark, so the mark and the text after it are missing
  // from the new index. The saved copy still has them.
  RunHeadless(dir, "8\n3\n");
  EXPECT_EQ(dir.Read("POINTER.ZOD"),
            "ALPHA,ANN, 1 \r\nBETA,BEN, 2 \r\nDELTA,DAN, 4 \r\nEPSILON,EVE, 5 \r\n"
            "GAMMA,CAT, 3 \r\n");
  EXPECT_EQ(dir.Read("POINTER.SAV"), marked);  // the copy is the file as it was

  // A save and a delete add or change the lines before the mark and keep what follows it.
  dir.Write("POINTER.ZOD", marked);
  // All five records are in use, so the new chart becomes record 6. Its line must go in front of
  // the mark, as a line after it would not be found by any reader.
  RunHeadless(dir, CalculateAndSave("6.6.1906") + Names("FAY", "ZETA", "F", ""));
  EXPECT_EQ(dir.Read("POINTER.ZOD"), lines + "ZETA,FAY, 6 \r\n\x1aJUNK,X, 9 \r\n");
  EXPECT_EQ(Inconsistency(dir), "");
  // Record 6 is now the last, so ZETA moves into slot 2 and takes over the line of BETA. The text
  // behind the mark stays as it was.
  RunHeadless(dir, Delete("2") + "n");
  EXPECT_EQ(dir.Read("POINTER.ZOD"),
            "ALPHA,ANN, 1 \r\nZETA,FAY, 2 \r\nGAMMA,CAT, 3 \r\nDELTA,DAN, 4 \r\nEPSILON,EVE, 5 \r\n"
            "\x1aJUNK,X, 9 \r\n");
  EXPECT_EQ(Inconsistency(dir), "");
}

TEST(FileUtilities, RebuildFromTheChartFile) {
  ScratchDir dir;
  // The names are chosen for the field widths. ABCDEFGHIJKL is cut to 10 characters and
  // VERYLONGLASTNAME to 12. ABCDEFGHI leaves a single pad space, which stays in the index line
  // because only a double space ends a name.
  Seed(dir, {{"JOHN", "SMITH", "1.1.1950"},
             {"", "", ""},
             {"ABCDEFGHIJKL", "VERYLONGLASTNAME", "2.2.1950"},
             {"ABCDEFGHI", "X", "3.3.1950"}});
  std::string chart = dir.Read("CHART.ZOD");
  // A record with a blank first-name field.
  chart += ChartRecord(RecordOf({"", "NOFIRST", "4.4.1950"}, 5)).bytes();
  dir.Write("CHART.ZOD", chart);
  // The old line must not appear in the result, which shows that the rebuild replaces the index
  // and does not add to it.
  dir.Write("POINTER.ZOD", "OLD,INDEX, 9 \r\n");
  auto ask = RunHeadless(dir, "8\n4\n");
  EXPECT_AT(ask, 1, 5, "This utility will recreate a list of chart names and record numbers");
  EXPECT_AT(ask, 15, 5, "Do you still wish to continue  Y/N ");
  auto run = RunHeadless(dir, "8\n4\ny");
  EXPECT_AT(run, 1, 1, "Recreating POINTER.ZOD file from CHART.ZOD file...");
  EXPECT_AT(run, 15, 1, "Finished.  Press any key to return...");
  EXPECT_EQ(dir.Read("POINTER.ZOD"),
            "SMITH,JOHN, 1 \r\nVERYLONGLAST,ABCDEFGHIJ, 3 \r\nX,ABCDEFGHI , 4 \r\n"
            "NOFIRST,          , 5 \r\n");

  ScratchDir empty;
  auto none = RunHeadless(empty, "8\n4\ny");
  EXPECT_AT(none, 1, 1, "Chart file not present.  Cannot recreate pointer file.");
  EXPECT_AT(none, 3, 1, "Press any key to return...");
  // The attempt must not create an empty chart file as a side effect of looking for it.
  EXPECT_FALSE(empty.Exists("CHART.ZOD"));
}

TEST(FileUtilities, BirthDataHardcopy) {
  ScratchDir dir;
  std::vector<Person> people;
  // Twenty-six people are enough to pass the paper pause after the first 24 records and still
  // print two more.
  for (int i = 1; i <= 26; ++i) people.push_back({"P" + std::to_string(i), "Q", "1.1.1950"});
  Seed(dir, people);
  // A line that names no saved chart is not printed.
  dir.Write("POINTER.ZOD", dir.Read("POINTER.ZOD") + "BAD,LINE, 99 \r\n");
  const std::string printed = dir.path() + "/printed.txt";
  auto intro = RunHeadless(dir, "8\n1\n");
  EXPECT_AT(intro, 2, 23, "PRINT HARDCOPY OF BIRTH DATA");
  EXPECT_AT(intro, 5, 1,
            "This utility will print to your printer a hardcopy of the birth data that");
  EXPECT_AT(intro, 13, 1, "Do you wish to continue?  Y/N ");
  // The first space starts the printing and the second answers the paper pause. The printer is a
  // file in the same directory, so the printout can be read back.
  auto run = RunHeadless(dir, "8\n1\ny  ", {"--printer", "file:" + printed});
  EXPECT_TRUE(run.RowContains(24, "Finished.  Press any key to continue...")) << run.out;
  const std::string text = dir.Read("printed.txt");
  EXPECT_NE(text.find("P1         Q              F  Record No: 1 \r\n"
                      "DATE: 1.1.1950     TIME: 10.30 AM  TIME ZONE: 5  LONG: 74  LAT: 40.45\r\n"
                      "  REMARK 1            \r\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("Record No: 26 "), std::string::npos);
  EXPECT_EQ(text.find("Record No: 99"), std::string::npos);
  // The paper pause before record 25 waits for the space bar once more.
  auto pause = RunHeadless(dir, "8\n1\ny ", {"--printer", "file:" + printed});
  EXPECT_AT(pause, 18, 1,
            "If you wish to change paper, do so when this batch (50 lines) finishes printing.");
  EXPECT_AT(pause, 22, 1, "IF PRINTER IS READY, PRESS THE SPACE BAR...");

  // A printer that is off: the printer dialogue, then the printout starts again.
  auto off = RunHeadless(dir, "8\n1\ny n\n", {"--printer", "/nonexistent/lp"});
  EXPECT_AT(off, 1, 1, "Printer device not available.");
  EXPECT_AT(off, 6, 1, "Put printer on-line and we will try again.  Press any key...");
  // The last space answers the request to put the printer on-line, and the question about the
  // printer being ready appears again. The device path does not exist, so each attempt fails in
  // the same way.
  auto retried = RunHeadless(dir, "8\n1\ny n\n ", {"--printer", "/nonexistent/lp"});
  EXPECT_AT(retried, 9, 1, "IF PRINTER IS READY, PRESS THE SPACE BAR...");

  ScratchDir noIndex;
  Seed(noIndex, {kFive[0]});
  std::remove((noIndex.path() + "/POINTER.ZOD").c_str());
  auto missing = RunHeadless(noIndex, "8\n1\ny");
  EXPECT_TRUE(missing.RowContains(14, "Error.  POINTER.ZOD file not present.")) << missing.out;
  EXPECT_TRUE(missing.RowContains(16, "Finished.  Press any key to continue...")) << missing.out;
  // Neither file exists here, and the chart file is the one reported. The case before it has a
  // chart file, so there the message names the index.
  ScratchDir noChart;
  auto noChartRun = RunHeadless(noChart, "8\n1\ny");
  EXPECT_TRUE(noChartRun.RowContains(14, "Error.  CHART.ZOD file not present.")) << noChartRun.out;
}

TEST(Database, CalculateSaveReviewDeleteSortRebuild) {
  ScratchDir dir;
  // Every call starts the program anew, so nothing passes from one step to the next except through
  // the files.
  RunHeadless(dir, CalculateAndSave("7.4.1976") + Names("John", "Smith", "m", "first"));
  RunHeadless(dir, CalculateAndSave("1.2.1950") + Names("Jane", "Doe", "f", "second"));
  RunHeadless(dir, CalculateAndSave("3.3.1933") + Names("Ann", "Smith", "f", "third"));
  EXPECT_EQ(dir.Read("POINTER.ZOD"), "SMITH,JOHN, 1 \r\nDOE,JANE, 2 \r\nSMITH,ANN, 3 \r\n");
  const std::string saved = dir.Read("CHART.ZOD");
  ASSERT_EQ(saved.size(), 3 * 256u);
  EXPECT_EQ(saved.substr(512, 34), "ANN       SMITH       F3.3.1933   ");

  auto review = RunHeadless(dir, "3\nnjane\ndoe\n");
  EXPECT_AT(review, 1, 1, "JANE DOE ");
  EXPECT_AT(review, 3, 1, "DATE: 1.2.1950  ");

  // Deleting record 1 moves ANN from record 3 into its place. The sort then puts DOE first, and
  // the rebuild returns the lines to record order. The chart file must end as old record 3, old
  // record 2 and a blank, as the sort and the rebuild leave it alone.
  RunHeadless(dir, Delete("1") + "n");
  RunHeadless(dir, "8\n3\n ");
  EXPECT_EQ(dir.Read("POINTER.ZOD"), "DOE,JANE, 2 \r\nSMITH,ANN, 1 \r\n");
  RunHeadless(dir, "8\n4\ny ");
  EXPECT_EQ(dir.Read("POINTER.ZOD"), "SMITH,ANN, 1 \r\nDOE,JANE, 2 \r\n");
  EXPECT_EQ(dir.Read("CHART.ZOD"),
            RecordBytes(saved, 3) + RecordBytes(saved, 2) + std::string(256, ' '));
  EXPECT_EQ(Inconsistency(dir), "");
}

// The program with one file operation made to fail (the n-th of a kind).
RunResult RunWithFault(const ScratchDir& dir, const std::string& keys, const std::string& fault) {
  // The fault is written as kind:n:code, as in "write:3:61" for the third write. The variable
  // belongs to the whole process, so it is removed straight after the run. Otherwise the checks
  // and recovery runs that follow would meet the same fault.
  setenv("CELESTRA_FAULT", fault.c_str(), 1);
  RunResult run = RunHeadless(dir, keys);
  unsetenv("CELESTRA_FAULT");
  return run;
}

TEST(DatabaseFaults, DiskFullAndWriteProtectedGiveTheirMessages) {
  // The code decides the message: 61 leads to the disk full text and 70 to the one about write
  // protection. `names` is empty when the fault strikes before the dialogue, because there is then
  // no question for those keys to answer.
  struct Case {
    const char* name;
    const char* fault;
    const char* message;
    const char* names;  // typed when the failure comes after the name dialogue
  } cases[] = {
      {"write-protected", "fsync:1:70",
       "ERROR - WRITE-PROTECT LABEL OR DISK FULL - COPY TO WORKING DISKETTE", ""},
      {"disk full copying the index", "write:1:61", "ERROR - DISK FULL", "New\nOne\nm\n\ny"},
      {"disk full on the new index line", "write:3:61", "ERROR - DISK FULL", "New\nOne\nm\n\ny"},
      {"disk full on the record", "fsync:4:61", "ERROR - DISK FULL", "New\nOne\nm\n\ny"},
      {"disk full renaming the index", "rename:2:61", "ERROR - DISK FULL", "New\nOne\nm\n\ny"},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    Seed(dir, {kFive[0], kFive[1]});
    const std::string chart = dir.Read("CHART.ZOD");
    const std::string index = dir.Read("POINTER.ZOD");
    auto run = RunWithFault(dir, CalculateAndSave("1.2.1950") + c.names, c.fault);
    bool shown = false;
    for (int row = 1; row <= 25; ++row) shown = shown || run.RowContains(row, c.message);
    EXPECT_TRUE(shown) << c.name << "\n" << run.out;
    // Nothing is lost: the files are either as before or, after the next review has completed
    // the interrupted change, hold the new chart as well.
    RunHeadless(dir, "3\n");
    // Only the front of each file is compared with its old contents. The fault may have struck
    // before or after the save was settled, so a third record and its line may or may not follow,
    // but the two older charts must be unchanged in both cases.
    EXPECT_EQ(Inconsistency(dir), "") << c.name;
    EXPECT_EQ(dir.Read("CHART.ZOD").substr(0, 512), chart) << c.name;
    EXPECT_EQ(dir.Read("POINTER.ZOD").substr(0, index.size()), index) << c.name;
  }
}

TEST(DatabaseFaults, EveryFailingOperationOfASaveAndADeleteLeavesAUsableDatabase) {
  for (const char* what : {"save", "delete", "sort", "rebuild"}) {
    // Each round makes a later file operation fail, whatever its kind, so the run is broken off at
    // one point after another. Once n is higher than the number of operations in a run, nothing
    // fails and the normal result has to pass the same checks.
    for (int n = 1; n <= 40; ++n) {
      ScratchDir dir;
      Seed(dir, {kFive[0], kFive[1], kFive[2]});
      const std::string w = what;
      const std::string keys = w == "save"
                                   ? CalculateAndSave("1.2.1950") + Names("New", "One", "m", "")
                               : w == "delete" ? Delete("1") + "n"
                               : w == "sort"   ? std::string("8\n3\n ")
                                               : std::string("8\n4\ny ");
      auto run = RunWithFault(dir, keys, "any:" + std::to_string(n) + ":61");
      // A failed operation must be handled inside the program, which still ends normally. A status
      // other than 0 ends the test at once, since the files say little after that.
      ASSERT_EQ(run.status, 0) << what << " " << n << run.err;
      RunHeadless(dir, "3\n");  // the review completes what was interrupted
      EXPECT_EQ(Inconsistency(dir), "") << what << " fault at operation " << n;
      EXPECT_FALSE(dir.Exists("JOURNAL.ZOD")) << what << " " << n;
    }
  }
}

TEST(DatabaseFaults, ChartFileThatCannotBeOpened) {
  ScratchDir dir;
  dir.Write("POINTER.ZOD", "SMITH,JOHN, 1 \r\n");
  // A directory with the name of the chart file exists but cannot be opened as a file. The program
  // must show its error screen and leave the index as it is, and not treat the chart file as
  // missing.
  std::filesystem::create_directory(dir.path() + "/CHART.ZOD");
  auto run = RunHeadless(dir, "3\n");
  EXPECT_TRUE(run.RowContains(2, "ERROR =  75    Error line =  950")) << run.out;
  EXPECT_EQ(dir.Read("POINTER.ZOD"), "SMITH,JOHN, 1 \r\n");
}

TEST(CrashRecovery, TempFileLeftBehind) {
  const std::string oldIndex = "ALPHA,ANN, 1 \r\n";
  const std::string newIndex = oldIndex + "BETA,BEN, 2 \r\n";
  {
    // Stopped after the old index was deleted: the journal and TEMP1.ZOD complete the save.
    ScratchDir dir;
    Seed(dir, {kFive[0], kFive[1]});
    const std::string chart = dir.Read("CHART.ZOD");
    // The chart file is cut back to record 1, so record 2 exists only in the journal, and the new
    // index exists only as TEMP1.ZOD. Recovery has to finish both parts: put the record in its
    // place and give the temporary index its proper name.
    dir.Write("CHART.ZOD", chart.substr(0, 256));
    std::remove((dir.path() + "/POINTER.ZOD").c_str());
    dir.Write("TEMP1.ZOD", newIndex);
    // The journal names the waiting index, then the record number and its 256 raw bytes, and
    // closes with END.
    dir.Write("JOURNAL.ZOD", "CELESTRA JOURNAL 1\r\nINDEX TEMP1.ZOD\r\nRECORD 2\r\n" +
                                 RecordBytes(chart, 2) + "\r\nEND\r\n");
    auto run = RunHeadless(dir, "3\ny");
    EXPECT_AT(run, 3, 1, "BETA,BEN, 2 ");
    EXPECT_EQ(dir.Read("POINTER.ZOD"), newIndex);
    EXPECT_EQ(dir.Read("CHART.ZOD"), chart);
    EXPECT_FALSE(dir.Exists("TEMP1.ZOD"));
  }
  // Stopped while the new copy was being written: the old index stands, the copy is ignored.
  ScratchDir dir;
  Seed(dir, {kFive[0]});
  // There is no journal here, and the copy breaks off in the middle of a line. The next save must
  // build its index from POINTER.ZOD and not from this remnant, or the torn line would end up in
  // the result.
  dir.Write("TEMP1.ZOD", oldIndex + "BET");
  RunHeadless(dir, CalculateAndSave("1.2.1950") + Names("Ben", "Beta", "m", ""));
  EXPECT_EQ(dir.Read("POINTER.ZOD"), newIndex);
  EXPECT_EQ(Inconsistency(dir), "");
}

TEST(DbCommand, ListShowExport) {
  ScratchDir dir;
  Seed(dir, {kFive[0], {}, kFive[2]});
  auto list = RunProgram(dir, {"db", "list"});
  EXPECT_EQ(list.status, 0);
  EXPECT_EQ(list.out, "ALPHA,ANN, 1 \nGAMMA,CAT, 3 \n");
  auto show = RunProgram(dir, {"db", "show", "3"});
  EXPECT_EQ(show.status, 0) << show.err;
  // rfind with position 0 can match only at the start of the text, so a result of 0 means that the
  // output begins with these words. The header of the export is checked in the same way.
  EXPECT_EQ(show.out.rfind("CAT GAMMA\n\nDATE: 3.3.1903   TIME: 10.30 AM", 0), 0u) << show.out;
  EXPECT_NE(show.out.find("PLACIDUS HOUSE CUSPS" + std::string(18, ' ') + "REMARK 3"),
            std::string::npos);
  auto exported = RunProgram(dir, {"db", "export"});
  EXPECT_EQ(exported.status, 0);
  EXPECT_EQ(exported.out.rfind("record,firstName,lastName,sex,birthDate,birthTime,amPm,timeZone,"
                               "longitude,latitude,SUN,MOO,",
                               0),
            0u);
  // The value 60 is the first position of seed 1, (37 + 23) % 360. The time 10.30 is written as
  // 10.3, since the export gives plain numbers without padding.
  EXPECT_NE(exported.out.find("\n1,ANN,ALPHA,F,1.1.1901,10.3,AM,5,74,40.45,60,"), std::string::npos)
      << exported.out;
  EXPECT_NE(exported.out.find(",PLACIDUS,TROPICAL,0,REMARK 3\n"), std::string::npos);
  EXPECT_EQ(exported.out.find("\n2,"), std::string::npos);

  // Commands that are incomplete, unknown or badly formed end with 2. A well-formed request for a
  // record that is blank or past the end, here 2 and 9, ends with 6.
  struct Bad {
    std::vector<std::string> args;
    int status;
  } bad[] = {{{"db"}, 2},
             {{"db", "show"}, 2},
             {{"db", "show", "x"}, 2},
             {{"db", "show", "2"}, 6},
             {{"db", "show", "9"}, 6},
             {{"db", "drop"}, 2},
             {{"db", "list", "extra"}, 2}};
  for (const auto& b : bad) EXPECT_EQ(RunProgram(dir, b.args).status, b.status) << b.args.back();
  // Without a chart file there are no charts: nothing to list, a CSV of no rows.
  ScratchDir empty;
  const RunResult emptyList = RunProgram(empty, {"db", "list"});
  EXPECT_EQ(emptyList.status, 0) << emptyList.err;
  EXPECT_EQ(emptyList.out + emptyList.err, "");
  const RunResult emptyExport = RunProgram(empty, {"db", "export"});
  EXPECT_EQ(emptyExport.status, 0) << emptyExport.err;
  // The first newline must be the last character, so the header is the only line. Empty output
  // would pass as well, because npos equals 0 - 1 in an unsigned size, and the check of the header
  // below rules that out.
  EXPECT_EQ(emptyExport.out.find('\n'), emptyExport.out.size() - 1);
  EXPECT_EQ(emptyExport.out.rfind("record,firstName,", 0), 0u);
  // A chart file without its index is still an error to list.
  empty.Write("CHART.ZOD", "");
  EXPECT_EQ(RunProgram(empty, {"db", "list"}).status, 6);
}

}  // namespace
}  // namespace celestra::testing
