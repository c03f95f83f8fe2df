// Changes of the chart file and the names index as one step: the journal, and the recovery of
// every state a crash can leave behind.
#include "database/commit.hpp"

#include <gtest/gtest.h>

#include "base/failure.hpp"
#include "database/chart_file.hpp"
#include "database/names_index.hpp"
#include "tests/database/scratch_files.hpp"

namespace celestra::database {
namespace {

// Sets up a chart file, a names index and a journal in scratch files, runs a commit or a recovery
// and compares the bytes that remain. A save takes this path: the new index is completed in
// TEMP1.ZOD, the journal is written, the records go into CHART.ZOD, the old POINTER.ZOD is
// deleted, TEMP1.ZOD takes its name, and the journal goes last. In the crash tests the journal
// decides: without it the old state stands, with it recovery carries the change through. A journal
// that cannot be applied stops recovery before the database is altered.
ChartRecord Named(const std::string& first, const std::string& last, const std::string& date) {
  ChartRecord r;
  r.SetText(fields::kFirstName, first);
  r.SetText(fields::kLastName, last);
  r.SetText(fields::kBirthDate, date);
  return r;
}

// Records lie end to end with nothing between them and are numbered from 1. At 256 bytes each,
// record 3 starts at byte offset 512.
std::string Records(std::initializer_list<ChartRecord> records) {
  std::string bytes;
  for (const auto& r : records) bytes += r.bytes();
  return bytes;
}

const ChartRecord kJohn = Named("JOHN", "SMITH", "7.4.1976");
const ChartRecord kJane = Named("JANE", "DOE", "1.2.1950");
const ChartRecord kAnn = Named("ANN", "SMITH", "3.3.1933");

TEST(Journal, TextRoundTripAndDamagedJournals) {
  DatabaseChange change{kIndexTempName, {{2, kAnn}, {3, ChartRecord()}}};
  const std::string text = JournalText(change);
  DatabaseChange back;
  ASSERT_TRUE(ParseJournal(text, back));
  EXPECT_EQ(back.newIndex, kIndexTempName);
  ASSERT_EQ(back.records.size(), 2u);
  EXPECT_EQ(back.records[0].number, 2);
  EXPECT_EQ(back.records[0].record.bytes(), kAnn.bytes());
  EXPECT_EQ(back.records[1].record.bytes(), std::string(256, ' '));
  // Cut anywhere, or with a foreign index name, a journal is not taken.
  for (std::size_t cut : {std::size_t{0}, std::size_t{10}, text.size() / 2, text.size() - 1})
    EXPECT_FALSE(ParseJournal(text.substr(0, cut), back)) << cut;
  std::string foreign = text;
  // Both names have nine characters, so the journal keeps its length and is refused for the name
  // alone. The change to RECORD 0 below keeps the length too; record numbers start at 1.
  foreign.replace(foreign.find("TEMP1.ZOD"), 9, "CHART.ZOD");
  EXPECT_FALSE(ParseJournal(foreign, back));
  EXPECT_FALSE(ParseJournal(text + "x", back));
  std::string badNumber = text;
  badNumber.replace(badNumber.find("RECORD 2"), 8, "RECORD 0");
  EXPECT_FALSE(ParseJournal(badNumber, back));
}

TEST(CommitChange, RecordsAndIndexTogetherAndNoJournalLeft) {
  testing::ScratchFiles s;
  s.Write("CHART.ZOD", Records({kJohn, kJane}));
  s.Write("POINTER.ZOD", "SMITH,JOHN, 1 \r\nDOE,JANE, 2 \r\n");
  s.Write("TEMP1.ZOD", "SMITH,JOHN, 1 \r\nDOE,JANE, 2 \r\nSMITH,ANN, 3 \r\n");
  shell::FailureFlags flags;
  ChartFile chart(s.files, 1);
  chart.Open(1);
  // The whole new index must already be in TEMP1.ZOD when the commit is called. Record 3 is the
  // next slot after the two in the file, so this change is an append.
  CommitChange(s.files, flags, {kIndexTempName, {{3, kAnn}}}, &chart, 1);
  chart.Close(1);
  EXPECT_EQ(s.Read("CHART.ZOD"), Records({kJohn, kJane, kAnn}));
  EXPECT_EQ(s.Read("POINTER.ZOD"), "SMITH,JOHN, 1 \r\nDOE,JANE, 2 \r\nSMITH,ANN, 3 \r\n");
  EXPECT_FALSE(s.Exists("TEMP1.ZOD"));
  EXPECT_FALSE(s.Exists("JOURNAL.ZOD"));
  EXPECT_FALSE(s.Exists("JOURNAL.TMP"));
  EXPECT_FALSE(flags.saveInProgress);
}

TEST(ChartFile, NoRecordIsWrittenPastTheEnd) {
  testing::ScratchFiles s;
  // The file is 260 bytes long: one whole record and four bytes of a second, which are not counted
  // as a record.
  s.Write("CHART.ZOD", kJohn.bytes() + "torn");
  ChartFile chart(s.files, 1);
  chart.Open(1);
  EXPECT_EQ(chart.RecordCount(1), 1);
  // With one whole record in the file, 2 is the next number that may be written, and 3 is the
  // first that would leave a gap.
  for (std::int32_t bad : {-1, 0, 3, 1000}) {
    try {
      chart.Write(bad, kAnn, 1);
      ADD_FAILURE() << bad << " written";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.code, platform::errors::kBadRecordNumber) << bad;
    }
  }
  // Record 2 replaces the torn tail.
  chart.Write(2, kAnn, 1);
  EXPECT_EQ(chart.RecordCount(1), 2);
  EXPECT_FALSE(chart.ReadSavedChart(3, 1).has_value());
  EXPECT_FALSE(chart.ReadSavedChart(0, 1).has_value());
  EXPECT_TRUE(chart.ReadSavedChart(2, 1).has_value());
  chart.Close(1);
  EXPECT_EQ(s.Read("CHART.ZOD"), Records({kJohn, kAnn}));
}

TEST(ChartFile, LastUsedRecordSkipsBlankedSlots) {
  testing::ScratchFiles s;
  ChartFile chart(s.files, 1);
  chart.Open(1);  // created empty
  EXPECT_EQ(chart.RecordCount(1), 0);
  EXPECT_EQ(chart.LastUsedRecord(1), 0);
  chart.Close(1);
  s.Write("CHART.ZOD", Records({kJohn, kJane, ChartRecord(), ChartRecord(), ChartRecord()}));
  chart.Open(1);
  EXPECT_EQ(chart.RecordCount(1), 5);
  EXPECT_EQ(chart.LastUsedRecord(1), 2);
  EXPECT_EQ(chart.LastHeadRecord(1), 2);
  chart.Close(1);
  // Names without a date count for the 34-byte test only.
  s.Write("CHART.ZOD", Records({kJohn, Named("X", "Y", "")}));
  chart.Open(1);
  // Record 2 has names but an empty birth date, so this search passes over it and stops at John,
  // while LastHeadRecord accepts it.
  EXPECT_EQ(chart.LastUsedRecord(1), 1);
  EXPECT_EQ(chart.LastHeadRecord(1), 2);
}

// The files a save of ANN as record 3 leaves when it stops at each of its steps.
struct CrashState {
  const char* name;
  bool journal;
  bool pointer;  // the old POINTER.ZOD still there
  bool temp;     // the new copy in TEMP1.ZOD
  bool recordWritten;
};

TEST(RecoverDatabase, EveryCrashPointOfASaveEndsInTheOldOrTheNewState) {
  const std::string oldIndex = "SMITH,JOHN, 1 \r\nDOE,JANE, 2 \r\n";
  const std::string newIndex = oldIndex + "SMITH,ANN, 3 \r\n";
  const CrashState states[] = {
      {"while copying the index", false, true, true, false},
      {"journal written", true, true, true, false},
      {"record written", true, true, true, true},
      {"old index deleted", true, false, true, true},
      {"new index renamed", true, false, false, true},
  };
  for (const auto& state : states) {
    testing::ScratchFiles s;
    s.Write("CHART.ZOD",
            state.recordWritten ? Records({kJohn, kJane, kAnn}) : Records({kJohn, kJane}));
    if (state.pointer) s.Write("POINTER.ZOD", oldIndex);
    // Before the journal exists the copy may be cut off anywhere, here after SMI. Once there is a
    // journal the copy is complete, because the journal is written after it.
    if (state.temp) s.Write("TEMP1.ZOD", state.journal ? newIndex : oldIndex + "SMI");
    // With neither file set up, the rename has already happened, so POINTER.ZOD holds the new
    // index.
    if (!state.pointer && !state.temp) s.Write("POINTER.ZOD", newIndex);
    if (state.journal) s.Write("JOURNAL.ZOD", JournalText({kIndexTempName, {{3, kAnn}}}));
    shell::FailureFlags flags;
    // The result is true when a journal was carried out. That includes the last state, where
    // TEMP1.ZOD is already gone and its absence must not count as an error.
    EXPECT_EQ(RecoverDatabase(s.files, flags, 1), state.journal) << state.name;
    const bool isNew = state.journal;
    EXPECT_EQ(s.Read("POINTER.ZOD"), isNew ? newIndex : oldIndex) << state.name;
    EXPECT_EQ(s.Read("CHART.ZOD"), isNew ? Records({kJohn, kJane, kAnn}) : Records({kJohn, kJane}))
        << state.name;
    EXPECT_FALSE(s.Exists("JOURNAL.ZOD")) << state.name;
    // A second recovery finds nothing to do.
    EXPECT_FALSE(RecoverDatabase(s.files, flags, 1)) << state.name;
  }
}

TEST(RecoverDatabase, EveryCrashPointOfADeleteEndsInTheOldOrTheNewState) {
  // Deleting record 1 of 3: record 3 moves into slot 1 and slot 3 is blanked.
  const std::string oldIndex = "SMITH,JOHN, 1 \r\nDOE,JANE, 2 \r\nSMITH,ANN, 3 \r\n";
  const std::string newIndex = "SMITH,ANN, 1 \r\nDOE,JANE, 2 \r\n";
  const std::string oldChart = Records({kJohn, kJane, kAnn});
  const std::string newChart = Records({kAnn, kJane, ChartRecord()});
  const std::string halfway = Records({kAnn, kJane, kAnn});
  // The journal holds the full contents of both records, so recovery need not read slot 3 to fill
  // slot 1. That matters once slot 3 is blanked: writing Ann into slot 1 again from the journal
  // changes nothing, and the replay can start from any of these states. The file keeps its three
  // slots; the last one becomes blanks.
  const DatabaseChange change{kIndexTempName, {{1, kAnn}, {3, ChartRecord()}}};
  struct State {
    const char* name;
    bool journal;
    std::string chart;
    bool pointerOld, temp;
  } states[] = {
      {"new index written", false, oldChart, true, true},
      {"journal written", true, oldChart, true, true},
      {"record moved", true, halfway, true, true},
      {"old slot blanked", true, newChart, true, true},
      {"old index deleted", true, newChart, false, true},
  };
  for (const auto& state : states) {
    testing::ScratchFiles s;
    s.Write("CHART.ZOD", state.chart);
    if (state.pointerOld) s.Write("POINTER.ZOD", oldIndex);
    if (state.temp) s.Write("TEMP1.ZOD", newIndex);
    if (state.journal) s.Write("JOURNAL.ZOD", JournalText(change));
    shell::FailureFlags flags;
    RecoverDatabase(s.files, flags, 1);
    EXPECT_EQ(s.Read("POINTER.ZOD"), state.journal ? newIndex : oldIndex) << state.name;
    EXPECT_EQ(s.Read("CHART.ZOD"), state.journal ? newChart : oldChart) << state.name;
  }
}

TEST(RecoverDatabase, PendingRenameOfTheSaveInProgressFlag) {
  testing::ScratchFiles s;
  s.Write("TEMP1.ZOD", "SMITH,JOHN, 1 \r\n");
  shell::FailureFlags flags;
  flags.saveInProgress = true;
  // The temporary index is left open as file 5, as an interrupted save could leave it. Recovery
  // has to close it as well as rename it, which is checked below.
  s.files.Open(5, "TEMP1.ZOD", platform::FileMode::kInput, 1);
  // There is no journal here: the flag, together with a TEMP1.ZOD and no POINTER.ZOD, is enough
  // for recovery to finish the rename and return true.
  EXPECT_TRUE(RecoverDatabase(s.files, flags, 1));
  EXPECT_FALSE(flags.saveInProgress);
  EXPECT_FALSE(s.files.IsOpen(5));
  EXPECT_EQ(s.Read("POINTER.ZOD"), "SMITH,JOHN, 1 \r\n");
  // With the index already in place nothing is renamed over it.
  s.Write("TEMP1.ZOD", "STALE,COPY, 9 \r\n");
  flags.saveInProgress = true;
  RecoverDatabase(s.files, flags, 1);
  EXPECT_EQ(s.Read("POINTER.ZOD"), "SMITH,JOHN, 1 \r\n");
}

TEST(RecoverDatabase, AJournalThatCannotBeAppliedIsKeptAndNothingChanges) {
  const std::string whole = JournalText({kIndexTempName, {{1, kAnn}}});
  // The chart file holds one record, so a journal may begin its appends with 2 and a lone 3 is
  // past the end. After an append of 2 the next allowed number is 3, which makes 4 the faulty one
  // in the last case.
  struct Case {
    const char* name;
    std::string journal;
    const char* problem;  // part of what the recovery says is wrong
  } cases[] = {
      {"cut short", whole.substr(0, 40), "damaged"},
      {"a record past the end", JournalText({kIndexTempName, {{3, kAnn}}}), "record 3 is past"},
      {"a gap after an append", JournalText({kIndexTempName, {{2, kAnn}, {4, kJane}}}),
       "record 4 is past"},
  };
  for (const auto& c : cases) {
    testing::ScratchFiles s;
    s.Write("CHART.ZOD", Records({kJohn}));
    s.Write("POINTER.ZOD", "SMITH,JOHN, 1 \r\n");
    // The contents differ from POINTER.ZOD, so a rename made in spite of the bad journal would
    // show in the check of the index.
    s.Write("TEMP1.ZOD", "OTHER,INDEX, 1 \r\n");
    s.Write("JOURNAL.ZOD", c.journal);
    shell::FailureFlags flags;
    try {
      RecoverDatabase(s.files, flags, 1);
      ADD_FAILURE() << c.name << ": applied";
    } catch (const JournalUnusable& unusable) {
      EXPECT_NE(unusable.Message().find(c.problem), std::string::npos)
          << c.name << ": " << unusable.Message();
    }
    EXPECT_EQ(s.Read("JOURNAL.ZOD"), c.journal) << c.name;
    EXPECT_EQ(s.Read("POINTER.ZOD"), "SMITH,JOHN, 1 \r\n") << c.name;
    // In the gap case record 2 would be a good append by itself, yet John is still alone in the
    // file: the record numbers must be checked to the end before the first record is written.
    EXPECT_EQ(s.Read("CHART.ZOD"), Records({kJohn})) << c.name;
    // Set aside, the journal is kept under the new name and the database is usable again.
    EXPECT_TRUE(DiscardUnusableJournal(s.files, "JOURNAL.BAD", 1)) << c.name;
    EXPECT_EQ(s.Read("JOURNAL.BAD"), c.journal) << c.name;
    EXPECT_FALSE(RecoverDatabase(s.files, flags, 1)) << c.name;
    EXPECT_FALSE(s.Exists("JOURNAL.ZOD")) << c.name;
  }
  // A journal that can be applied is not set aside.
  testing::ScratchFiles s;
  s.Write("CHART.ZOD", Records({kJohn}));
  // John is record 1, so record 2 is a proper append and this journal can still be carried out.
  // Setting it aside would lose a pending change.
  s.Write("JOURNAL.ZOD", JournalText({"", {{2, kAnn}}}));
  EXPECT_FALSE(DiscardUnusableJournal(s.files, "JOURNAL.BAD", 1));
  EXPECT_TRUE(s.Exists("JOURNAL.ZOD"));
  EXPECT_FALSE(s.Exists("JOURNAL.BAD"));
}

TEST(RecoverDatabase, WorkingFilesOfAChangeCutShortAreRemoved) {
  struct Case {
    const char* name;
    bool index;        // POINTER.ZOD present
    bool tempRemains;  // TEMP1.ZOD and POINTER.TMP stay: they may be the only index left
  } cases[] = {{"with the index", true, false}, {"without the index", false, true}};
  for (const auto& c : cases) {
    testing::ScratchFiles s;
    s.Write("CHART.ZOD", Records({kJohn}));
    if (c.index) s.Write("POINTER.ZOD", "SMITH,JOHN, 1 \r\n");
    for (const char* name : {"TEMP1.ZOD", "POINTER.TMP", "JOURNAL.TMP", "WRITE.TST"})
      s.Write(name, "x");
    shell::FailureFlags flags;
    // Clearing away leftovers does not count as a recovery, so the result is false in both cases.
    // Without POINTER.ZOD the temporary index is kept but not renamed either, because here, unlike
    // in the pending rename above, saveInProgress is not set.
    EXPECT_FALSE(RecoverDatabase(s.files, flags, 1)) << c.name;
    EXPECT_EQ(s.Exists("TEMP1.ZOD"), c.tempRemains) << c.name;
    EXPECT_EQ(s.Exists("POINTER.TMP"), c.tempRemains) << c.name;
    EXPECT_FALSE(s.Exists("JOURNAL.TMP")) << c.name;
    EXPECT_FALSE(s.Exists("WRITE.TST")) << c.name;
  }
}

}  // namespace
}  // namespace celestra::database

namespace celestra::database {
namespace {

TEST(RecoverDatabase, AJournalOfManyRecordsIsAppliedInRuns) {
  // Ten thousand appended records (a journal of 2.7 MB, several pieces of the reader), then an
  // overwrite of an earlier record and one more append after a break in the numbers.
  DatabaseChange change{kIndexTempName, {}};
  std::string expected = Records({kJohn});
  for (int n = 2; n <= 10001; ++n) {
    ChartRecord record = Named("F" + std::to_string(n), "L", "1.1.1900");
    change.records.push_back({n, record});
    expected += record.bytes();
  }
  // Record 1 after 10001 breaks the run of rising numbers. Record 10002 then starts another one
  // and is accepted, because the appends before it have brought the file to 10001 records.
  change.records.push_back({1, kAnn});
  change.records.push_back({10002, kJane});
  expected.replace(0, kRecordLength, kAnn.bytes());
  expected += kJane.bytes();
  testing::ScratchFiles s;
  s.Write("CHART.ZOD", Records({kJohn}));
  s.Write("POINTER.ZOD", "SMITH,JOHN, 1 \r\n");
  s.Write("TEMP1.ZOD", "NEW,INDEX, 1 \r\n");
  const std::string journal = JournalText(change);
  // The bound is 2,097,152 bytes; it keeps the journal from shrinking unnoticed to a size that no
  // longer tests reading in pieces.
  ASSERT_GT(journal.size(), 2u << 20);
  s.Write("JOURNAL.ZOD", journal);
  shell::FailureFlags flags;
  EXPECT_TRUE(RecoverDatabase(s.files, flags, 1));
  EXPECT_EQ(s.Read("CHART.ZOD"), expected);
  EXPECT_EQ(s.Read("POINTER.ZOD"), "NEW,INDEX, 1 \r\n");
  EXPECT_FALSE(s.Exists("JOURNAL.ZOD"));
}

}  // namespace
}  // namespace celestra::database
