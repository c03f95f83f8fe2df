// celestra: the interactive program, its headless runs and the batch commands.
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "app/batch_commands.hpp"
#include "app/command_line.hpp"
#include "app/data_directories.hpp"
#include "app/menu_items.hpp"
#include "platform/headless_frontend.hpp"
#include "platform/key_script.hpp"
#include "platform/pc.hpp"
#include "platform/printer.hpp"
#include "platform/screen_picture.hpp"
#include "platform/terminal_frontend.hpp"
#include "shell/main_loop.hpp"
#include "shell/parameter_editor.hpp"

namespace {

using namespace celestra;

std::string PrinterSink(const app::Options& options) {
  if (!options.printer.empty()) return options.printer;
  if (const char* env = std::getenv("CELESTRA_PRINTER")) return env;
  return "";
}

// The printer command's time limit from CELESTRA_PRINTER_TIMEOUT (seconds, fractions allowed);
// false when it is set to something else than a number from 0.1 to 86400.
bool PrinterTimeout(std::chrono::milliseconds& timeout) {
  timeout = platform::Printer::kDefaultTimeout;
  const char* env = std::getenv("CELESTRA_PRINTER_TIMEOUT");
  if (env == nullptr) return true;
  char* end = nullptr;
  double seconds = std::strtod(env, &end);
  if (end == env || *end != '\0' || !(seconds >= 0.1 && seconds <= 86400)) return false;
  timeout = std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
  return true;
}

bool ReadScript(const std::string& file, std::string& script) {
  if (file == "-") {
    script.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    return true;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  script.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// Runs the interactive program on a frontend; returns the exit status.
// Set when the set-up editor saved CUSTOM.ZOD in the terminal, to say so once it is restored.
bool editorSaved = false;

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
    if (platform::ParseFaultPlan(fault, plan)) pc.files().SetFaultPlan(plan);
  }
  struct CountsOnExit {
    platform::Files& files;
    ~CountsOnExit() {
      if (const char* path = std::getenv("CELESTRA_FAULT_COUNTS")) {
        std::ofstream out(path);
        out << files.OperationCounts() << "\n";
      }
    }
  } countsOnExit{pc.files()};
  shell::Program program(pc);
  app::AppState state(program);
  app::RegisterMenuItems(state);
  try {
    if (options.parmedit) {
      auto outcome = shell::RunParameterEditor(program.console, shell::kCustomFileName);
      if (headless) {
        std::cout << pc.screen().DumpUtf8();
      } else if (outcome == shell::EditorOutcome::kSaved) {
        editorSaved = true;
      }
      return 0;
    }
    shell::RunProgram(program);
    if (headless) std::cout << pc.screen().DumpUtf8();
    return 0;
  } catch (const platform::ScriptExhausted&) {
    pc.files().CloseAll();
    std::cout << pc.screen().DumpUtf8();
    if (!options.pngFile.empty() && pc.canvas().IsGraphics() &&
        !pc.canvas().WritePng(options.pngFile)) {
      std::cerr << "celestra: cannot write " << options.pngFile << "\n";
      return 1;
    }
    if (!options.screenshotFile.empty() &&
        !platform::WriteScreenshot(options.screenshotFile, pc.screen(), pc.canvas())) {
      std::cerr << "celestra: cannot write " << options.screenshotFile << "\n";
      return 1;
    }
    return 0;
  } catch (const platform::InputClosed&) {
    pc.files().CloseAll();
    return 130;
  }
}

}  // namespace

int main(int argc, char** argv) {
  app::Options options;
  try {
    options = app::ParseCommandLine(argc, argv);
  } catch (const app::UsageError& error) {
    std::cerr << "celestra: " << error.message << " (see celestra --help)\n";
    return 2;
  }
  if (options.help) {
    std::cout << app::HelpText();
    return 0;
  }
  if (options.version) {
    std::cout << "celestra " << CELESTRA_VERSION << "\n";
    return 0;
  }
  if (!options.subcommand.empty()) {
    return app::FindBatchCommand(options.subcommand)
        ->run(options.subcommandArgs, PrinterSink(options));
  }
  std::chrono::milliseconds printerTimeout;
  if (!PrinterTimeout(printerTimeout)) {
    std::cerr << "celestra: CELESTRA_PRINTER_TIMEOUT must be a number of seconds from 0.1 to "
                 "86400\n";
    return 2;
  }
  if (!options.keysFile.empty()) {
    std::string script;
    if (!ReadScript(options.keysFile, script)) {
      std::cerr << "celestra: cannot read key script '" << options.keysFile << "'\n";
      return 2;
    }
    platform::HeadlessFrontend frontend(platform::ParseKeyScript(script), options.mono);
    return RunInteractive(frontend, std::make_unique<platform::VirtualClock>(), options,
                          printerTimeout, true);
  }
  if (!options.pngFile.empty() || !options.screenshotFile.empty()) {
    std::cerr << "celestra: --png and --screenshot need --keys\n";
    return 2;
  }
  platform::TerminalFrontend frontend;
  if (options.graphics == "sixel") frontend.SetGraphicsChoice(platform::GraphicsChoice::kSixel);
  if (options.graphics == "braille") frontend.SetGraphicsChoice(platform::GraphicsChoice::kBraille);
  if (options.graphics == "off") frontend.SetGraphicsChoice(platform::GraphicsChoice::kOff);
  std::string error;
  if (!frontend.Start(options.mono, error)) {
    std::cerr << "celestra: " << error << "\n";
    return 1;
  }
  int status = RunInteractive(frontend, std::make_unique<platform::RealClock>(), options,
                              printerTimeout, false);
  frontend.Stop();
  if (editorSaved) std::cout << "celestra parmedit: " << shell::kCustomFileName << " saved\n";
  return status;
}
