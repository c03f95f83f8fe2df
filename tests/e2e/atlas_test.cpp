// The atlas through the real program: its menu, both maps, both city lists and the monochrome
// refusal, with the delivered data files.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/headless_run.hpp"

namespace celestra::testing {
namespace {

// Each run starts at the main menu, so the keys open with 7 for the atlas. A 9 lies outside the
// choices 1 to 5: it stays visible behind the prompt in row 23 while row 24 refuses it.
TEST(AtlasE2e, MenuLayoutBadChoiceAndReturn) {
  ExpectScreens({
      {"menu and a bad choice",
       "7\n9\n",
       {{4, 30, "ATLAS MENU"},
        {5, 30, "----------"},
        {7, 20, " 1   MAP OF THE UNITED STATES"},
        {9, 20, " 2   LONG. & LAT. OF 50 U.S. CITIES"},
        {11, 20, " 3   MAP OF THE WORLD"},
        {13, 20, " 4   LONG. & LAT. OF 50 WORLD CITIES"},
        {15, 20, " 5   RETURN TO MAIN MENU"},
        {23, 29, "CHOICE ? 9 "},
        {24, 49, "NOT AN OPTION - REENTER CHOICE"}}},
      {"return", "7\n5\n", {{4, 31, "MAIN MENU"}}},
  });
}

TEST(AtlasE2e, UnitedStatesMapStartsInNebraskaAndEscReturns) {
  ScratchDir dir;
  const auto row = [](const std::string& text) {
    // Padding to the full 80 columns makes the check cover the rest of the row too, so remains of
    // a longer text would show: NEBRASKA gets 72 blanks. The text must not be longer than 80,
    // since the unsigned subtraction would wrap.
    return text + std::string(80 - text.size(), ' ');
  };
  ExpectScreens(dir,
                {
                    {"start",
                     "7\n1\n",
                     {{18, 1, row("NEBRASKA")},
                      {20, 1, row("MOUNTAIN ZONE  7 HRS")},
                      {22, 1, "LONGITUDE = 100   0'"},
                      {23, 1, "LATITUDE  =  42   0'"},
                      {25, 23, "Esc to Exit"},
                      {21, 38, "↑"},
                      {22, 37, "← →"}}},
                    // Headless keys come one right after the other, so each moves four steps:
                    // 8 goes 0.6668 north, which reads out as 42 deg 30'. The key before it
                    // does not move but looks up the place: east of the Sandhills Nebraska
                    // keeps Central time.
                    {"moved north",
                     "7\n1\n 8",
                     {{22, 1, "LONGITUDE = 100   0'"},
                      {23, 1, "LATITUDE  =  42  30'"},
                      {18, 1, row("NEBRASKA")},
                      {20, 1, row("CENTRAL ZONE  6 HRS")}}},
                    {"Esc", "7\n1\n{ESC}", {{4, 30, "ATLAS MENU"}}},
                },
                {"--png", "us.png"});
  EXPECT_TRUE(dir.Exists("us.png"));
}

TEST(AtlasE2e, WorldMapReadout) {
  ScratchDir dir;
  const RunResult run = RunHeadless(dir, "7\n3\n{HOME}", {"--png", "world.png"});
  ASSERT_EQ(run.status, 0) << run.err;
  // The blank after the 1 is part of the check, so a value with more digits, such as 10, fails.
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
  // Entries run across the screen, three to a row from row 4: number 49 comes after 16 full rows,
  // so it opens row 20 and 50 stands beside it. The trailing blanks check the gap up to the second
  // column at 29.
  EXPECT_EQ(list.At(4, 1, 22), " 1 ALBUQUERQUE NM     ");
  EXPECT_EQ(list.At(4, 29, 15), " 2 ARLINGTON TX");
  EXPECT_EQ(list.At(20, 1, 17), " 49 WASHINGTON DC");
  EXPECT_EQ(list.At(20, 29, 14), " 50 WICHITA KS");
  EXPECT_EQ(list.At(23, 1, 18), "SELECT BY NUMBER? ");
  EXPECT_EQ(list.At(25, 70, 9), "X TO EXIT");

  const RunResult denver = RunHeadless(dir, "7\n2\n13\n");
  ASSERT_EQ(denver.status, 0) << denver.err;
  // rows counts from 0, so rows[22] is screen row 23. The blanks between the prompt and column 23
  // show that the typed 13 has been wiped.
  EXPECT_EQ(TrimRight(denver.rows[22]),
            "SELECT BY NUMBER?     DENVER CO            7 HRS   104° W 59'   39° N 44'");
  // 0 shows the same city again; a number past the list shows the list anew.
  const RunResult again = RunHeadless(dir, "7\n2\n13\n0\n");
  EXPECT_EQ(again.At(23, 23, 30), denver.At(23, 23, 30));
  const RunResult redrawn = RunHeadless(dir, "7\n2\n13\n51\n");
  EXPECT_EQ(TrimRight(redrawn.rows[22]), "SELECT BY NUMBER?");
  EXPECT_EQ(redrawn.At(4, 1, 22), " 1 ALBUQUERQUE NM     ");
  // The screen offers a capital X; the small letter must work as well.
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
  // From column 23, 58 characters reach the right edge at column 80. Zones are hours and minutes
  // with west positive, so Kolkata, five and a half hours ahead of Greenwich, reads -5.30.
  EXPECT_EQ(TrimRight(run.At(23, 23, 58)),
            "KOLKATA              -5.30 HRS   88° E 22'   22° N 34'");
  // A shorter line after it leaves nothing of it.
  const RunResult london = RunHeadless(dir, "7\n4\n21\n25\n");
  // London's text ends five columns before Kolkata's, four from the shorter zone and one from the
  // single-digit longitude, so a line merely written over the old one would keep its tail.
  EXPECT_EQ(TrimRight(london.rows[22]),
            "SELECT BY NUMBER?     LONDON               0 HRS   0° W  8'   51° N 31'");
}

TEST(AtlasE2e, CityFileInTheWorkingDirectoryComesFirst) {
  ScratchDir dir;
  // The fields are name, latitude degrees, N or S, minutes, longitude degrees, E or W, minutes and
  // zone. The file puts latitude first, while the screen shows longitude first.
  dir.Write("USCIT.ZOD", "HOMETOWN,40,N,1,75,W,2,5\r\nOTHER PLACE,30,S,0,10,E,0,-1\r\n");
  const RunResult run = RunHeadless(dir, "7\n2\n2\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.At(4, 1, 22), " 1 HOMETOWN           ");
  // Taking everything from column 29 to the edge also proves that no third entry follows.
  EXPECT_EQ(TrimRight(run.rows[3].substr(28)), " 2 OTHER PLACE");
  EXPECT_EQ(TrimRight(run.At(23, 23, 58)), "OTHER PLACE          -1 HRS   10° E  0'   30° S  0'");
}

TEST(AtlasE2e, CityListEndsAtTheEndOfFileMark) {
  ScratchDir dir;
  dir.Write("USCIT.ZOD", "HOMETOWN,40,N,1,75,W,2,5\r\nOTHER PLACE,30,S,0,10,E,0,-1\r\n\x1a");
  const RunResult run = RunHeadless(dir, "7\n2\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(TrimRight(run.rows[3].substr(28)), " 2 OTHER PLACE");
  // The second entry fills columns 29 to 42, so an end mark taken for a record would show up from
  // column 43.
  EXPECT_EQ(TrimRight(run.rows[3].substr(42)), "") << run.out;
  // So 3 is past the end of the list, which is shown anew.
  const RunResult third = RunHeadless(dir, "7\n2\n3\n");
  EXPECT_EQ(TrimRight(third.rows[22]), "SELECT BY NUMBER?");
}

TEST(AtlasE2e, MonochromeDisplayRefusesTheMapsOnly) {
  ScratchDir dir;
  for (const char* item : {"1", "3"}) {
    const RunResult run = RunHeadless(dir, std::string("7\n") + item + "\n", {"--mono"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(TrimRight(run.rows[23]),
              "ERROR - COLOR GRAPHICS CARD MISSING - CANNOT SELECT MAP OPTION")
        << item;
    // The extra blank is the key press that dismisses the refusal and brings the atlas menu back.
    const RunResult back = RunHeadless(dir, std::string("7\n") + item + "\n ", {"--mono"});
    EXPECT_EQ(back.At(4, 30, 10), "ATLAS MENU");
  }
  // The lists are plain text, so choice 4 still works without color graphics.
  const RunResult list = RunHeadless(dir, "7\n4\n1\n", {"--mono"});
  EXPECT_EQ(list.At(23, 23, 9), "AMSTERDAM");
}

}  // namespace
}  // namespace celestra::testing
