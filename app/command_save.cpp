/*
 * Saves one chart for a batch command and turns each kind of failure it catches into a message and
 * an exit status. The row is checked and calculated first, before the objects for file access
 * exist, and then goes through the import's own save as a list of one. `record` is set only when
 * that save returns.
 */
#include "app/command_save.hpp"

#include "app/db_command.hpp"
#include "app/exit_status.hpp"
#include "base/failure.hpp"
#include "database/commit.hpp"
#include "database/database_lock.hpp"
#include "platform/checked_files.hpp"
#include "platform/printer.hpp"
#include "platform/screen.hpp"
#include "platform/standard_streams.hpp"

namespace celestra::app {

using namespace database;

int SaveCommandChart(const std::string& command, const ImportRow& row,
                     const shell::Settings& settings, std::int32_t& record) {
  ImportedChart chart;
  const std::string problem = ChartOfRow(row, settings, chart);
  if (!problem.empty()) {
    platform::StandardError() << command << ": cannot save: " << problem << "\n";
    return app::kExitBadArguments;
  }
  platform::Screen screen;
  platform::Printer printer;
  // `files` is built on the screen and the printer, so they are declared before it and destroyed
  // after it.
  platform::Files files(screen, printer);
  platform::FaultPlanFromEnvironment faults(files);
  shell::FailureFlags flags;
  try {
    record = SaveImportedCharts(files, flags, {chart});
    return app::kExitOk;
  } catch (const ImportRefused& refused) {
    platform::StandardError() << command << ": " << refused.reason << ".\nNothing was saved.\n";
    return app::kExitMissingData;
  } catch (const ImportPending& pending) {
    // The one failure after which the chart is not lost: the journal still holds it. Saving again
    // would add the chart a second time, so the message warns against it instead of saying that
    // nothing was saved.
    platform::StandardError()
        << command << ": cannot save: " << FileErrorText(pending.code) << " (error " << pending.code
        << ").\nThe chart is kept in JOURNAL.ZOD and is saved by the next use of the "
           "database ('celestra db recover'); do not save it again.\n";
    return app::kExitOutputFailure;
  } catch (const LockWaitAbandoned&) {
    platform::StandardError() << command
                              << ": the chart file is in use by another process; gave up after "
                              << LockTimeoutSeconds() << " s\nNothing was saved.\n";
    return app::kExitMissingData;
  } catch (const JournalUnusable& unusable) {
    platform::StandardError()
        << command << ": " << unusable.Message() << ".\nNothing was saved. "
        << "'celestra db recover --discard' sets the journal aside (a copy is kept).\n";
    return app::kExitMissingData;
  } catch (const Failure& failure) {
    platform::StandardError() << command << ": cannot save: " << FileErrorText(failure.code)
                              << " (error " << failure.code << ").\nNothing was saved.\n";
    return app::kExitOutputFailure;
  }
}

}  // namespace celestra::app
