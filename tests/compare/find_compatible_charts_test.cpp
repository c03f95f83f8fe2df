#include "compare/find_compatible_charts.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/cp437.hpp"
#include "platform/headless_frontend.hpp"
#include "platform/key_script.hpp"
#include "platform/pc.hpp"
#include "tests/database/scratch_files.hpp"
#include "tests/support/generated_charts.hpp"

namespace celestra::compare {
namespace {

// What the display showed at one moment of a run, and how much report had been written then.
struct Shown {
  std::vector<std::string> rows;  // rows 1..25 as UTF-8, index 0 for row 1
  std::size_t reportBytes = 0;
};

// A headless frontend whose user watches the display: every screen presented is kept, and the
// user presses Esc at the n-th interrupt check of the run.
class WatchingFrontend : public platform::HeadlessFrontend {
 public:
  WatchingFrontend(const std::string& script, const database::testing::ScratchFiles& dir,
                   int escAtCheck)
      : HeadlessFrontend(platform::ParseKeyScript(script), false),
        dir_(dir),
        escAtCheck_(escAtCheck) {}

  void Present(const platform::Screen& screen, const platform::Canvas&) override {
    Shown now;
    for (int row = 1; row <= platform::Screen::kRows; ++row)
      now.rows.push_back(platform::Cp437ToUtf8(screen.RowText(row)));
    now.reportBytes = dir_.Read("out.txt").size();
    shown.push_back(std::move(now));
  }
  bool EscapePressed() override {
    if (++checks == escAtCheck_) return true;
    return HeadlessFrontend::EscapePressed();
  }

  std::vector<Shown> shown;
  int checks = 0;

 private:
  const database::testing::ScratchFiles& dir_;
  int escAtCheck_;
};

TEST(FindCompatibleChartsScreen, SearchScreenIsShownFromTheStartAndEscEndsTheSearch) {
  database::testing::ScratchFiles dir;
  // A hundred million pairs, none of which reaches the minimum harmonious index of 32001: even
  // the vector lanes on every processor take far longer than the checks below.
  dir.Write("CHART.ZOD", testing::ChartFileBytes(testing::GeneratedChartRecords(10000, 7)));
  const std::string keys = "ALL\nN\n\n\n\n\n32001\n0000\n0\nF\nout.txt\n";
  const int escAtCheck = 10;  // some 50 ms into the search
  WatchingFrontend frontend(keys, dir, escAtCheck);
  platform::Pc pc(frontend, std::make_unique<platform::VirtualClock>(), 1);
  shell::Program program(pc);
  chart::ChartSession session(program);
  FindCompatibleCharts(session);

  EXPECT_EQ(frontend.checks, escAtCheck) << "the search went on after the Esc";
  EXPECT_TRUE(dir.Exists("out.txt"));
  EXPECT_EQ(dir.Read("out.txt"), "");
  // The first screen shown after the criteria screen is the search screen.
  auto after = frontend.shown.begin();
  auto criteria = [](const Shown& screen) {
    return screen.rows[0].find("CRITERIA FOR CHART COMPARISON") != std::string::npos;
  };
  while (after != frontend.shown.end() && !criteria(*after)) ++after;
  while (after != frontend.shown.end() && criteria(*after)) ++after;
  ASSERT_NE(after, frontend.shown.end()) << "nothing shown after the criteria";
  EXPECT_EQ(after->rows[0].substr(0, 12), "Searching...") << after->rows[0];
  bool progress = false;
  for (const Shown& screen : frontend.shown) {
    progress = progress || (screen.rows[0].substr(0, 12) == "Searching..." &&
                            screen.rows[3].rfind("Primary chart = ", 0) == 0 &&
                            screen.rows[5].rfind("Secondary chart = ", 0) == 0);
    EXPECT_EQ(screen.reportBytes, 0u);
  }
  EXPECT_TRUE(progress) << "no screen showed the primary and secondary chart lines";
}

}  // namespace
}  // namespace celestra::compare
