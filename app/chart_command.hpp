#pragma once
#include <string>
#include <vector>

namespace celestra::app {

// celestra chart BIRTH [--custom ...] [--report NAME] [--json] [--wheel FILE.png]
int RunChartCommand(const std::vector<std::string>& args, const std::string& printer);

}  // namespace celestra::app
