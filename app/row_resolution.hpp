#pragma once
// Rows of birth data (an import, a batch of charts) given by place and time zone, ISO date or
// 24-hour time, resolved by the same code as the chart command's --place, --pick, --tz, --fold,
// --date YYYY-MM-DD and --time HH:MM.
#include <string>

#include "database/import_rows.hpp"

namespace celestra::app {

// Rewrites the row's place, pick, tz, fold, ISO date and 24-hour time into the typed date, time,
// ampm, zone, longitude and latitude (typed values given beside them win, as on the command
// line); returns why it cannot, naming the column, or an empty string. `strict` refuses a place
// name that several places share even when one of them is by far the largest, as --strict does.
// `note`, when given, is set to how the place was chosen when its name alone does not say (the
// largest of several places of that name, or another of its names), as --place says it.
std::string ResolveRowBirth(database::ImportRow& row, bool strict, std::string* note);

// A message about the chart command's birth options with the options named as the row's
// columns ("bad value for ampm" for "bad value for --ampm").
std::string InColumns(std::string message);

}  // namespace celestra::app
