// The calculation options menu: both layouts, refusals, dispatch, and the supplemental screen.
#include "chart/options_menu.hpp"

#include <gtest/gtest.h>

#include <optional>

#include "chart/supplemental.hpp"
#include "tests/chart/session_fixture.hpp"

namespace celestra::chart {
namespace {

using testing::SessionFixture;

// Runs the menu on a session whose three hooks only count their calls. The hooks capture this, so
// a MenuRun must stay where it was built and not be copied or moved.
struct MenuRun {
  MenuRun(const std::string& script, int chartSlot, bool monochrome = false)
      : f(script, monochrome) {
    f.session.chart.ChartSlot = chartSlot;
    // Set to 1 so that a test can see the menu put it back to 0.
    f.session.chart.SavedChartMode = 1;
    // This Julian day and the Ramc below give the texts that the supplemental screen test expects.
    f.session.chart.JulianDay = 2442963.5;
    f.session.chart.Ramc = 1.0f;
    f.session.chartWheel = [this] { ++wheel; };
    f.session.saveChart = [this] { ++saved; };
    f.session.compareToFirst = [this] { ++compared; };
  }
  // Kept apart from the constructor so that a test can change the session, for example clear the
  // hooks, before the menu starts.
  void Run() {
    f.RunUntilWait([&] { outcome = CalculationOptionsMenu(f.session); });
  }
  SessionFixture f;
  // Filled only when the menu returns. It stays empty when the script ran out while the menu was
  // still waiting.
  std::optional<OptionsOutcome> outcome;
  int wheel = 0, saved = 0, compared = 0;
};

TEST(OptionsMenu, FirstChartHasEightItems) {
  MenuRun m("", 0);
  m.Run();
  EXPECT_EQ(m.f.At(1, 22, 24), "CALCULATION OPTIONS MENU");
  EXPECT_EQ(m.f.At(2, 22, 24), std::string(24, '-'));
  const char* rows[] = {" 1   DISPLAY ASPECTS",
                        " 2   DISPLAY MIDPOINTS",
                        " 3   DISPLAY SUPPLEMENTAL CALCULATIONS",
                        " 4   REDISPLAY CHART IN TABULAR FORMAT",
                        " 5   REDISPLAY CHART IN GRAPHIC FORMAT",
                        " 6   SAVE CHART TO FILE",
                        " 7   CALCULATE ANOTHER CHART",
                        " 8   RETURN TO MAIN MENU"};
  for (int k = 0; k < 8; ++k) {
    std::string text = rows[k];
    // Item k, counted from 0, stands on row 4 + 2k from column 20. One character more than the
    // text is read, to show that a blank follows it.
    EXPECT_EQ(m.f.At(4 + 2 * k, 20, text.size() + 1), text + " ");
    EXPECT_EQ(m.f.At(4 + 2 * k, 1, 19), std::string(19, ' '));
  }
  // Row 20 would hold a ninth item, which the first chart does not have.
  EXPECT_EQ(m.f.Row(20), std::string(80, ' '));
  EXPECT_EQ(m.f.At(22, 28, 9), "CHOICE ? ");
  EXPECT_EQ(m.f.session.chart.SavedChartMode, 0);
}

// Any slot other than 0 gets the comparison as item 7, on row 4 + 2 * 6 = 16. The two leaving
// items move down to 8 and 9, so the meaning of an answer depends on the slot.
TEST(OptionsMenu, LaterChartsOfferTheComparison) {
  MenuRun m("", 2);
  m.Run();
  EXPECT_EQ(m.f.At(16, 20, 42), " 7   COMPARE THIS CHART TO THE FIRST CHART");
  EXPECT_EQ(m.f.At(18, 20, 28), " 8   CALCULATE ANOTHER CHART");
  EXPECT_EQ(m.f.At(20, 20, 24), " 9   RETURN TO MAIN MENU");
}

// The upper limit follows the layout: 9 is refused for slot 0, while slot 1 refuses 10. An empty
// answer and plain letters are refused like 0, and 0.5 is refused because its whole part is 0.
TEST(OptionsMenu, BadChoicesAreRefusedWithoutClearing) {
  const struct {
    int slot;
    const char* answer;
  } cases[] = {{0, "9"}, {0, "0"}, {0, ""}, {0, "abc"}, {0, "-1"}, {1, "10"}, {1, "0.5"}};
  for (const auto& c : cases) {
    MenuRun m(std::string(c.answer) + "\n", c.slot);
    m.Run();
    EXPECT_FALSE(m.outcome.has_value()) << c.answer;
    EXPECT_EQ(m.f.At(24, 49, 30), "NOT AN OPTION - REENTER CHOICE") << c.answer;
    std::string typed = std::string("CHOICE ? ") + c.answer;
    // The typed answer is still on the prompt line, which proves that the refusal did not redraw
    // the menu.
    EXPECT_EQ(m.f.At(22, 28, typed.size()), typed) << "the screen was not cleared";
    EXPECT_EQ(m.f.At(1, 22, 24), "CALCULATION OPTIONS MENU");
  }
}

TEST(OptionsMenu, LeavingTheMenu) {
  const struct {
    int slot;
    const char* answer;
    OptionsOutcome outcome;
  } cases[] = {{0, "7", OptionsOutcome::kAnotherChart}, {0, "8", OptionsOutcome::kMainMenu},
               {0, "8.9", OptionsOutcome::kMainMenu},   {1, "8", OptionsOutcome::kAnotherChart},
               {1, " 9 ", OptionsOutcome::kMainMenu},   {3, "9xyz", OptionsOutcome::kMainMenu}};
  for (const auto& c : cases) {
    MenuRun m(std::string(c.answer) + "\n", c.slot);
    m.Run();
    // This has to stop the test when the menu did not return, because the next line reads the
    // value inside the optional.
    ASSERT_TRUE(m.outcome.has_value()) << c.answer;
    EXPECT_EQ(*m.outcome, c.outcome) << c.answer;
    EXPECT_EQ(m.compared + m.saved + m.wheel, 0);
  }
}

TEST(OptionsMenu, HooksRunAndTheMenuComesBack) {
  // Item 7 is the comparison only from the second chart on, hence slot 1. After both hooks have
  // run, the menu is drawn again and the script ends at its third prompt.
  MenuRun compare("7\n6\n", 1);
  compare.Run();
  EXPECT_EQ(compare.compared, 1);
  EXPECT_EQ(compare.saved, 1);
  EXPECT_EQ(compare.f.At(1, 22, 24), "CALCULATION OPTIONS MENU");

  MenuRun wheel("5\n", 0);
  wheel.Run();
  EXPECT_EQ(wheel.wheel, 1);

  // Not wired yet: the items return at once.
  MenuRun empty("5\n6\n7\n", 1);
  // The hooks are cleared after the constructor has set them and before Run. An empty
  // std::function throws when called, so the menu has to check each hook first.
  empty.f.session.chartWheel = nullptr;
  empty.f.session.saveChart = nullptr;
  empty.f.session.compareToFirst = nullptr;
  empty.Run();
  EXPECT_EQ(empty.f.At(1, 22, 24), "CALCULATION OPTIONS MENU");
  // The message area is blank, so a missing hook is not treated as a bad choice.
  EXPECT_EQ(empty.f.At(24, 49, 30), std::string(30, ' '));
}

TEST(OptionsMenu, MonochromeRefusesTheWheel) {
  // The script ends right after the choice, so the run stops at the wait that follows the error
  // and the message can be read on row 13.
  MenuRun refused("5\n", 0, true);
  refused.Run();
  EXPECT_EQ(refused.wheel, 0);
  EXPECT_EQ(refused.f.Row(13),
            "ERROR - COLOR GRAPHICS CARD MISSING - CANNOT SELECT CHARTWHEEL OPTION           ");

  // The x answers the wait after the error. The menu then shows item 5 on row 12 again, and the
  // message row below it is blank.
  MenuRun after("5\nx", 0, true);
  after.Run();
  EXPECT_EQ(after.wheel, 0);
  EXPECT_EQ(after.f.At(12, 20, 39), " 5   REDISPLAY CHART IN GRAPHIC FORMAT ");
  EXPECT_EQ(after.f.Row(13), std::string(80, ' '));
}

// The text shows the stored day plus one half: 2442963.5 gives 2442964 and 2442963.25 gives
// 2442963.75. Sidereal time turns radians into hours by 12 / pi and drops the rest of a second:
// 1.0 is 3.81972 hours, which is 3h 49m 10.99s and prints as 10s.
TEST(Supplemental, JulianDayAtNoonAndSiderealTime) {
  EXPECT_EQ(JulianDayText(2442963.5), "Julian Day:  2442964 ");
  EXPECT_EQ(JulianDayText(2442963.25), "Julian Day:  2442963.75 ");
  const struct {
    float ramc;
    const char* text;
  } cases[] = {{1.0f, "Sidereal Time:  3h 49m 10s"},
               {0.0f, "Sidereal Time:  0h  0m  0s"},
               {3.14159265f, "Sidereal Time: 12h  0m  0s"},
               {6.28f, "Sidereal Time: 23h 59m 16s"}};
  for (const auto& c : cases) EXPECT_EQ(SiderealTimeText(c.ramc), c.text) << c.ramc;
}

TEST(Supplemental, TheScreen) {
  MenuRun m("3\n", 0);
  m.Run();
  EXPECT_EQ(m.f.At(2, 25, 25), "SUPPLEMENTAL CALCULATIONS");
  EXPECT_EQ(m.f.At(3, 25, 25), std::string(25, '-'));
  // The screen puts two blanks before each text, so the lengths read here are two more than those
  // of the texts themselves.
  EXPECT_EQ(m.f.At(6, 1, 23), "  Julian Day:  2442964 ");
  EXPECT_EQ(m.f.At(8, 1, 28), "  Sidereal Time:  3h 49m 10s");
  EXPECT_EQ(m.f.At(23, 40, 28), "Press any key to continue...");

  // Any key leaves the screen, and the menu is drawn again for the next choice.
  MenuRun back("3\nx", 0);
  back.Run();
  EXPECT_EQ(back.f.At(1, 22, 24), "CALCULATION OPTIONS MENU");
}

}  // namespace
}  // namespace celestra::chart
