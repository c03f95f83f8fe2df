#pragma once
// `celestra db import`: the batch command around the import of database/chart_import.hpp (its
// options, the input file, the progress meter, the messages and the exit status).
#include <functional>
#include <string>
#include <vector>

#include "database/chart_import.hpp"

namespace celestra::app {

// Reads the birth data of a row given by place and time zone (see database::BirthResolver);
// `strict` is the command's --strict; `note` receives how a place was chosen, when its name
// alone does not say.
using RowResolver =
    std::function<std::string(database::ImportRow& row, bool strict, std::string* note)>;

// `celestra db import FILE|- [--skip-bad] [--strict] [--strict-names] [--custom P1,...]
// [--quiet]`; returns the exit status.
int RunImport(const std::vector<std::string>& args, const RowResolver& resolver = {});

}  // namespace celestra::app
