#pragma once
// Charts brought into the database in bulk from text: the CSV that `db export` writes (a header
// row naming the columns), or JSON lines, one object of birth fields a line. Every row is read
// as the birth-data dialogue reads typed answers and its chart calculated as the dialogue's run
// calculates it; the names are checked as the save's name dialogue takes them. The good charts
// are then saved together as one change of the database.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "database/chart_record.hpp"
#include "database/import_writer.hpp"
#include "platform/files.hpp"
#include "shell/custom_parameters.hpp"
#include "shell/failure_handler.hpp"

namespace celestra::database {

// The most bytes an import reads.
inline constexpr std::size_t kImportTextLimit = 64u << 20;

// One row as read: the line it starts on and its values by field name (firstName, lastName,
// sex, date, time, ampm, zone, longitude, latitude, remarks), UTF-8 as given; a field the row
// does not give is absent.
struct ImportRow {
  int line = 0;
  std::map<std::string, std::string> values;
};

// A row that cannot be imported, and why.
struct RejectedRow {
  int line = 0;
  std::string reason;
};

struct ImportRows {
  std::vector<ImportRow> rows;
  std::vector<RejectedRow> rejected;  // rows that could not even be read
  std::string problem;                // not empty when the text as a whole cannot be read
};

// Reads CSV (the first line is a header of `db export` column names) or JSON lines (the first
// line that is not blank starts with "{"). CSV columns that hold calculated values (record,
// positions, cusps, house system, zodiac, adjustment) are passed over; JSON keys other than the
// field names are too.
ImportRows ReadImportRows(const std::string& text);

// The chart of one row: checked and calculated; empty `reason` on success, else why not. With
// `strictNames`, a name or remark holding letters the PC character set lacks is refused
// instead of being written otherwise; `notes`, when given, gets a line for standard error for
// each one written otherwise ("first name 'Łukasz' is written 'Lukasz' (...)").
std::string ChartOfRow(const ImportRow& row, const shell::Settings& settings, ImportedChart& out,
                       bool strictNames = false, std::vector<std::string>* notes = nullptr);

// `celestra db import FILE|- [--skip-bad] [--strict-names] [--custom P1,...] [--quiet]`;
// returns the exit status.
int RunImport(const std::vector<std::string>& args);

}  // namespace celestra::database
