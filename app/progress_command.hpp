#pragma once
#include <string>
#include <vector>

namespace celestra::app {

// celestra progress N|BIRTH --to YYYY-MM-DD [--method secondary|solar-arc]
int RunProgressCommand(const std::vector<std::string>& args, const std::string& printer);

}  // namespace celestra::app
