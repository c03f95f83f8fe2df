#pragma once
// `celestra db import`: the batch command around the import of database/chart_import.hpp (its
// options, the input file, the progress meter, the messages and the exit status).
#include <string>
#include <vector>

#include "database/chart_import.hpp"

namespace celestra::app {

// `celestra db import FILE|- [--skip-bad] [--strict-names] [--custom P1,...] [--quiet]`;
// returns the exit status.
int RunImport(const std::vector<std::string>& args, const database::BirthResolver& resolver = {});

}  // namespace celestra::app
