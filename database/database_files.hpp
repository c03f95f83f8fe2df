#pragma once
// The files that keep the saved charts company in their directory: the lock file every process
// holds while it reads or changes CHART.ZOD and POINTER.ZOD, and the journal of a change in
// progress with its working copy. No report or other output may be written under these names.
namespace celestra::database {

inline constexpr const char* kLockFileName = "CHART.LCK";
inline constexpr const char* kJournalName = "JOURNAL.ZOD";
inline constexpr const char* kJournalTempName = "JOURNAL.TMP";
// Created and deleted by a save to test that the disk takes a new file.
inline constexpr const char* kWriteTestName = "WRITE.TST";

}  // namespace celestra::database
