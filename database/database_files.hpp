#pragma once
// The files that keep the saved charts company in their directory: the lock file every process
// holds while it reads or changes CHART.ZOD and POINTER.ZOD, and the journal of a change in
// progress with its working copy. No report or other output may be written under these names.
#include <string>
#include <vector>

namespace celestra::database {

inline constexpr const char* kLockFileName = "CHART.LCK";
inline constexpr const char* kJournalName = "JOURNAL.ZOD";
inline constexpr const char* kJournalTempName = "JOURNAL.TMP";
// Created and deleted by a save to test that the disk takes a new file.
inline constexpr const char* kWriteTestName = "WRITE.TST";

// The most a batch command reads of the chart file at once: four million records.
inline constexpr long kChartFileReadLimit = 1L << 30;

// Every file the database keeps in the working directory, with the custom parameters: a report,
// a printout or a picture must never be written over one of them.
std::vector<std::string> DatabaseFileNames();

}  // namespace celestra::database
