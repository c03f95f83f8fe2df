// The progress line of long batch work: what it says, and how often it is drawn.
#include "platform/progress_meter.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace celestra::platform {
namespace {

TEST(ProgressLine, SaysShareRateAndTimeLeft) {
  struct Case {
    std::uint64_t done, total;
    double seconds;
    int width;
    std::string line;
  } cases[] = {
      // Nothing done yet: no rate, so no time left either.
      {0, 200, 0.5, 40, "work [...........................]   0%"},
      {50, 200, 2.0, 60, "work [#####..................]  25%  25 charts/s  0:06 left"},
      {200, 200, 4.0, 60, "work [#######################] 100%  50 charts/s  0:00 left"},
      // More than the total is the total; large rates are shortened; the bar grows no longer
      // than 40 columns.
      {3'000'000, 2'000'000, 1.0, 80,
       "work [########################################] 100%  2M charts/s  0:00 left"},
      {1, 3600 * 5, 1.0, 60, "work [.....................]   0%  1 charts/s  4:59:59 left"},
      // Too narrow for a bar: the numbers stay, the line never reaches the last column.
      {50, 200, 2.0, 30, "work   25%  25 charts/s  0:06"},
      {0, 0, 0, 40, "work [###########################] 100%"},
  };
  for (const auto& c : cases) {
    const std::string line = ProgressLine("work", "charts", c.done, c.total, c.seconds, c.width);
    EXPECT_EQ(line, c.line) << c.done << "/" << c.total << " width " << c.width;
    EXPECT_LT(static_cast<int>(line.size()), c.width);
  }
}

TEST(ProgressMeter, RedrawsAtMostTenTimesASecondAndWipesItsLine) {
  double now = 0;
  std::ostringstream out;
  {
    ProgressMeter meter(
        "import", "charts", 10, true, out, [&] { return now; }, 60);
    meter.Update(1);  // at the start: too soon
    now = 0.0625;
    meter.Update(2);  // still too soon
    EXPECT_EQ(out.str(), "");
    now = 0.125;
    meter.Update(3);
    now = 0.1875;
    meter.Update(4);  // within a tenth of the last draw
    now = 0.25;
    meter.Update(5);
  }
  const std::string text = out.str();
  std::size_t draws = 0;
  for (std::size_t at = text.find("\rimport ["); at != std::string::npos;
       at = text.find("\rimport [", at + 1))
    ++draws;
  EXPECT_EQ(draws, 2u) << text;
  EXPECT_NE(text.find(" 30%"), std::string::npos) << text;
  EXPECT_NE(text.find(" 50%"), std::string::npos) << text;
  EXPECT_EQ(text.find(" 40%"), std::string::npos) << text;
  // The end wipes the line, and nothing else ever leaves the line.
  EXPECT_EQ(text.substr(text.size() - 4), "\r\x1b[K");
  EXPECT_EQ(text.find('\n'), std::string::npos);
}

TEST(ProgressMeter, DrawsNothingWhenOffOrTooQuick) {
  double now = 0;
  for (bool enabled : {false, true}) {
    std::ostringstream out;
    {
      ProgressMeter meter(
          "search", "comparisons", 5, enabled, out, [&] { return now; }, 80);
      meter.Update(5);  // done before the first tenth of a second
      if (!enabled) {
        now += 1;
        meter.Update(5);
      }
    }
    EXPECT_EQ(out.str(), "") << enabled;
  }
  // Finished early, later updates draw nothing.
  std::ostringstream out;
  ProgressMeter meter(
      "search", "comparisons", 5, true, out, [&] { return now; }, 80);
  meter.Finish();
  now += 1;
  meter.Update(3);
  EXPECT_EQ(out.str(), "");
}

}  // namespace
}  // namespace celestra::platform
