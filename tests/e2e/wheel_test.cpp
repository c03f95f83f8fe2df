// The chart wheel as the user and a script see it: chosen in CUSTOM SET-UP, drawn after
// CALCULATE CHARTS, redrawn from the options menu, and written by `celestra chart --wheel`.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/headless_run.hpp"

namespace celestra::testing {
namespace {

// CUSTOM SET-UP answered Y, then a chart calculated.
const std::string kWheelRun = "5\ny2\n03.21.1985\nam\n10.30\n5\n73.57\n40.45\ny";

const std::vector<std::string> kBirth = {"--date", "03.21.1985", "--time", "10.30",
                                         "--ampm", "AM",         "--zone", "5",
                                         "--long", "73.57",      "--lat",  "40.45"};

TEST(WheelE2e, CalculatedChartIsShownAsTheWheel) {
  ScratchDir dir;
  const RunResult run = RunHeadless(dir, kWheelRun, {"--png", "shown.png"});
  ASSERT_EQ(run.status, 0) << run.err;
  // The birth data stay readable as text in the middle of the wheel.
  EXPECT_EQ(run.At(13, 36, 10), "03.21.1985");
  EXPECT_EQ(run.At(14, 34, 13), " +73.57+40.45");
  EXPECT_EQ(run.At(15, 37, 8), "10.30 AM");
  EXPECT_EQ(run.At(1, 1, 80), std::string(80, ' '));
  ASSERT_TRUE(dir.Exists("shown.png"));

  // The batch command draws the same picture for the same birth data.
  std::vector<std::string> args = {"chart"};
  args.insert(args.end(), kBirth.begin(), kBirth.end());
  args.insert(args.end(), {"--wheel", "batch.png"});
  const RunResult batch = RunProgram(dir, args);
  ASSERT_EQ(batch.status, 0) << batch.err;
  EXPECT_NE(batch.out.find("PLACIDUS HOUSE CUSPS"), std::string::npos) << batch.out;
  ASSERT_TRUE(dir.Exists("batch.png"));
  EXPECT_TRUE(dir.Read("batch.png") == dir.Read("shown.png"));
}

TEST(WheelE2e, AKeyEndsTheWheelAndTheOptionsMenuRedrawsIt) {
  ScratchDir dir;
  const RunResult after = RunHeadless(dir, kWheelRun + "x", {"--png", "after.png"});
  ASSERT_EQ(after.status, 0) << after.err;
  EXPECT_TRUE(after.RowContains(1, "CALCULATION OPTIONS MENU")) << after.out;
  // Back in text mode: there is no graphics page to write.
  EXPECT_FALSE(dir.Exists("after.png"));

  const RunResult first = RunHeadless(dir, kWheelRun, {"--png", "first.png"});
  const RunResult again = RunHeadless(dir, kWheelRun + "x5\n", {"--png", "again.png"});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.At(13, 36, 10), "03.21.1985") << again.out;
  ASSERT_TRUE(dir.Exists("again.png"));
  EXPECT_TRUE(dir.Read("again.png") == dir.Read("first.png"));
}

TEST(WheelE2e, WheelArgumentErrors) {
  ScratchDir dir;
  std::vector<std::string> args = {"chart"};
  args.insert(args.end(), kBirth.begin(), kBirth.end());
  std::vector<std::string> unwritable = args;
  unwritable.insert(unwritable.end(), {"--wheel", "no-such-dir/wheel.png"});
  const RunResult bad = RunProgram(dir, unwritable);
  EXPECT_EQ(bad.status, 4) << "an output file that cannot be written";
  EXPECT_NE(bad.err.find("no-such-dir/wheel.png"), std::string::npos) << bad.err;

  std::vector<std::string> missing = args;
  missing.push_back("--wheel");
  EXPECT_EQ(RunProgram(dir, missing).status, 2);
}

}  // namespace
}  // namespace celestra::testing
