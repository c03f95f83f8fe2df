#pragma once
// `celestra db list|show N|export`: the saved-chart database on standard output.
#include <string>
#include <vector>

namespace celestra::database {

// Returns the exit status: 0, 2 for bad arguments, 3 when the files cannot be read.
int RunDbCommand(const std::vector<std::string>& args, const std::string& printer);

// The CSV text of every used record of a chart file's bytes, with its header row.
std::string ExportCsv(const std::string& chartFileBytes);

}  // namespace celestra::database
