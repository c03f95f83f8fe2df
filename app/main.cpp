// celestra: the interactive program, its headless runs and the batch commands.
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <new>

#include "app/batch_commands.hpp"
#include "app/command_line.hpp"
#include "app/data_directories.hpp"
#include "app/exit_status.hpp"
#include "app/json_failure.hpp"
#include "app/menu_items.hpp"
#include "chart/engine_path_setting.hpp"
#include "database/database_files.hpp"
#include "platform/checked_files.hpp"
#include "platform/headless_frontend.hpp"
#include "platform/key_script.hpp"
#include "platform/pc.hpp"
#include "platform/printer.hpp"
#include "platform/screen_picture.hpp"
#include "platform/standard_streams.hpp"
#include "platform/terminal_frontend.hpp"
#include "shell/main_loop.hpp"
#include "shell/output.hpp"
#include "shell/parameter_editor.hpp"

namespace {

using namespace celestra;

// The printer from the options wins, then CELESTRA_PRINTER; an empty string means that neither
// names one. Run calls this inside its UsageError handler before any screen starts, and
// RunInteractive calls it again to set the sink.
std::string PrinterSink(const app::Options& options) {
  if (!options.printer.empty()) return options.printer;
  if (const char* env = std::getenv("CELESTRA_PRINTER")) {
    // The value from the environment is checked here, before it is used as a sink. It must stay
    // ahead of the return, or the variable could name a file that the check refuses.
    app::RefuseDatabasePrinter("CELESTRA_PRINTER", env);
    return env;
  }
  return "";
}

// The printer command's time limit from CELESTRA_PRINTER_TIMEOUT (seconds, fractions allowed);
// false when it is set to something else than a number from 0.1 to 86400.
bool PrinterTimeout(std::chrono::milliseconds& timeout) {
  // The default is stored first, so an unset variable needs no further work and the caller has a
  // usable value on each path.
  timeout = platform::Printer::kDefaultTimeout;
  const char* env = std::getenv("CELESTRA_PRINTER_TIMEOUT");
  if (env == nullptr) return true;
  char* end = nullptr;
  double seconds = std::strtod(env, &end);
  // The whole text must be a number: "2s" stops strtod at the "s" and is refused, and an empty
  // value leaves end at env. The range test is written as a negation so that "nan", which fails
  // every comparison, is refused too.
  if (end == env || *end != '\0' || !(seconds >= 0.1 && seconds <= 86400)) return false;
  // 1.5 becomes 1500 ms; a fraction of a millisecond is cut off. The range check above keeps the
  // product at 86400000 or less, so the conversion cannot overflow.
  timeout = std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
  return true;
}

// The longest key script: four million keys.
constexpr long kKeyScriptLimit = 4L << 20;

// Reads the key script (standard input for "-"); a terminal or /dev/null may stand for the file.
platform::InputFile ReadScript(const std::string& file) {
  // Standard input is read through its descriptor with the same size limit as a named file.
  if (file == "-") return platform::ReadInputDescriptor(0, kKeyScriptLimit);
  return platform::ReadInputFile(file, kKeyScriptLimit, platform::Devices::kTerminalOrNull);
}

// Runs the interactive program on a frontend; returns the exit status.
// Set when the set-up editor saved CUSTOM.ZOD in the terminal, to say so once it is restored.
bool editorSaved = false;

// Sets up the machine, then runs either the set-up editor or the main loop. Two exceptions are
// ordinary ends here: ScriptExhausted when the key script runs out, and InputClosed when the input
// goes away. Others pass through to Main. Options must already be checked, and the clock's
// ownership moves into the machine.
int RunInteractive(platform::Frontend& frontend, std::unique_ptr<platform::Clock> clock,
                   const app::Options& options, std::chrono::milliseconds printerTimeout,
                   bool headless) {
  platform::Pc pc(frontend, std::move(clock), options.seed);
  pc.printer().SetSink(PrinterSink(options));
  pc.printer().SetTimeout(printerTimeout);
  pc.files().SetDataDirectories(app::DataDirectories());
  // Testing aid: CELESTRA_FAULT=write|fsync|rename|delete|any:N:CODE makes the N-th such file
  // operation fail with error CODE; CELESTRA_FAULT_COUNTS=PATH writes the operation counts there
  // when the run ends.
  if (const char* fault = std::getenv("CELESTRA_FAULT")) {
    platform::FaultPlan plan;
    // A plan that does not parse is passed over and the run goes on without planned faults.
    if (platform::ParseFaultPlan(fault, plan)) pc.files().SetFaultPlan(plan);
  }
  // Writes the counts from a destructor so that returns and exceptions are both covered. It is
  // declared after pc and so destroyed before it, which keeps the files reference valid; the catch
  // blocks below have finished by then, so their CloseAll comes before the counts are read.
  struct CountsOnExit {
    platform::Files& files;
    ~CountsOnExit() {
      if (const char* path = std::getenv("CELESTRA_FAULT_COUNTS")) {
        std::ofstream out(path);
        out << files.OperationCounts() << "\n";
      }
    }
  } countsOnExit{pc.files()};
  pc.files().SetProtectedNames(database::DatabaseFileNames());
  shell::Program program(pc);
  // The menu entries registered next hold references to state and program, so both must outlive
  // RunProgram.
  app::AppState state(program);
  app::RegisterMenuItems(state);
  try {
    // The editor runs alone: the main loop is not entered, and the status is kExitOk whether or
    // not the file was saved.
    if (options.parmedit) {
      auto outcome = shell::RunParameterEditor(program.console, shell::kCustomFileName);
      if (headless) {
        shell::WriteStandardOutput(pc.screen().DumpUtf8());
      } else if (outcome == shell::EditorOutcome::kSaved) {
        editorSaved = true;
      }
      return app::kExitOk;
    }
    shell::RunProgram(program);
    if (headless) shell::WriteStandardOutput(pc.screen().DumpUtf8());
    return app::kExitOk;
  } catch (const platform::ScriptExhausted&) {
    // Files the interrupted screen left open are closed first; then the screen is written out as
    // it stood when the keys ran out.
    pc.files().CloseAll();
    shell::WriteStandardOutput(pc.screen().DumpUtf8());
    // In text mode there is no graphics canvas to save, so --png is passed over without an error.
    // The screenshot below has no such condition, as it takes both the screen and the canvas.
    if (!options.pngFile.empty() && pc.canvas().IsGraphics() &&
        !pc.canvas().WritePng(options.pngFile)) {
      platform::StandardError() << "celestra: cannot write " << options.pngFile << "\n";
      return app::kExitOutputFailure;
    }
    if (!options.screenshotFile.empty() &&
        !platform::WriteScreenshot(options.screenshotFile, pc.screen(), pc.canvas())) {
      platform::StandardError() << "celestra: cannot write " << options.screenshotFile << "\n";
      return app::kExitOutputFailure;
    }
    // A script that gave up waiting for the database ends as a batch command does.
    if (!frontend.EndReason().empty()) {
      // Looked at after the screen and pictures are written, so a run that gave up still shows
      // where it stopped. An empty reason is the plain end of the script and gives kExitOk.
      platform::StandardError() << "celestra: " << frontend.EndReason() << "\n";
      return app::kExitMissingData;
    }
    return app::kExitOk;
  } catch (const platform::InputClosed& closed) {
    // Nothing is printed on this path; the status alone tells which signal closed the input.
    pc.files().CloseAll();
    return app::ExitStatusForSignal(closed.signal);
  }
}

// Picks one way to run, in a fixed order: help, version, batch command, key script, terminal. Each
// check stands before the first step that depends on it, so a bad setting is reported before a
// screen is opened.
int Run(int argc, char** argv) {
  app::Options options;
  std::string printer;
  try {
    options = app::ParseCommandLine(argc, argv);
    // Worked out inside the try block so that a refused CELESTRA_PRINTER is reported as a usage
    // error, like a bad option.
    printer = PrinterSink(options);
  } catch (const app::UsageError& error) {
    platform::StandardError() << shell::UsageErrorLine("", error.message);
    return app::kExitBadArguments;
  }
  if (options.help) {
    shell::WriteStandardOutput(app::HelpText(options.subcommand));
    return app::kExitOk;
  }
  if (options.version) {
    shell::WriteStandardOutput(std::string("celestra ") + CELESTRA_VERSION + "\n");
    return app::kExitOk;
  }
  // Comes after help and version, which therefore work even with an unusable engine path, and
  // before everything that may calculate a chart.
  if (!chart::UseEnginePathFromEnvironment()) {
    platform::StandardError() << "celestra: " << chart::kEnginePathMessage << "\n";
    return app::kExitBadArguments;
  }
  if (!options.subcommand.empty())
    return app::FindBatchCommand(options.subcommand)->run(options.subcommandArgs, printer);
  std::chrono::milliseconds printerTimeout;
  // Batch commands have already returned, so this check concerns the interactive and headless
  // runs.
  if (!PrinterTimeout(printerTimeout)) {
    platform::StandardError()
        << "celestra: CELESTRA_PRINTER_TIMEOUT must be a number of seconds from 0.1 to "
           "86400\n";
    return app::kExitBadArguments;
  }
  if (!options.keysFile.empty()) {
    const platform::InputFile script = ReadScript(options.keysFile);
    if (script.problem != platform::FileProblem::kNone) {
      platform::StandardError() << "celestra: cannot read key script '" << options.keysFile << "': "
                                << platform::FileProblemText(script.problem, script.err,
                                                             kKeyScriptLimit)
                                << "\n";
      return app::kExitBadArguments;
    }
    // The script is read and parsed in full before the run starts. A virtual clock takes the place
    // of the real one that the terminal run gets.
    platform::HeadlessFrontend frontend(platform::ParseKeyScript(script.text), options.mono);
    return RunInteractive(frontend, std::make_unique<platform::VirtualClock>(), options,
                          printerTimeout, true);
  }
  // Reached without --keys, where no script end would come to write the pictures, so the options
  // are refused instead of being ignored.
  if (!options.pngFile.empty() || !options.screenshotFile.empty()) {
    platform::StandardError() << "celestra: --png and --screenshot need --keys\n";
    return app::kExitBadArguments;
  }
  platform::TerminalFrontend frontend;
  // The choice is made before Start. A value other than these three leaves the frontend's own
  // choice in place.
  if (options.graphics == "sixel") frontend.SetGraphicsChoice(platform::GraphicsChoice::kSixel);
  if (options.graphics == "braille") frontend.SetGraphicsChoice(platform::GraphicsChoice::kBraille);
  if (options.graphics == "off") frontend.SetGraphicsChoice(platform::GraphicsChoice::kOff);
  std::string error;
  if (!frontend.Start(options.mono, error)) {
    platform::StandardError() << "celestra: " << error << "\n";
    return app::kExitTerminalUnusable;
  }
  int status = RunInteractive(frontend, std::make_unique<platform::RealClock>(), options,
                              printerTimeout, false);
  // The terminal is given back before the lines below write to standard output; otherwise the
  // message would land on the program's screen.
  frontend.Stop();
  if (editorSaved)
    shell::WriteStandardOutput(std::string("celestra parmedit: ") + shell::kCustomFileName +
                               " saved\n");
  return status;
}

}  // namespace

namespace {

// Every way out of the program ends here with a documented status: nothing it is given may end
// it with an uncaught exception.
int Main(int argc, char** argv) {
  try {
    const int status = Run(argc, argv);
    // Stays inside the try block: output may fail as late as this last step, and the failure must
    // then replace the status Run returned, even a successful one.
    shell::FinishStandardOutput();
    return status;
  } catch (const shell::StandardOutputFailed& failure) {
    // An err of 0 means that no system error code is known, so a general wording is used.
    platform::StandardError() << "celestra: cannot write standard output: "
                              << (failure.err != 0 ? std::strerror(failure.err) : "write error")
                              << "\n";
    return app::kExitOutputFailure;
  } catch (const platform::UnusableInput& input) {
    platform::StandardError() << "celestra: " << input.message << "\n";
    return app::kExitMissingData;
  } catch (const std::bad_alloc&) {
    // Must stand before the std::exception handler, which would otherwise catch bad_alloc as its
    // base class and report it as an unexpected failure.
    platform::StandardError() << "celestra: out of memory\n";
    return app::kExitUnexpectedFailure;
  } catch (const std::exception& error) {
    platform::StandardError() << "celestra: unexpected failure: " << error.what() << "\n";
    return app::kExitUnexpectedFailure;
  } catch (...) {
    platform::StandardError() << "celestra: unexpected failure\n";
    return app::kExitUnexpectedFailure;
  }
}

}  // namespace

// With --json a failure is also said as one JSON object, after the messages.
int main(int argc, char** argv) {
  // Built before Main runs so that messages are kept from the first one on. Main's status is
  // worked out before Finish is entered, so the object follows all of Main's messages.
  app::JsonFailureReport report({argv + 1, argv + argc});
  return report.Finish(Main(argc, argv));
}
