#pragma once
// `celestra db list|show N|export [--json]|recover [--discard]`: the saved-chart database on
// standard output, and the completion of a change cut short. Also what every batch command that
// reads the database shares: the lock held while it reads, and the messages for its files.
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/import_command.hpp"
#include "chart/chart_data.hpp"
#include "database/chart_import.hpp"
#include "shell/argument_parser.hpp"
#include "shell/custom_parameters.hpp"

namespace celestra::app {

// Returns the exit status (app/exit_status.hpp): bad arguments, or missing data when the files
// cannot be read, a record holds no saved chart, the lock wait timed out or a journal cannot be
// applied.
// Options of `db show` that a layer above handles (the pictures of the chart shown): their
// names (each takes a value), a check of the options before anything is read (it throws
// shell::UsageError), and what is done with the chart once it is printed and the database is
// released (it returns an exit status).
struct ShownChartOptions {
  std::set<std::string> valued;
  std::function<void(const shell::ParsedArguments&)> check;
  std::function<int(const chart::ChartData&, const shell::Settings&)> use;
};
// `resolver` reads the birth data of import rows given by place and time zone; `shown` takes
// the options of db show it names.
int RunDbCommand(const std::vector<std::string>& args, const std::string& printer,
                 const RowResolver& resolver = {}, const ShownChartOptions& shown = {});

// Runs `body` while the database is held for reading, after any change cut short has been
// completed. Returns body's status, or the missing-data status with a message on standard error
// (prefixed by `command`, such as "celestra compare") when the lock could not be had in time, the
// recovery failed or the journal cannot be applied.
int WithDatabaseHeld(const std::string& command, const std::function<int()>& body);

// Reads a whole database file; false after a message naming the real error ("file not
// present." only when it is missing).
bool ReadDatabaseFile(const std::string& command, const char* name, std::string& bytes);

// The custom parameters given as `custom` (P1,P2,...), or those of CUSTOM.ZOD when it is
// empty. Throws shell::CustomValueError for a value beyond its range.
shell::Settings SettingsFor(const std::string& custom);

// The words for one of the program's file error numbers, such as "access denied".
std::string FileErrorText(int code);

// Writes the export of every used record of a chart file's bytes to `write`, a record at a
// time: CSV with its header row, or as JSON a list of saved-chart objects.
void WriteExport(const std::string& chartFileBytes, bool json,
                 const std::function<void(std::string_view)>& write);
// The CSV text of every used record of a chart file's bytes, with its header row.
std::string ExportCsv(const std::string& chartFileBytes);
// The same as JSON: every used record as a saved-chart object.
std::string ExportJson(const std::string& chartFileBytes);

}  // namespace celestra::app
