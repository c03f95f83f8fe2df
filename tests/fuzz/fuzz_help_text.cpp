// Help files of any bytes are paged to their end without a failure: the pager is driven by a
// headless keyboard that presses the space bar at every page.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless_frontend.hpp"
#include "platform/pc.hpp"
#include "shell/failure_handler.hpp"
#include "shell/help_pager.hpp"
#include "tests/support/scratch_directory.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace celestra;
  static const testing::ScratchDirectory scratch("celestra-fuzz-help");
  const std::string& dir = scratch.path();
  const std::string path = dir + "/HELP1.ZOD";
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  platform::HeadlessFrontend frontend(std::vector<std::string>(2000, " "), false);
  platform::Pc pc(frontend, std::make_unique<platform::VirtualClock>(), 1);
  pc.files().SetDataDirectories({dir});
  shell::Console console(pc);
  shell::FailureHandler handler(console);
  try {
    shell::ShowHelpFile(console, handler, 1, 0, 14, 0);
  } catch (const platform::ScriptExhausted&) {
  } catch (const shell::BackToMainMenu&) {
  }
  return 0;
}
