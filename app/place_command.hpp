#pragma once
#include <string>
#include <vector>

namespace celestra::app {

// celestra place QUERY [--json] [--limit N]: the places of the gazetteer that QUERY names.
int RunPlaceCommand(const std::vector<std::string>& args, const std::string& printer);

}  // namespace celestra::app
