#pragma once
// A chart session on a headless PC that types a key script; a wait for a key after the script is
// used up throws platform::ScriptExhausted, so a test runs a screen up to its next wait and then
// reads the screen.
#include <memory>
#include <string>

#include "chart/chart_session.hpp"
#include "platform/cp437.hpp"
#include "platform/headless_frontend.hpp"
#include "platform/key_script.hpp"

namespace celestra::chart::testing {

struct SessionFixture {
  explicit SessionFixture(const std::string& script = "", bool monochrome = false)
      : frontend(platform::ParseKeyScript(script), monochrome),
        pc(frontend, std::make_unique<platform::VirtualClock>(), 1),
        program(pc),
        session(program) {
    if (monochrome) program.console.SetMonochrome();
  }
  // Runs `step` until it returns or waits for a key the script does not have; true when it
  // returned.
  template <typename Fn>
  bool RunUntilWait(Fn&& step) {
    try {
      step();
      return true;
    } catch (const platform::ScriptExhausted&) {
      return false;
    }
  }
  std::string Row(int row) { return platform::Cp437ToUtf8(pc.screen().RowText(row)); }
  std::string At(int row, int col, std::size_t length) {
    return Row(row).substr(static_cast<std::size_t>(col - 1), length);
  }

  platform::HeadlessFrontend frontend;
  platform::Pc pc;
  shell::Program program;
  ChartSession session;
};

}  // namespace celestra::chart::testing
