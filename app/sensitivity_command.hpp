#pragma once
#include <string>
#include <vector>

namespace celestra::app {

// celestra sensitivity N|BIRTH --window MINUTES
int RunSensitivityCommand(const std::vector<std::string>& args, const std::string& printer);

}  // namespace celestra::app
