/*
 * Imports rows from a file or standard input into the chart database and turns each outcome into
 * an exit status. RunImport settles the options and settings, opens the input and builds an
 * ImportRun, the state that the later steps share. ImportRows has it read every row, handing good
 * ones to a writer and bad ones to an error list, and commits only after the last row has been
 * read. Whether the run still has a writer afterwards decides what is said on standard output,
 * which gets nothing when the import fails before or during the commit.
 */
#include "app/import_command.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <set>

#include "app/db_command.hpp"
#include "app/exit_status.hpp"
#include "base/failure.hpp"
#include "database/commit.hpp"
#include "database/database_lock.hpp"
#include "database/import_writer.hpp"
#include "database/row_errors.hpp"
#include "platform/checked_files.hpp"
#include "platform/printer.hpp"
#include "platform/progress_meter.hpp"
#include "platform/screen.hpp"
#include "platform/standard_streams.hpp"
#include "shell/argument_parser.hpp"
#include "shell/output.hpp"

namespace celestra::app {
namespace {

using namespace database;

constexpr const char* kCommand = "celestra db import";

struct ImportOptions {
  // "-" stands for standard input.
  std::string source;
  // Empty when --custom is not given; messages then name CUSTOM.ZOD as the source of a bad value.
  std::string custom;
  bool skipBad = false;
  bool quiet = false;
  bool strict = false;
  bool strictNames = false;
};

// The options of the command line; throws shell::UsageError.
ImportOptions ParseImportOptions(const std::vector<std::string>& args) {
  ImportOptions options;
  const shell::ParsedArguments parsed = shell::ParseArguments(
      args, {"--custom"}, {"--skip-bad", "--quiet", "--strict", "--strict-names"});
  // An empty FILE argument counts as a missing one.
  if (parsed.positional.empty() || parsed.positional[0].empty())
    throw shell::UsageError{"missing FILE (- reads standard input)"};
  if (parsed.positional.size() > 1)
    throw shell::UsageError{"unexpected argument '" + parsed.positional[1] + "'"};
  options.source = parsed.positional[0];
  if (parsed.Has("--custom")) options.custom = parsed.values.at("--custom");
  options.skipBad = parsed.Flag("--skip-bad");
  options.quiet = parsed.Flag("--quiet");
  options.strict = parsed.Flag("--strict");
  options.strictNames = parsed.Flag("--strict-names");
  return options;
}

// The rows read and what became of them: the charts go to the journal as they are made, from
// the first good one on (the database is held from then on); at the first bad row they are
// dropped (nothing changed) unless bad rows are skipped.
struct ImportRun {
  // The run keeps references to all four arguments, `given` through the lambda below, so they must
  // outlive it. The lambda also holds `this`, so a run must stay where it was built.
  ImportRun(const ImportOptions& options, const shell::Settings& settings, const RowResolver& given,
            platform::Files& files)
      : options(options),
        settings(settings),
        files(files),
        errors(kCommand, platform::StandardError(), options.skipBad ? " (skipped)" : "") {
    // With no resolver given, the member stays empty and is passed to ChartOfRow that way.
    if (given)
      resolver = [this, &given](ImportRow& row) {
        // The constructor's parameter hides the member of the same name and is not captured, so
        // the member is reached through `this`.
        return given(row, this->options.strict, &placeNote);
      };
  }

  void Bad(const RejectedRow& row) {
    errors.Add(row);
    if (!options.skipBad) {
      // Dropping the writer is not enough: without this flag the next good row would make a new
      // one in Take. Reading goes on, so later bad rows are still reported.
      writing = false;
      writer.reset();
    }
  }

  void Take(const ImportRow& row) {
    ImportedChart chart;
    std::vector<std::string> rowNotes;
    // The resolver may fill this while ChartOfRow runs; clearing it first keeps an earlier row's
    // note from being taken for this row's.
    placeNote.clear();
    const std::string reason =
        ChartOfRow(row, settings, chart, options.strictNames, &rowNotes, resolver);
    // How a place was chosen is said as the chart command says it, unless --quiet.
    if (!placeNote.empty() && !options.quiet) rowNotes.push_back(placeNote);
    // Each name written otherwise is said once, at the first row that has it.
    for (const auto& note : rowNotes)
      if (notesSaid.insert(note).second)
        platform::StandardError() << kCommand << ": line " << row.line << ": " << note << "\n";
    // An empty reason means the row became a chart. Notes have been said by now, so a row that is
    // then rejected can still have them.
    if (!reason.empty()) {
      Bad({row.line, reason});
    } else if (writing) {
      // Made at the first good row, so input without one leaves the writer null, which RunImport
      // reports as no charts imported.
      if (!writer) writer = std::make_unique<ImportWriter>(files, flags);
      writer->Add(chart);
    }
  }

  // Reads every row of `text`; returns why the text could not be read, or an empty string.
  std::string ReadAll(RowText& text, std::uint64_t size) {
    // A size of 0 means an empty file or a length that is not known, as for a pipe; the meter is
    // then off, as with --quiet.
    auto progress = platform::ProgressMeter::OnStandardError("import", "bytes", size,
                                                             options.quiet || size == 0);
    RowSink sink{[&](ImportRow&& row) {
                   // Good and bad rows both count here, since the total goes to the error summary.
                   ++rows;
                   Take(row);
                   progress.Update(text.consumed());
                 },
                 [&](RejectedRow&& row) {
                   ++rows;
                   Bad(row);
                 }};
    return ReadRows(text, sink);
  }

  const ImportOptions& options;
  const shell::Settings& settings;
  platform::Files& files;
  BirthResolver resolver;
  std::string placeNote;  // of the row being read
  shell::FailureFlags flags;
  // Null before the first good row and again once the charts are dropped.
  std::unique_ptr<ImportWriter> writer;
  bool writing = true;
  RowErrors errors;
  std::size_t rows = 0;
  // Holds whole note texts, so two notes that differ at all are both said.
  std::set<std::string> notesSaid;
};

// Reads and saves the rows; returns the exit status, with `run.writer` holding the committed
// charts on success (none when it is empty). Called with the input open.
int ImportRows(ImportRun& run, RowText& text, std::uint64_t size) {
  const std::string& source = run.options.source;
  try {
    const std::string problem = run.ReadAll(text, size);
    if (!problem.empty()) {
      // Input that breaks off is refused whole, even with --skip-bad: good rows read before the
      // problem are dropped too.
      run.writer.reset();
      run.errors.Finish(run.rows);
      platform::StandardError() << kCommand << ": " << (source == "-" ? "" : source + ": ")
                                << problem << "\nNothing was imported.\n";
      return kExitMissingData;
    }
    run.errors.Finish(run.rows);
    if (run.errors.count() != 0 && !run.options.skipBad) {
      platform::StandardError() << kCommand
                                << ": nothing was imported (--skip-bad imports the other rows)\n";
      return kExitMissingData;
    }
    // The single point where the charts are committed; a failure leaves by one of the handlers
    // below.
    if (run.writer) run.writer->Commit();
    return kExitOk;
  } catch (const ImportRefused& refused) {
    run.writer.reset();
    platform::StandardError() << kCommand << ": " << refused.reason << ".\nNothing was imported.\n";
    return kExitMissingData;
  } catch (const ImportPending& pending) {
    // Unlike the other failures, this one leaves the import in the journal to be completed later.
    // Importing the file again would enter the charts twice, hence the warning.
    platform::StandardError()
        << kCommand << ": cannot save: " << FileErrorText(pending.code) << " (error "
        << pending.code
        << ").\nThe import is kept in JOURNAL.ZOD and is completed by the next use of "
           "the database ('celestra db recover'); do not import the file again.\n";
    return kExitOutputFailure;
  } catch (const LockWaitAbandoned&) {
    platform::StandardError() << kCommand
                              << ": the chart file is in use by another process; gave up after "
                              << LockTimeoutSeconds() << " s\nNothing was imported.\n";
    return kExitMissingData;
  } catch (const JournalUnusable& unusable) {
    platform::StandardError()
        << kCommand << ": " << unusable.Message() << ".\nNothing was imported. "
        << "'celestra db recover --discard' sets the journal aside (a copy is kept).\n";
    return kExitMissingData;
  } catch (const Failure& failure) {
    run.writer.reset();
    platform::StandardError() << kCommand << ": cannot save: " << FileErrorText(failure.code)
                              << " (error " << failure.code << ").\nNothing was imported.\n";
    return kExitOutputFailure;
  }
}

// The line on standard output after a successful import.
std::string ImportedText(const ImportRun& run) {
  // Needs a writer, so the caller checks for null first.
  const std::int64_t count = run.writer->added();
  const std::int64_t first = run.writer->first();
  // Records are numbered consecutively and the range includes both ends: 3 charts from record 41
  // read "41 to 43", as 41 + 3 - 1 = 43.
  std::string said = count == 1
                         ? "Imported 1 chart as record " + std::to_string(first)
                         : "Imported " + std::to_string(count) + " charts as records " +
                               std::to_string(first) + " to " + std::to_string(first + count - 1);
  if (run.options.skipBad && run.errors.count() != 0)
    said += "; " + std::to_string(run.errors.count()) +
            (run.errors.count() == 1 ? " row" : " rows") + " skipped";
  return said + ".\n";
}

}  // namespace

int RunImport(const std::vector<std::string>& args, const RowResolver& resolver) {
  ImportOptions options;
  try {
    options = ParseImportOptions(args);
  } catch (const shell::UsageError& error) {
    platform::StandardError() << shell::UsageErrorLine("db import", error.message);
    return kExitBadArguments;
  }
  shell::Settings settings;
  try {
    // Settings are settled before the input is opened, so a bad value ends the command without
    // reading any rows.
    settings = SettingsFor(options.custom);
  } catch (const shell::CustomValueError& error) {
    platform::StandardError() << kCommand << ": bad value "
                              << (options.custom.empty() ? "in CUSTOM.ZOD" : "for --custom") << ": "
                              << shell::CustomValueMessage(error) << "\n";
    return kExitBadArguments;
  }
  shell::DeriveSettings(settings);

  const std::string& source = options.source;
  const long limit = static_cast<long>(kImportTextLimit);
  const std::string shown = source == "-" ? "standard input" : source;
  // Standard input is used as it is; only a named file goes through OpenChecked, with its size
  // limit and refusal of devices.
  platform::CheckedFile input{STDIN_FILENO};
  if (source != "-")
    input = platform::OpenChecked(source, O_RDONLY, platform::Devices::kRefused, limit);
  if (input.problem != platform::FileProblem::kNone) {
    platform::StandardError() << kCommand << ": cannot read " << shown << ": "
                              << platform::FileProblemText(input.problem, input.err, limit) << "\n";
    return kExitMissingData;
  }
  // Closes the file named (standard input stays).
  const std::unique_ptr<int, void (*)(int*)> closer(source == "-" ? nullptr : &input.fd,
                                                    [](int* fd) { ::close(*fd); });
  struct stat st {};
  // Only a regular file has a length worth showing; anything else, or a failed fstat, gives 0 and
  // so no meter.
  const std::uint64_t size = ::fstat(input.fd, &st) == 0 && S_ISREG(st.st_mode)
                                 ? static_cast<std::uint64_t>(st.st_size)
                                 : 0;
  RowText text(input.fd);

  platform::Screen screen;
  platform::Printer printer;
  // Declared before the run, which refers to it, and so destroyed after the run and its writer.
  platform::Files files(screen, printer);
  platform::FaultPlanFromEnvironment faults(files);
  ImportRun run(options, settings, resolver, files);
  const int status = ImportRows(run, text, size);
  if (status != kExitOk) return status;
  // Success without a writer means that no row was good.
  if (!run.writer) {
    shell::WriteStandardOutput("No charts imported.\n");
    // Rows skipped with none left is a failed import, not an empty one.
    return run.errors.count() > 0 ? kExitMissingData : kExitOk;
  }
  shell::WriteStandardOutput(ImportedText(run));
  return kExitOk;
}

}  // namespace celestra::app
