#pragma once
#include <string>
#include <vector>

namespace celestra::app {

// celestra return N|BIRTH --solar|--lunar --after YYYY-MM-DD [--place ...|--long --lat]
int RunReturnCommand(const std::vector<std::string>& args, const std::string& printer);

}  // namespace celestra::app
