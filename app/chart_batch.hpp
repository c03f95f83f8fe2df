#pragma once
// `celestra chart --batch FILE|-`: many charts in one process. The rows are read as `db import`
// reads them, one at a time (CSV with a header, JSON lines, or whole JSON documents); each row's
// fields stand for the birth options of a single `chart` run and make the chart that run makes. One
// report per row (with --json one JSON object a line) in the order of the rows; a row that makes no
// chart is reported on standard error and the others go on.
#include <string>

#include "app/birth_arguments.hpp"

namespace celestra::app {

// The batch of `parsed` (the chart command's options, with --batch); returns the exit status:
// 0 when every row made a chart, bad arguments when some did not or the text is not rows (after
// every good row was written), missing data when the input cannot be read.
int RunChartBatch(const ParsedArguments& parsed);

// The birth options of a single chart run that a row's fields stand for (empty fields are not
// given).
ParsedArguments BirthOptionsOfRow(const std::map<std::string, std::string>& fields);

}  // namespace celestra::app
