#pragma once
#include <string>
#include <vector>

namespace celestra::app {

// Whether the comparison's arguments ask for a chart of the two (--composite or --davison).
bool AsksForDerivedComparison(const std::vector<std::string>& args);
// celestra compare A B --composite|--davison: the composite or the Davison chart of saved
// charts A and B, printed as the chart command prints a chart.
int RunDerivedComparison(const std::vector<std::string>& args);

}  // namespace celestra::app
