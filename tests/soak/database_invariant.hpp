#pragma once
// The consistency of a chart file with its names index, checked from outside the program.
#include <string>

namespace celestra::testing {

// Empty when the files in `dir` are consistent: CHART.ZOD is a whole number of 256-byte
// records, and the index (POINTER.ZOD, or TEMP1.ZOD while a save has it) has exactly one line
// for every used record and names each record as it stores the names. Otherwise what is wrong.
std::string CheckDatabaseInvariant(const std::string& dir);

}  // namespace celestra::testing
