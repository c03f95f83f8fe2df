#pragma once
// Charts brought into the database in bulk from text (see import_rows.hpp for what is read).
// Every row is read as the birth-data dialogue reads typed answers and its chart calculated as
// the dialogue's run calculates it; the names are checked as the save's name dialogue takes
// them. The good charts are saved together as one change of the database, each written to the
// change's journal as its row is read.
#include <functional>
#include <string>
#include <vector>

#include "database/import_rows.hpp"
#include "database/import_writer.hpp"
#include "shell/custom_parameters.hpp"

namespace celestra::database {

// Turns a row's birth given by place and time zone (place, pick, tz, fold), an ISO date
// (YYYY-MM-DD) or a 24-hour time (HH:MM) into the typed values (date MM.DD.YYYY, time HH.MM,
// ampm, zone, longitude, latitude) exactly as the chart command resolves its options; returns
// why it cannot, or an empty string. The resolution lives with the command line, above this
// layer, and is handed in.
using BirthResolver = std::function<std::string(ImportRow& row)>;

// The chart of one row: resolved (when it needs `resolver`), checked and calculated; empty
// `reason` on success, else why not. With `strictNames`, a name or remark holding letters the PC
// character set lacks is refused instead of being written otherwise; `notes`, when given, gets a
// line for standard error for each one written otherwise ("first name 'Łukasz' is written
// 'Lukasz' (...)").
std::string ChartOfRow(const ImportRow& row, const shell::Settings& settings, ImportedChart& out,
                       bool strictNames = false, std::vector<std::string>* notes = nullptr,
                       const BirthResolver& resolver = {});

}  // namespace celestra::database
