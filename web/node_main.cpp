// The browser edition's program under node, on the real file system: the interactive program
// with a key script, as the native headless run (celestra --keys FILE [--seed N] [--mono]
// [--printer SINK]). It prints the last screen the same way, so that both can be compared.
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "app/exit_status.hpp"
#include "app/menu_items.hpp"
#include "database/database_files.hpp"
#include "platform/checked_files.hpp"
#include "platform/headless_frontend.hpp"
#include "platform/key_script.hpp"
#include "platform/pc.hpp"
#include "platform/printer.hpp"
#include "shell/main_loop.hpp"
#include "shell/output.hpp"

namespace {

using namespace celestra;

// 4 * 1048576 = 4194304, the same limit for a script from a file and from standard input.
constexpr long kKeyScriptLimit = 4L << 20;

int Usage() {
  std::cerr << "usage: celestra-node --keys FILE|- [--seed N] [--mono] [--printer SINK]\n";
  return app::kExitBadArguments;
}

// Parses the options, reads the whole key script, then builds the machine and runs the program on
// it until it ends or the script does. The objects are built on one another, frontend, pc, program
// and state, and are destroyed in the reverse order.
int Run(int argc, char** argv) {
  std::string keys;
  std::string printer;
  std::uint64_t seed = 1;
  bool mono = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--mono") {
      mono = true;
    } else if (i + 1 < argc && arg == "--keys") {
      keys = argv[++i];
    } else if (i + 1 < argc && arg == "--printer") {
      printer = argv[++i];
    } else if (i + 1 < argc && arg == "--seed") {
      seed = std::strtoull(argv[++i], nullptr, 10);
    } else {
      return Usage();
    }
  }
  if (keys.empty()) return Usage();
  const platform::InputFile script =
      keys == "-"
          ? platform::ReadInputDescriptor(0, kKeyScriptLimit)
          : platform::ReadInputFile(keys, kKeyScriptLimit, platform::Devices::kTerminalOrNull);
  if (script.problem != platform::FileProblem::kNone) {
    std::cerr << "celestra: cannot read key script '" << keys << "'\n";
    return app::kExitBadArguments;
  }
  platform::HeadlessFrontend frontend(platform::ParseKeyScript(script.text), mono);
  platform::Pc pc(frontend, std::make_unique<platform::VirtualClock>(), seed);
  // The environment variable counts only when --printer gave no sink.
  if (printer.empty())
    if (const char* env = std::getenv("CELESTRA_PRINTER")) printer = env;
  pc.printer().SetSink(printer);
  const char* data = std::getenv("CELESTRA_DATA");
  // CELESTRA_DATA, when set, replaces the directory compiled in.
  pc.files().SetDataDirectories({data != nullptr ? data : CELESTRA_SOURCE_DATA_DIR});
  pc.files().SetProtectedNames(database::DatabaseFileNames());
  shell::Program program(pc);
  app::AppState state(program);
  app::RegisterMenuItems(state);
  try {
    shell::RunProgram(program);
  } catch (const platform::ScriptExhausted&) {
    // Running out of keys is an ordinary end of the run: the files are closed and the last screen
    // is still printed below.
    pc.files().CloseAll();
  } catch (const platform::InputClosed& closed) {
    pc.files().CloseAll();
    // Closed input returns here, before the screen is printed.
    return app::ExitStatusForSignal(closed.signal);
  }
  shell::WriteStandardOutput(pc.screen().DumpUtf8());
  // A reason recorded by the frontend changes the exit status, but only after the screen has been
  // written.
  if (!frontend.EndReason().empty()) {
    std::cerr << "celestra: " << frontend.EndReason() << "\n";
    return app::kExitMissingData;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const int status = Run(argc, argv);
    // Runs for every status Run returns, and before main returns it; inside the try, so a standard
    // exception thrown here is also reported and gives kExitUnexpectedFailure.
    shell::FinishStandardOutput();
    return status;
  } catch (const std::exception& error) {
    std::cerr << "celestra: unexpected failure: " << error.what() << "\n";
    return app::kExitUnexpectedFailure;
  }
}
