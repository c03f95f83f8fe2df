#pragma once
// The save of a chart made by a batch command (`chart ... --save`): the birth data as typed,
// checked and calculated as an import row is, then saved as the dialogue saves a chart: a new
// record after the last used one and its line in the names index, as one journaled change under
// the exclusive database lock.
#include <cstdint>
#include <string>

#include "database/chart_import.hpp"

namespace celestra::app {

// Saves the chart of `row`; on success `record` is its record number. Returns the exit status
// (app/exit_status.hpp) after a message prefixed by `command` on standard error when the row
// cannot be saved (bad arguments), the database cannot be held or does not fit (missing data),
// or a write failed (output failure).
int SaveCommandChart(const std::string& command, const database::ImportRow& row,
                     const shell::Settings& settings, std::int32_t& record);

}  // namespace celestra::app
