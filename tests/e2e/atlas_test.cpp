// The atlas through the real program: its menu, both maps, both city lists and the monochrome
// refusal, with the delivered data files.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/headless_run.hpp"

namespace celestra::testing {
namespace {

std::string TrimRight(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

TEST(AtlasE2e, MenuLayoutBadChoiceAndReturn) {
  ScratchDir dir;
  const RunResult run = RunHeadless(dir, "7\n9\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.At(4, 30, 10), "ATLAS MENU");
  EXPECT_EQ(run.At(5, 30, 10), "----------");
  EXPECT_EQ(run.At(7, 20, 29), " 1   MAP OF THE UNITED STATES");
  EXPECT_EQ(run.At(9, 20, 35), " 2   LONG. & LAT. OF 50 U.S. CITIES");
  EXPECT_EQ(run.At(11, 20, 21), " 3   MAP OF THE WORLD");
  EXPECT_EQ(run.At(13, 20, 36), " 4   LONG. & LAT. OF 50 WORLD CITIES");
  EXPECT_EQ(run.At(15, 20, 24), " 5   RETURN TO MAIN MENU");
  EXPECT_EQ(run.At(23, 29, 11), "CHOICE ? 9 ");
  EXPECT_EQ(run.At(24, 49, 30), "NOT AN OPTION - REENTER CHOICE");

  const RunResult back = RunHeadless(dir, "7\n5\n");
  ASSERT_EQ(back.status, 0) << back.err;
  EXPECT_EQ(back.At(4, 31, 9), "MAIN MENU");
}

TEST(AtlasE2e, UnitedStatesMapStartsInNebraskaAndEscReturns) {
  ScratchDir dir;
  const RunResult run = RunHeadless(dir, "7\n1\n", {"--png", "us.png"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(TrimRight(run.rows[17]), "NEBRASKA");
  EXPECT_EQ(TrimRight(run.rows[19]), "MOUNTAIN ZONE  7 HRS");
  EXPECT_EQ(run.At(22, 1, 20), "LONGITUDE = 100   0'");
  EXPECT_EQ(run.At(23, 1, 20), "LATITUDE  =  42   0'");
  EXPECT_EQ(run.At(25, 23, 11), "Esc to Exit");
  EXPECT_EQ(run.At(21, 38, 1), "↑");
  EXPECT_EQ(run.At(22, 37, 3), "← →");
  EXPECT_TRUE(dir.Exists("us.png"));

  // Headless keys come one right after the other, so each moves four steps: 8 goes 0.6668
  // north, which reads out as 42 deg 30'. The key before it does not move but looks up the
  // place: east of the Sandhills Nebraska keeps Central time.
  const RunResult moved = RunHeadless(dir, "7\n1\n 8");
  ASSERT_EQ(moved.status, 0) << moved.err;
  EXPECT_EQ(moved.At(22, 1, 20), "LONGITUDE = 100   0'");
  EXPECT_EQ(moved.At(23, 1, 20), "LATITUDE  =  42  30'");
  EXPECT_EQ(TrimRight(moved.rows[17]), "NEBRASKA");
  EXPECT_EQ(TrimRight(moved.rows[19]), "CENTRAL ZONE  6 HRS");

  const RunResult left = RunHeadless(dir, "7\n1\n{ESC}");
  ASSERT_EQ(left.status, 0) << left.err;
  EXPECT_EQ(left.At(4, 30, 10), "ATLAS MENU");
}

TEST(AtlasE2e, WorldMapReadout) {
  ScratchDir dir;
  const RunResult run = RunHeadless(dir, "7\n3\n{HOME}", {"--png", "world.png"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.At(24, 1, 15), "LONGITUDE =  1 ");
  EXPECT_EQ(run.At(24, 20, 14), "LATITUDE =  1 ");
  EXPECT_EQ(run.At(25, 46, 11), "Esc to Exit");
  EXPECT_TRUE(dir.Exists("world.png"));
}

TEST(AtlasE2e, UnitedStatesCityList) {
  ScratchDir dir;
  const RunResult list = RunHeadless(dir, "7\n2\n");
  ASSERT_EQ(list.status, 0) << list.err;
  EXPECT_EQ(list.At(1, 20, 38), "50 LARGEST CITIES OF THE UNITED STATES");
  EXPECT_EQ(list.At(4, 1, 22), " 1 ALBUQUERQUE NM     ");
  EXPECT_EQ(list.At(4, 29, 15), " 2 ARLINGTON TX");
  EXPECT_EQ(list.At(20, 1, 17), " 49 WASHINGTON DC");
  EXPECT_EQ(list.At(20, 29, 14), " 50 WICHITA KS");
  EXPECT_EQ(list.At(23, 1, 18), "SELECT BY NUMBER? ");
  EXPECT_EQ(list.At(25, 70, 9), "X TO EXIT");

  const RunResult denver = RunHeadless(dir, "7\n2\n13\n");
  ASSERT_EQ(denver.status, 0) << denver.err;
  EXPECT_EQ(TrimRight(denver.rows[22]),
            "SELECT BY NUMBER?     DENVER CO            7 HRS   104° W 59'   39° N 44'");
  // 0 shows the same city again; a number past the list shows the list anew.
  const RunResult again = RunHeadless(dir, "7\n2\n13\n0\n");
  EXPECT_EQ(again.At(23, 23, 30), denver.At(23, 23, 30));
  const RunResult redrawn = RunHeadless(dir, "7\n2\n13\n51\n");
  EXPECT_EQ(TrimRight(redrawn.rows[22]), "SELECT BY NUMBER?");
  EXPECT_EQ(redrawn.At(4, 1, 22), " 1 ALBUQUERQUE NM     ");
  const RunResult left = RunHeadless(dir, "7\n2\nx\n");
  EXPECT_EQ(left.At(4, 30, 10), "ATLAS MENU");
}

TEST(AtlasE2e, WorldCityList) {
  ScratchDir dir;
  const RunResult run = RunHeadless(dir, "7\n4\n21\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.At(1, 25, 28), "50 LARGE CITIES OF THE WORLD");
  EXPECT_EQ(run.At(4, 1, 12), " 1 AMSTERDAM");
  EXPECT_EQ(run.At(20, 29, 10), " 50 WARSAW");
  EXPECT_EQ(TrimRight(run.At(23, 23, 58)),
            "KOLKATA              -5.30 HRS   88° E 22'   22° N 34'");
  // A shorter line after it leaves nothing of it.
  const RunResult london = RunHeadless(dir, "7\n4\n21\n25\n");
  EXPECT_EQ(TrimRight(london.rows[22]),
            "SELECT BY NUMBER?     LONDON               0 HRS   0° W  8'   51° N 31'");
}

TEST(AtlasE2e, CityFileInTheWorkingDirectoryComesFirst) {
  ScratchDir dir;
  dir.Write("USCIT.ZOD", "HOMETOWN,40,N,1,75,W,2,5\r\nOTHER PLACE,30,S,0,10,E,0,-1\r\n");
  const RunResult run = RunHeadless(dir, "7\n2\n2\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.At(4, 1, 22), " 1 HOMETOWN           ");
  EXPECT_EQ(TrimRight(run.rows[3].substr(28)), " 2 OTHER PLACE");
  EXPECT_EQ(TrimRight(run.At(23, 23, 58)), "OTHER PLACE          -1 HRS   10° E  0'   30° S  0'");
}

TEST(AtlasE2e, MonochromeDisplayRefusesTheMapsOnly) {
  ScratchDir dir;
  for (const char* item : {"1", "3"}) {
    const RunResult run = RunHeadless(dir, std::string("7\n") + item + "\n", {"--mono"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(TrimRight(run.rows[23]),
              "ERROR - COLOR GRAPHICS CARD MISSING - CANNOT SELECT MAP OPTION")
        << item;
    const RunResult back = RunHeadless(dir, std::string("7\n") + item + "\n ", {"--mono"});
    EXPECT_EQ(back.At(4, 30, 10), "ATLAS MENU");
  }
  const RunResult list = RunHeadless(dir, "7\n4\n1\n", {"--mono"});
  EXPECT_EQ(list.At(23, 23, 9), "AMSTERDAM");
}

}  // namespace
}  // namespace celestra::testing
