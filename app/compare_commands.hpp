#pragma once
// The comparison and the compatibility search as batch commands over CHART.ZOD in the working
// directory.
#include <string>
#include <vector>

namespace celestra::app {

// celestra compare A B [--synastry|--transits] [--custom ...]
int RunCompareCommand(const std::vector<std::string>& args, const std::string& printer);
// celestra search --all | --records 1,5,7 (--among | --against-all) [criteria]
int RunSearchCommand(const std::vector<std::string>& args, const std::string& printer);

}  // namespace celestra::app
