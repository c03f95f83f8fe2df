#pragma once
#include <string>
#include <vector>

namespace celestra::app {

// celestra transits N --start MM.DD.YYYY --long DDD.MM [--months M] [--major]
// [--start-planet P] [--custom ...]: the transits list of saved chart N as a file holds it.
int RunTransitsCommand(const std::vector<std::string>& args, const std::string& printer);

}  // namespace celestra::app
