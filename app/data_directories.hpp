#pragma once
// Where the read-only data files (help texts, maps, city lists, the gazetteer) are found.
#include <string>
#include <vector>

namespace celestra::app {

// $CELESTRA_DATA, the installed share/celestra beside the binary, data/ beside the binary,
// the source tree's data/ and the configured install directory, in this order.
std::vector<std::string> DataDirectories();

// The path of a data file: the working directory first, then DataDirectories(); the bare
// name when none has it.
std::string FindDataFile(const std::string& name);

}  // namespace celestra::app
