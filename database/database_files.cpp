/*
 * Gathers name constants from the database and shell headers into one list, the names that output
 * has to avoid.
 */
#include "database/database_files.hpp"

#include "database/chart_file.hpp"
#include "database/names_index.hpp"
#include "shell/custom_file_update.hpp"
#include "shell/parameter_editor.hpp"

namespace celestra::database {

// Nothing registers names here automatically: a new working file must be added by hand, or a check
// against this list will let output replace it.
std::vector<std::string> DatabaseFileNames() {
  return {kChartFileName,  kIndexFileName,         kIndexTempName,        kSortBackupName,
          kSortOutputName, kJournalName,           kJournalTempName,      kLockFileName,
          kWriteTestName,  shell::kCustomFileName, shell::kCustomLockName};
}

}  // namespace celestra::database
