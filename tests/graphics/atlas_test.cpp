// The atlas: read-outs, keypad, state and zone lookup on the delivered United States map,
// the world map's moves, the city records and the handler's cases for missing files.
#include "graphics/atlas.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "tests/graphics/atlas_fixture.hpp"

namespace celestra::graphics {
namespace {

using testing::AtlasRun;
using testing::Quick;
using testing::Slow;
using testing::WorkingDirectory;
using testing::operator+;

// The texts are compared whole, with their two blanks before the hours, against both ZoneLookup's
// result and screen row 20, so a change of spacing in the atlas breaks both kinds of test.
constexpr const char* kPacific = "PACIFIC ZONE  8 HRS";
constexpr const char* kMountain = "MOUNTAIN ZONE  7 HRS";
constexpr const char* kCentral = "CENTRAL ZONE  6 HRS";
constexpr const char* kEastern = "EASTERN ZONE  5 HRS";

// Only trailing blanks go, so text that starts in the wrong column still fails a comparison. A row
// or field of nothing but blanks becomes the empty string.
std::string TrimRight(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// The read-out rounds to the nearest ten minutes only after the map coordinate has been turned
// into a latitude, so the table is written in map units and not in degrees: 30.0 on the map shows
// as 30 degrees 50 minutes. Rounding up to 60 minutes has to carry, or the screen would show a
// minute value that does not exist.
TEST(MapReadouts, UnitedStatesLatitudeInStepsOfTenMinutes) {
  struct Case {
    float y;
    DegreesMinutes expected;
  } cases[] = {
      {40.6666f, {42, 0}},  // 41 deg 56.3': the minutes round up to 60 and carry
      {25.1f, {25, 30}},   {30.0f, {30, 50}}, {35.5f, {36, 50}},
      {44.17f, {45, 10}},  {49.1f, {49, 20}},
  };
  for (const auto& c : cases) EXPECT_EQ(UsLatitudeReadout(c.y), c.expected) << c.y;
  // Over the whole map the minutes are a multiple of 10 below 60, within 5' of the latitude.
  for (float y = 25.0f; y < 49.15f; y += 0.0137f) {
    // The odd step of 0.0137 gives well over a thousand samples that do not line up with the
    // ten-minute steps, so places close to a rounding limit are met as well as comfortable ones.
    const DegreesMinutes shown = UsLatitudeReadout(y);
    EXPECT_EQ(shown.minutes % 10, 0) << y;
    EXPECT_LT(shown.minutes, 60) << y;
    // Half of a ten-minute step, 5/60 of a degree, is the farthest that correct rounding can move
    // the value. The extra 1e-4 only absorbs float error; a wider margin would let a wrong
    // rounding direction pass.
    EXPECT_NEAR(shown.degrees + shown.minutes / 60.0, UsMapLatitude(y), 5.0 / 60 + 1e-4) << y;
  }
}

// The longitude is the cursor's x less one third, rounded to whole minutes. For 104.99 that leaves
// 104.6567, and 0.6567 x 60 = 39.4 gives 39 minutes. For 105.3233 the rest is 59.4 minutes and
// stays at 59, just short of the carry that 105.33 makes.
TEST(MapReadouts, UnitedStatesLongitudeIsCursorLessAThird) {
  struct Case {
    float x;
    DegreesMinutes expected;
  } cases[] = {
      {100.3333f, {100, 0}},  {104.99f, {104, 39}},
      {105.3233f, {104, 59}}, {105.33f, {105, 0}},  // 104 deg 59.8' carries into the degrees
      {67.5f, {67, 10}},
  };
  for (const auto& c : cases) EXPECT_EQ(UsLongitudeReadout(c.x), c.expected) << c.x;
}

// The scale is not linear: 10 on the map is 13 degrees, 45 is 53, and 64 is only 65. South is
// negative and keeps its sign through the rounding, so -65.9 gives -66.
TEST(MapReadouts, WorldLatitudeRoundsToWholeDegrees) {
  struct Case {
    float y;
    int expected;
  } cases[] = {{0, 0},     {10, 13},   {45, 53},    {64, 65},
               {-30, -38}, {-66, -66}, {64.4f, 65}, {-65.9f, -66}};
  for (const auto& c : cases) EXPECT_EQ(WorldLatitudeReadout(c.y), c.expected) << c.y;
}

// The signs belong to a cursor whose x is a west longitude: 4, to the left, raises x and 6 lowers
// it, while 8 raises y to the north. The cursor keys must give the same pairs as the digits in the
// same places of the keypad.
TEST(Keypad, DigitsAndCursorKeysGiveTheEightDirections) {
  struct Case {
    std::string key;
    int signX, signY;
  } cases[] = {
      {"7", 1, 1},
      {"8", 0, 1},
      {"9", -1, 1},
      {"4", 1, 0},
      {"6", -1, 0},
      {"1", 1, -1},
      {"2", 0, -1},
      {"3", -1, -1},
      {platform::keys::Extended(71), 1, 1},
      {platform::keys::Extended(72), 0, 1},
      {platform::keys::Extended(73), -1, 1},
      {platform::keys::Extended(75), 1, 0},
      {platform::keys::Extended(77), -1, 0},
      {platform::keys::Extended(79), 1, -1},
      {platform::keys::Extended(80), 0, -1},
      {platform::keys::Extended(81), -1, -1},
  };
  for (const auto& c : cases) {
    // The value 9 is no direction, so the comparisons below pass only if KeypadDirection has
    // written both results, also where the answer is 0.
    int sx = 9, sy = 9;
    EXPECT_TRUE(KeypadDirection(MapKeyCode(c.key), sx, sy)) << MapKeyCode(c.key);
    EXPECT_EQ(sx, c.signX) << MapKeyCode(c.key);
    EXPECT_EQ(sy, c.signY) << MapKeyCode(c.key);
  }
  for (const std::string key : {"5", "0", " ", "\r", "\x1b"}) {
    // A key without a direction must still set both signs to 0 and not leave them as they were, so
    // a caller that adds them to the cursor without looking at the result stays in place.
    int sx = 9, sy = 9;
    EXPECT_FALSE(KeypadDirection(MapKeyCode(key), sx, sy)) << key;
    EXPECT_EQ(sx, 0);
    EXPECT_EQ(sy, 0);
  }
  // An extended key is known by its second byte and a plain key by its only byte, which puts both
  // kinds into one range of numbers.
  EXPECT_EQ(MapKeyCode(platform::keys::Extended(72)), 72);
  EXPECT_EQ(MapKeyCode("\x1b"), 27);
}

// The bounds of neighbouring states overlap, so a place alone does not settle the state. The
// colour under the cursor and the order of the table's rows decide the rest, and moving a row can
// therefore change an answer even if its bounds stay the same.
TEST(StateLookup, FirstRowWithinItsBoundsAndOfTheColourReadWins) {
  struct Case {
    float x, y;
    int colour;
    const char* state;
  } cases[] = {
      {120, 38, 1, "CALIFORNIA"},  // also inside Nevada's bounds, but of California's colour
      {120, 38, 2, "NEVADA"},
      {100, 40, 1, "NEBRASKA"},
      {100, 40, 3, ""},  // colour 3 is the map's colour 0: no state has it
      {100, 42, 0, "SOUTH DAKOTA"},
      {77, 37.5f, 1, "MARYLAND"},  // the second Maryland row
      {90, 28, 1, "LOUISIANA"},    // the first row of colour 1 that holds the place
      {100, 20, 2, ""},
  };
  for (const auto& c : cases) {
    std::string expected = c.state;
    // A lookup that finds no state gives a field of 20 blanks, not an empty string. The table
    // writes it as "" to stay readable and it is widened here.
    if (expected.empty()) expected = std::string(20, ' ');
    EXPECT_EQ(StateLookup(c.x, c.y, c.colour), expected) << c.x << " " << c.y;
  }
}

// Here x is the cursor's coordinate, a third of a degree more than the true longitude, and y is a
// map unit, not a latitude. Dodge City, at 37.75 north, is tested at y 36.5. New cases need the
// same conversion, or they land in the wrong county.
TEST(ZoneLookup, ClausesInTheirOrder) {
  struct Case {
    const char* state;
    float x, y;
    const char* zone;
  } cases[] = {
      {"IDAHO", 116.5f, 45, kPacific},    // the panhandle
      {"IDAHO", 116.5f, 43, kMountain},   // Boise
      {"UTAH", 114.3f, 38, kMountain},    // all of Utah
      {"OREGON", 117.6f, 43, kMountain},  // Malheur County
      {"OREGON", 122, 44, kPacific},
      {"TEXAS", 106.8f, 31, kMountain},  // El Paso
      {"TEXAS", 97, 31, kCentral},
      {"SOUTH DAKOTA", 103.5f, 43, kMountain},
      {"SOUTH DAKOTA", 97, 43, kCentral},
      {"KANSAS", 102, 37, kMountain},              // Sherman County
      {"KANSAS", 100.5f, 36.5f, kCentral},         // Dodge City
      {"NEBRASKA", 104, 40, kMountain},            // Scottsbluff
      {"NEBRASKA", 101, 39.5f, kCentral},          // North Platte
      {"NORTH DAKOTA", 103.1f, 45.8f, kMountain},  // Dickinson
      {"NORTH DAKOTA", 101.1f, 46, kCentral},      // Bismarck
      {"FLORIDA", 87.5f, 29.5f, kCentral},         // Pensacola
      {"FLORIDA", 82, 27, kEastern},
      {"INDIANA", 87.9f, 40.8f, kCentral},    // Gary
      {"INDIANA", 87.9f, 36.8f, kCentral},    // Evansville
      {"INDIANA", 87.7f, 38.2f, kEastern},    // Terre Haute
      {"MICHIGAN", 88.4f, 44.8f, kCentral},   // Iron Mountain
      {"MICHIGAN", 87.7f, 45.6f, kEastern},   // Marquette
      {"MICHIGAN", 83.4f, 41.4f, kEastern},   // Detroit
      {"KENTUCKY", 88.9f, 35.8f, kCentral},   // Paducah
      {"KENTUCKY", 86.09f, 36.9f, kEastern},  // Louisville
      {"TENNESSEE", 87.1f, 35, kCentral},     // Nashville
      {"TENNESSEE", 84.2f, 34.8f, kEastern},  // Knoxville
      {"MAINE", 70, 43, kEastern},
  };
  for (const auto& c : cases) EXPECT_EQ(ZoneLookup(c.state, c.x, c.y), c.zone) << c.state;
  // The blank field that StateLookup gives for no state passes through as a blank zone of the same
  // width. The place itself lies in Nebraska by the test above, so it is the missing name that
  // decides and not the position.
  EXPECT_EQ(ZoneLookup(std::string(20, ' '), 100, 40), std::string(20, ' '));
}

// The map coordinate whose latitude read-out formula gives a latitude.
float MapYForLatitude(double latitude) {
  // The bracket has to hold the whole map, whose y runs from 25 to 50, and UsMapLatitude has to
  // rise with y, or the halving would keep the wrong half. A latitude outside the bracket's range
  // gives a value at one of its ends and no error.
  float lo = 20, hi = 52;
  // Each pass halves the bracket of 32 units. Sixty passes are far more than a float can resolve,
  // so the two ends finish as close neighbours and no tolerance is needed to stop the loop.
  for (int i = 0; i < 60; ++i) {
    float mid = (lo + hi) / 2;
    (UsMapLatitude(mid) < latitude ? lo : hi) = mid;
  }
  // The lower end only ever moves to a point whose latitude is still below the wanted one, so the
  // result approaches the place from the south.
  return lo;
}

// Kansas, South Dakota, Kentucky, Tennessee, Indiana, the Florida panhandle and the Upper
// Peninsula of Michigan change zone along county lines, and Nevada's West Wendover keeps Utah's;
// towns on both sides of each line, at their true longitude (west) and latitude.
TEST(ZoneLookup, TownsOnBothSidesOfTheCountyLines) {
  // Longitudes are positive degrees west, as on the map's read-out, and the state is given by
  // name. The test therefore checks the zone lines alone and does not depend on the map's pixels
  // or on StateLookup.
  struct Town {
    const char* name;  // and its county
    double west, north;
    const char* state;
    const char* zone;
  } towns[] = {
      {"St. Francis, Cheyenne", 101.80, 39.77, "KANSAS", kCentral},
      {"Bird City, Cheyenne", 101.53, 39.75, "KANSAS", kCentral},
      {"Goodland, Sherman", 101.71, 39.35, "KANSAS", kMountain},
      {"Brewster, Thomas", 101.38, 39.36, "KANSAS", kCentral},
      {"Sharon Springs, Wallace", 101.75, 38.90, "KANSAS", kMountain},
      {"Winona, Logan", 101.24, 39.06, "KANSAS", kCentral},
      {"Tribune, Greeley", 101.75, 38.47, "KANSAS", kMountain},
      {"Leoti, Wichita", 101.36, 38.48, "KANSAS", kCentral},
      {"Syracuse, Hamilton", 101.75, 37.98, "KANSAS", kMountain},
      {"Lakin, Kearny", 101.26, 37.94, "KANSAS", kCentral},
      {"Johnson City, Stanton", 101.75, 37.57, "KANSAS", kCentral},
      {"Richfield, Morton", 101.78, 37.27, "KANSAS", kCentral},
      {"Elkhart, Morton", 101.89, 37.01, "KANSAS", kCentral},
      {"Ironwood, Gogebic", 90.17, 46.45, "MICHIGAN", kCentral},
      {"Wakefield, Gogebic", 89.94, 46.48, "MICHIGAN", kCentral},
      {"Marenisco, Gogebic", 89.69, 46.38, "MICHIGAN", kCentral},
      {"Watersmeet, Gogebic", 89.18, 46.27, "MICHIGAN", kCentral},
      {"White Pine, Ontonagon", 89.58, 46.76, "MICHIGAN", kEastern},
      {"Bergland, Ontonagon", 89.57, 46.59, "MICHIGAN", kEastern},
      {"Ewen, Ontonagon", 89.28, 46.53, "MICHIGAN", kEastern},
      {"Paulding, Ontonagon", 89.18, 46.40, "MICHIGAN", kEastern},
      {"Ontonagon, Ontonagon", 89.31, 46.87, "MICHIGAN", kEastern},
      {"Iron River, Iron", 88.64, 46.09, "MICHIGAN", kCentral},
      {"Amasa, Iron", 88.45, 46.23, "MICHIGAN", kCentral},
      {"Kenton, Houghton", 88.89, 46.48, "MICHIGAN", kEastern},
      {"Sagola, Dickinson", 88.06, 46.09, "MICHIGAN", kCentral},
      {"Republic, Marquette", 87.98, 46.37, "MICHIGAN", kEastern},
      {"Hermansville, Menominee", 87.61, 45.71, "MICHIGAN", kCentral},
      {"Bark River, Delta", 87.31, 45.71, "MICHIGAN", kEastern},
      {"Pierre, Hughes", 100.351, 44.368, "SOUTH DAKOTA", kCentral},
      {"Fort Pierre, Stanley", 100.374, 44.354, "SOUTH DAKOTA", kCentral},
      {"Mobridge, Walworth", 100.428, 45.537, "SOUTH DAKOTA", kCentral},
      {"Gettysburg, Potter", 99.956, 45.012, "SOUTH DAKOTA", kCentral},
      {"Onida, Sully", 100.060, 44.708, "SOUTH DAKOTA", kCentral},
      {"Timber Lake, Dewey", 101.074, 45.429, "SOUTH DAKOTA", kMountain},
      {"Eagle Butte, Dewey", 101.233, 45.002, "SOUTH DAKOTA", kMountain},
      {"Lemmon, Perkins", 102.159, 45.941, "SOUTH DAKOTA", kMountain},
      {"Murdo, Jones", 100.713, 43.888, "SOUTH DAKOTA", kCentral},
      {"Kadoka, Jackson", 101.510, 43.834, "SOUTH DAKOTA", kMountain},
      {"Philip, Haakon", 101.665, 44.039, "SOUTH DAKOTA", kMountain},
      {"White River, Mellette", 100.745, 43.568, "SOUTH DAKOTA", kCentral},
      {"Mission, Todd", 100.658, 43.306, "SOUTH DAKOTA", kCentral},
      {"Winner, Tripp", 99.859, 43.377, "SOUTH DAKOTA", kCentral},
      {"Martin, Bennett", 101.733, 43.173, "SOUTH DAKOTA", kMountain},
      {"Jamestown, Fentress", 84.932, 36.428, "TENNESSEE", kCentral},
      {"Oneida, Scott", 84.513, 36.498, "TENNESSEE", kEastern},
      {"Wartburg, Morgan", 84.597, 36.105, "TENNESSEE", kEastern},
      {"Crossville, Cumberland", 85.027, 35.949, "TENNESSEE", kCentral},
      {"Rockwood, Roane", 84.685, 35.866, "TENNESSEE", kEastern},
      {"Spring City, Rhea", 84.861, 35.692, "TENNESSEE", kEastern},
      {"Pikeville, Bledsoe", 85.189, 35.606, "TENNESSEE", kCentral},
      {"Dayton, Rhea", 85.013, 35.494, "TENNESSEE", kEastern},
      {"Graysville, Rhea", 85.084, 35.447, "TENNESSEE", kEastern},
      {"Dunlap, Sequatchie", 85.391, 35.372, "TENNESSEE", kCentral},
      {"Sale Creek, Hamilton", 85.109, 35.382, "TENNESSEE", kEastern},
      {"Soddy-Daisy, Hamilton", 85.191, 35.236, "TENNESSEE", kEastern},
      {"Whitwell, Marion", 85.519, 35.202, "TENNESSEE", kCentral},
      {"Jasper, Marion", 85.626, 35.074, "TENNESSEE", kCentral},
      {"Chattanooga, Hamilton", 85.310, 35.046, "TENNESSEE", kEastern},
      {"Apalachicola, Franklin", 84.986, 29.726, "FLORIDA", kEastern},
      {"Eastpoint, Franklin", 84.879, 29.737, "FLORIDA", kEastern},
      {"Carrabelle, Franklin", 84.664, 29.853, "FLORIDA", kEastern},
      {"Port St. Joe, Gulf", 85.303, 29.812, "FLORIDA", kEastern},
      {"Wewahitchka, Gulf", 85.201, 30.113, "FLORIDA", kCentral},
      {"Mexico Beach, Bay", 85.420, 29.948, "FLORIDA", kCentral},
      {"Blountstown, Calhoun", 85.047, 30.444, "FLORIDA", kCentral},
      {"Bristol, Liberty", 84.977, 30.433, "FLORIDA", kEastern},
      {"Sneads, Jackson", 84.926, 30.708, "FLORIDA", kCentral},
      {"Chattahoochee, Gadsden", 84.846, 30.706, "FLORIDA", kEastern},
      {"Vincennes, Knox", 87.529, 38.677, "INDIANA", kEastern},
      {"Washington, Daviess", 87.173, 38.659, "INDIANA", kEastern},
      {"Princeton, Gibson", 87.568, 38.355, "INDIANA", kCentral},
      {"Walkerton, St. Joseph", 86.483, 41.467, "INDIANA", kEastern},
      {"La Porte, La Porte", 86.714, 41.608, "INDIANA", kCentral},
      {"Knox, Starke", 86.625, 41.296, "INDIANA", kCentral},
      {"Winamac, Pulaski", 86.603, 41.051, "INDIANA", kEastern},
      {"Oakland City, Gibson", 87.345, 38.339, "INDIANA", kCentral},
      {"Petersburg, Pike", 87.279, 38.492, "INDIANA", kEastern},
      {"Jasper, Dubois", 86.931, 38.391, "INDIANA", kEastern},
      {"Shively, Jefferson", 85.823, 38.200, "KENTUCKY", kEastern},
      {"Brandenburg, Meade", 86.169, 37.999, "KENTUCKY", kEastern},
      {"Hardinsburg, Breckinridge", 86.461, 37.780, "KENTUCKY", kCentral},
      {"Radcliff, Hardin", 85.949, 37.840, "KENTUCKY", kEastern},
      {"Elizabethtown, Hardin", 85.859, 37.694, "KENTUCKY", kEastern},
      {"Hodgenville, Larue", 85.740, 37.574, "KENTUCKY", kEastern},
      {"Leitchfield, Grayson", 86.294, 37.480, "KENTUCKY", kCentral},
      {"Munfordville, Hart", 85.891, 37.272, "KENTUCKY", kCentral},
      {"Greensburg, Green", 85.499, 37.261, "KENTUCKY", kCentral},
      {"Campbellsville, Taylor", 85.342, 37.343, "KENTUCKY", kEastern},
      {"Liberty, Casey", 84.939, 37.318, "KENTUCKY", kEastern},
      {"Columbia, Adair", 85.306, 37.103, "KENTUCKY", kCentral},
      {"Russell Springs, Russell", 85.089, 37.056, "KENTUCKY", kCentral},
      {"Somerset, Pulaski", 84.604, 37.092, "KENTUCKY", kEastern},
      {"Glasgow, Barren", 85.912, 36.996, "KENTUCKY", kCentral},
      {"Monticello, Wayne", 84.849, 36.830, "KENTUCKY", kEastern},
      {"Albany, Clinton", 85.135, 36.691, "KENTUCKY", kCentral},
      {"Lone Oak, Sequatchie", 85.364, 35.201, "TENNESSEE", kCentral},
      {"West Wendover, Elko", 114.073, 40.739, "NEVADA", kMountain},
      {"Wendover, Tooele", 114.038, 40.737, "UTAH", kMountain},
      {"Wells, Elko", 114.965, 41.112, "NEVADA", kPacific},
      {"Mesquite, Clark", 114.067, 36.806, "NEVADA", kPacific},
  };
  for (const auto& town : towns) {
    // The third of a degree is the one that UsLongitudeReadout takes off again. Goodland at 101.71
    // west becomes x = 102.0433; without it a town near a county line would be tested about 20
    // minutes too far east.
    const float x = static_cast<float>(town.west) + 0.3333f;
    EXPECT_EQ(ZoneLookup(town.state, x, MapYForLatitude(town.north)), town.zone) << town.name;
  }
}

// Where a river is the border, the map's pixels put it a few kilometres off; the state is the
// river's side whichever of the two colours the cursor reads, for towns on both banks.
TEST(StateLookup, TownsOnBothBanksOfABorderRiver) {
  struct Town {
    const char* name;
    double west, north;
    const char* state;
  } towns[] = {
      {"Vincennes", 87.529, 38.677, "INDIANA"},     {"Lawrenceville", 87.682, 38.729, "ILLINOIS"},
      {"Mount Carmel", 87.761, 38.411, "ILLINOIS"}, {"Grayville", 87.994, 38.258, "ILLINOIS"},
      {"Princeton", 87.568, 38.355, "INDIANA"},     {"Palestine", 87.613, 39.004, "ILLINOIS"},
      {"Terre Haute", 87.414, 39.467, "INDIANA"},   {"Danville", 87.630, 40.125, "ILLINOIS"},
      {"Hammond", 87.500, 41.583, "INDIANA"},       {"Columbus", 84.988, 32.461, "GEORGIA"},
      {"Phenix City", 85.001, 32.471, "ALABAMA"},   {"West Point", 85.183, 32.878, "GEORGIA"},
      {"Lanett", 85.191, 32.869, "ALABAMA"},        {"Valley", 85.179, 32.819, "ALABAMA"},
      {"LaGrange", 85.031, 33.039, "GEORGIA"},      {"Eufaula", 85.146, 31.891, "ALABAMA"},
      {"Fort Gaines", 85.049, 31.609, "GEORGIA"},
  };
  for (const auto& town : towns) {
    const float x = static_cast<float>(town.west) + 0.3333f;
    const float y = MapYForLatitude(town.north);
    // The town's own state tells which border it lies on, and so which two colours to try: 0 and 1
    // for Indiana and Illinois, 0 and 2 for Georgia and Alabama. Both colours must give the same
    // state, so Vincennes has to stay in Indiana even when Illinois's colour 1 is read.
    const bool wabash =
        std::string(town.state) == "INDIANA" || std::string(town.state) == "ILLINOIS";
    // The colours the state table gives the two states of each border.
    for (int colour : wabash ? std::vector<int>{0, 1} : std::vector<int>{0, 2})
      EXPECT_EQ(TrimRight(StateLookup(x, y, colour)), town.state) << town.name << " " << colour;
  }
  // Away from the river the colour decides as before.
  EXPECT_EQ(TrimRight(StateLookup(86.16f + 0.3333f, MapYForLatitude(39.77), 0)), "INDIANA");
  // Here each colour is the state's own, 1 for Illinois and 0 for Indiana in the line before. The
  // rule for the river banks must not reach as far inland as these two capitals.
  EXPECT_EQ(TrimRight(StateLookup(89.65f + 0.3333f, MapYForLatitude(39.80), 1)), "ILLINOIS");
}

// The keys that take the United States map's cursor from its start to the point of its grid
// nearest to a place: a key that does not move first (the first key after the start counts as
// quick repetition), then single steps.
std::vector<std::string> KeysToPlace(double westLongitude, double latitude) {
  // The start is x = 100.3333 and a step is 0.1667, a sixth of a degree. Denver at 104.98 west is
  // 4.98 / 0.1667 = 29.87 steps away, so it takes 30 steps. A positive count is a move west, a
  // negative one a move east.
  const long nx = std::lround((westLongitude + 0.3333 - 100.3333) / 0.1667);
  const long ny = std::lround((MapYForLatitude(latitude) - 40.6666) / 0.1667);
  // The blank uses up the first key, which would otherwise move four steps instead of one and
  // shift the whole route by three.
  std::string script = " ";
  // The sign of the count picks the key and its absolute value the number of repeats. A count of 0
  // adds no keys at all, whichever key was picked.
  script += std::string(static_cast<std::size_t>(std::labs(nx)), nx > 0 ? '4' : '6');
  script += std::string(static_cast<std::size_t>(std::labs(ny)), ny > 0 ? '8' : '2');
  // Slow puts idle polls before each key, so a long run of the same digit is not taken for quick
  // repetition and the step counts worked out above hold.
  return Slow(script);
}

// These places go the whole way: keys move the cursor, the pixel under it gives the colour, the
// colour and position give the state, and these give the zone. A change in the map file, the step
// size or either lookup can show up here.
TEST(UnitedStatesMap, StateAndZoneOfRealPlaces) {
  struct Place {
    const char* name;
    double west, north;
    const char* state;
    const char* zone;
  } places[] = {
      {"Denver", 104.98, 39.74, "COLORADO", kMountain},
      {"El Paso (north-east)", 106.35, 31.88, "TEXAS", kMountain},
      {"Pensacola", 87.22, 30.42, "FLORIDA", kCentral},
      {"Boise", 116.20, 43.61, "IDAHO", kMountain},
      {"Coeur d'Alene", 116.78, 47.68, "IDAHO", kPacific},
      {"Salt Lake City", 111.89, 40.76, "UTAH", kMountain},
      {"Phoenix", 112.07, 33.45, "ARIZONA", kMountain},
      {"Las Vegas", 115.14, 36.17, "NEVADA", kPacific},
      {"Los Angeles", 118.24, 34.05, "CALIFORNIA", kPacific},
      {"Portland", 122.68, 45.52, "OREGON", kPacific},
      {"Vale", 117.24, 43.98, "OREGON", kMountain},
      {"Seattle", 122.33, 47.61, "WASHINGTON", kPacific},
      {"Helena", 112.04, 46.59, "MONTANA", kMountain},
      {"Cheyenne", 104.82, 41.14, "WYOMING", kMountain},
      {"Albuquerque", 106.65, 35.08, "NEW MEXICO", kMountain},
      {"Dickinson", 102.79, 46.88, "NORTH DAKOTA", kMountain},
      {"Bismarck", 100.78, 46.81, "NORTH DAKOTA", kCentral},
      {"Rapid City", 103.23, 44.08, "SOUTH DAKOTA", kMountain},
      {"Aberdeen", 98.49, 45.46, "SOUTH DAKOTA", kCentral},
      {"Scottsbluff", 103.67, 41.87, "NEBRASKA", kMountain},
      {"North Platte", 100.77, 41.12, "NEBRASKA", kCentral},
      {"Lincoln", 96.70, 40.81, "NEBRASKA", kCentral},
      {"Dodge City", 100.02, 37.75, "KANSAS", kCentral},
      {"Goodland", 101.71, 39.35, "KANSAS", kMountain},
      {"Syracuse", 101.75, 37.98, "KANSAS", kMountain},
      {"St. Francis", 101.80, 39.77, "KANSAS", kCentral},
      {"Johnson City", 101.75, 37.57, "KANSAS", kCentral},
      {"Wichita", 97.34, 37.69, "KANSAS", kCentral},
      {"Oklahoma City", 97.52, 35.47, "OKLAHOMA", kCentral},
      {"Dallas", 96.81, 32.78, "TEXAS", kCentral},
      {"Little Rock", 92.29, 34.75, "ARKANSAS", kCentral},
      {"Baton Rouge", 91.15, 30.45, "LOUISIANA", kCentral},
      {"Jackson", 90.18, 32.30, "MISSISSIPPI", kCentral},
      {"Montgomery", 86.30, 32.37, "ALABAMA", kCentral},
      {"Kansas City", 94.58, 39.10, "MISSOURI", kCentral},
      {"Des Moines", 93.61, 41.60, "IOWA", kCentral},
      {"Minneapolis", 93.26, 44.98, "MINNESOTA", kCentral},
      {"Madison", 89.40, 43.07, "WISCONSIN", kCentral},
      {"Springfield", 89.65, 39.80, "ILLINOIS", kCentral},
      {"Indianapolis", 86.16, 39.77, "INDIANA", kEastern},
      {"Evansville", 87.57, 37.97, "INDIANA", kCentral},
      {"Lansing", 84.55, 42.73, "MICHIGAN", kEastern},
      {"Ishpeming", 87.67, 46.49, "MICHIGAN", kEastern},
      {"Crystal Falls", 88.33, 46.10, "MICHIGAN", kCentral},
      {"Ironwood", 90.17, 46.45, "MICHIGAN", kCentral},
      {"Ontonagon", 89.31, 46.87, "MICHIGAN", kEastern},
      {"Columbus", 83.00, 39.96, "OHIO", kEastern},
      {"Louisville (south)", 85.70, 38.15, "KENTUCKY", kEastern},
      {"Paducah", 88.60, 37.08, "KENTUCKY", kCentral},
      {"Nashville", 86.78, 36.17, "TENNESSEE", kCentral},
      {"Knoxville", 83.92, 35.96, "TENNESSEE", kEastern},
      {"Atlanta", 84.39, 33.75, "GEORGIA", kEastern},
      {"Orlando", 81.38, 28.54, "FLORIDA", kEastern},
      {"Columbia", 81.03, 34.00, "SOUTH CAROLINA", kEastern},
      {"Raleigh", 78.64, 35.77, "NORTH CAROLINA", kEastern},
      {"Richmond", 77.46, 37.54, "VIRGINIA", kEastern},
      {"Charleston", 81.63, 38.35, "WEST VIRGINIA", kEastern},
      {"Harrisburg", 76.88, 40.27, "PENNSYLVANIA", kEastern},
      {"Albany", 73.76, 42.65, "NEW YORK", kEastern},
      {"Princeton", 74.66, 40.35, "NEW JERSEY", kEastern},
      {"Dover", 75.52, 39.16, "DELAWARE", kEastern},
      {"Baltimore", 76.61, 39.29, "MARYLAND", kEastern},
      {"Hartford", 72.68, 41.76, "CONNECTICUT", kEastern},
      {"Providence", 71.41, 41.82, "RHODE ISLAND", kEastern},
      {"Worcester", 71.80, 42.26, "MASSACHUSETTS", kEastern},
      {"Montpelier", 72.58, 44.26, "VERMONT", kEastern},
      {"Concord", 71.54, 43.21, "NEW HAMPSHIRE", kEastern},
      {"Bangor", 68.77, 44.80, "MAINE", kEastern},
      // Near the borders the zone lines follow.
      {"Pierre", 100.351, 44.368, "SOUTH DAKOTA", kCentral},
      {"Mobridge", 100.428, 45.537, "SOUTH DAKOTA", kCentral},
      {"Timber Lake", 101.074, 45.429, "SOUTH DAKOTA", kMountain},
      {"Kadoka", 101.510, 43.834, "SOUTH DAKOTA", kMountain},
      {"Murdo", 100.713, 43.888, "SOUTH DAKOTA", kCentral},
      {"Martin", 101.733, 43.173, "SOUTH DAKOTA", kMountain},
      {"Mission", 100.658, 43.306, "SOUTH DAKOTA", kCentral},
      {"Crossville", 85.027, 35.949, "TENNESSEE", kCentral},
      {"Rockwood", 84.685, 35.866, "TENNESSEE", kEastern},
      {"Pikeville", 85.189, 35.606, "TENNESSEE", kCentral},
      {"Dayton", 85.013, 35.494, "TENNESSEE", kEastern},
      {"Jasper", 85.626, 35.074, "TENNESSEE", kCentral},
      {"Chattanooga", 85.310, 35.046, "TENNESSEE", kEastern},
      {"Apalachicola", 84.986, 29.726, "FLORIDA", kEastern},
      {"Port St. Joe", 85.303, 29.812, "FLORIDA", kEastern},
      {"Wewahitchka", 85.201, 30.113, "FLORIDA", kCentral},
      {"Marianna", 85.227, 30.774, "FLORIDA", kCentral},
      {"Vincennes", 87.529, 38.677, "INDIANA", kEastern},
      {"Lawrenceville", 87.682, 38.729, "ILLINOIS", kCentral},
      {"Terre Haute", 87.414, 39.467, "INDIANA", kEastern},
      {"Danville", 87.630, 40.125, "ILLINOIS", kCentral},
      {"LaGrange", 85.031, 33.039, "GEORGIA", kEastern},
      {"Eufaula", 85.146, 31.891, "ALABAMA", kCentral},
      {"Fort Gaines", 85.049, 31.609, "GEORGIA", kEastern},
      {"West Wendover", 114.073, 40.739, "NEVADA", kMountain},
      {"Wells", 114.965, 41.112, "NEVADA", kPacific},
  };
  for (const auto& place : places) {
    AtlasRun run(Quick("1\n") + KeysToPlace(place.west, place.north));
    // False means that the keys ran out while the map was waiting for the next one. That is the
    // wanted end: the screen stays as the last key left it and can be read.
    EXPECT_FALSE(run.Run());
    EXPECT_EQ(TrimRight(run.Row(18)), place.state) << place.name;
    EXPECT_EQ(TrimRight(run.Row(20)), place.zone) << place.name;
    // The read-out is the place to the nearest step of the cursor's grid.
    const int lonDegrees = std::stoi(run.At(22, 13, 3));
    // The minutes stand in columns 18 and 19, after the degrees in columns 13 to 15 and the degree
    // ring. A one-digit number has a blank before it, which stoi skips.
    const int lonMinutes = std::stoi(run.At(22, 18, 2));
    const int latDegrees = std::stoi(run.At(23, 13, 3));
    const int latMinutes = std::stoi(run.At(23, 18, 2));
    // Half a step of the cursor is 0.083 degree and rounding to whole minutes adds up to 0.008,
    // about 0.092 together, so 0.1 is just enough. A cursor one step off would mostly fail.
    EXPECT_NEAR(lonDegrees + lonMinutes / 60.0, place.west, 0.1) << place.name;
    // Latitude needs the wider margin because its read-out may be 5 minutes, 0.083 degree, away
    // from the cursor, on top of the half step by which the cursor may miss the place.
    EXPECT_NEAR(latDegrees + latMinutes / 60.0, place.north, 0.2) << place.name;
  }
}

TEST(UnitedStatesMap, StartsWithItsTextsAndTheArrowHint) {
  AtlasRun run(Quick("1\n"));
  EXPECT_FALSE(run.Run());
  // The row is compared at its full 80 characters, so that text left over from the menu to the
  // right of the name would be noticed.
  EXPECT_EQ(run.Row(18), "NEBRASKA" + std::string(72, ' '));
  // The first zone is a fixed text and not a lookup. KeyThatDoesNotMoveStillLooksUp shows that the
  // first key replaces it with the Central zone for the same place.
  EXPECT_EQ(TrimRight(run.Row(20)), kMountain);
  EXPECT_EQ(run.At(22, 1, 20), "LONGITUDE = 100   0'");
  EXPECT_EQ(run.At(23, 1, 20), "LATITUDE  =  42   0'");
  EXPECT_EQ(run.At(25, 23, 11), "Esc to Exit");
  // The arrows are CP437 characters below 0x20. They are read with At, which returns the screen's
  // own bytes, while Row would turn them into UTF-8.
  EXPECT_EQ(run.At(21, 38, 1), "\x18");
  EXPECT_EQ(run.At(23, 38, 1), "\x19");
  EXPECT_EQ(run.At(22, 37, 3), "\x1b \x1a");
  auto& canvas = run.pc.canvas();
  EXPECT_EQ(canvas.Mode(), platform::VideoMode::kMedium);
  EXPECT_EQ(canvas.Palette(), 0);
  // The degree rings after the degrees of both read-outs.
  EXPECT_EQ(canvas.Pixel(121, 168), 3);
  // Text row 23 begins at pixel row 22 x 8 = 176, and column 16, right after the degrees, begins
  // at pixel 15 x 8 = 120. The rings are drawn as pixels, so a check of the text alone would not
  // see them.
  EXPECT_EQ(canvas.Pixel(121, 176), 3);
}

// The screen-save header and the page of a delivered map.
std::vector<std::uint8_t> DeliveredMap(const std::string& name) {
  // Binary mode keeps each byte as it is in the file. A file that cannot be opened gives an empty
  // vector and no error here, so callers have to check the size or the result of loading.
  std::ifstream in(std::string(CELESTRA_SOURCE_DATA_DIR) + "/" + name, std::ios::binary);
  return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
}

// The colour of the delivered United States map under a cursor position.
int UsMapColour(float x, float y) {
  // A canvas of its own holds the map without a cursor, which gives the tests an independent
  // colour to compare with the running atlas.
  platform::Canvas canvas;
  canvas.SetMode(platform::VideoMode::kMedium);
  canvas.LoadScreenImage(DeliveredMap("USMAP.ZOD"));
  // The view and window have to match those of the atlas for a coordinate to fall on the same
  // pixel. The 58 degrees of longitude cover 319 pixel columns, about 5.5 to a degree, so one
  // cursor step is a little less than one pixel.
  canvas.SetView(1, 0, 319, 135);
  canvas.SetWindow(-125, 25, -67, 50);
  // The window counts longitudes west as negative, -125 to -67, while the cursor holds them as
  // positive numbers, hence the sign.
  return canvas.Point(-x, y);
}

TEST(UnitedStatesMap, KeysInQuickRepetitionMoveFourSteps) {
  // Slow keys: one step each. The first key after the start is always quick (the idle count
  // starts at 1), so it goes first in both runs and moves 4 steps west.
  AtlasRun slow(Quick("1\n") + Quick("4") + Slow("4444"));
  EXPECT_FALSE(slow.Run());
  AtlasRun quick(Quick("1\n") + Quick("4") + Quick("4444"));
  EXPECT_FALSE(quick.Run());
  // 100.3333 + 8 x 0.1667 = 101.667: 101 deg 20' west; 100.3333 + 20 x 0.1667 = 103.667.
  EXPECT_EQ(slow.At(22, 1, 20), "LONGITUDE = 101  20'");
  EXPECT_EQ(quick.At(22, 1, 20), "LONGITUDE = 103  20'");
  // The cursor is drawn at its new place only: exclusive-or 3 over the map there, and the
  // map as it is at the start and at the places it passed.
  for (AtlasRun* run : {&slow, &quick}) {
    // The slow run makes 4 + 4 x 1 = 8 steps and the quick one 5 x 4 = 20. The sum repeats that of
    // the read-outs, so the drawn cursor and the printed longitude are held to the same place.
    const float x = run == &slow ? 100.3333f + 8 * 0.1667f : 100.3333f + 20 * 0.1667f;
    // Exclusive-or with 3 flips both bits of a medium-resolution colour, so the cursor differs
    // from the map on any colour, and drawing it a second time brings the map back.
    EXPECT_EQ(run->pc.canvas().Point(-x, 40.6666f), UsMapColour(x, 40.6666f) ^ 3);
    EXPECT_EQ(run->pc.canvas().Point(-100.3333f, 40.6666f), UsMapColour(100.3333f, 40.6666f));
    // Both runs stop here after their first key, four steps west, so one place serves to check
    // that a cursor left behind was erased.
    const float passed = 100.3333f + 4 * 0.1667f;
    EXPECT_EQ(run->pc.canvas().Point(-passed, 40.6666f), UsMapColour(passed, 40.6666f));
  }
}

TEST(UnitedStatesMap, RefusedMoveKeepsTheCursorAndLooksUpAgain) {
  // Calais, Maine: 197 steps east and 19 north leave the cursor just inside the east edge.
  const std::vector<std::string> toEdge = Slow(" " + std::string(197, '6') + std::string(19, '8'));
  AtlasRun atEdge(Quick("1\n") + toEdge);
  EXPECT_FALSE(atEdge.Run());
  // The 197 steps east leave x at 100.3333 - 197 x 0.1667 = 67.4934, which shows as 67 degrees 10
  // minutes. One more step to the east is the move that has to be refused.
  AtlasRun refused(Quick("1\n") + toEdge + Slow("6"));
  EXPECT_FALSE(refused.Run());
  for (int row : {18, 20, 22, 23}) EXPECT_EQ(refused.Row(row), atEdge.Row(row)) << row;
  // Equal rows alone would also be met by two wrong runs. The names show that the lookup at the
  // edge really found the place.
  EXPECT_EQ(TrimRight(refused.Row(18)), "MAINE");
  EXPECT_EQ(TrimRight(refused.Row(20)), kEastern);
  EXPECT_EQ(refused.At(22, 1, 20), "LONGITUDE =  67  10'");
  // The cursor was erased and drawn again in the same place: the page is as it was.
  std::vector<std::uint8_t> a = atEdge.pc.canvas().SaveScreenImage();
  std::vector<std::uint8_t> b = refused.pc.canvas().SaveScreenImage();
  EXPECT_EQ(a, b);
}

TEST(UnitedStatesMap, KeyThatDoesNotMoveStillLooksUp) {
  // At the start the texts are the initial ones; any key looks up the place under the cursor
  // (100 W, 42 N: Nebraska, which keeps Central time east of the Sandhills).
  AtlasRun run(Quick("1\n") + Slow("5"));
  EXPECT_FALSE(run.Run());
  EXPECT_EQ(TrimRight(run.Row(18)), "NEBRASKA");
  // The zone is the proof of the lookup here: the state reads Nebraska before and after the key,
  // but the zone changes from the Mountain text of the start to Central.
  EXPECT_EQ(TrimRight(run.Row(20)), kCentral);
  EXPECT_EQ(run.At(22, 1, 20), "LONGITUDE = 100   0'");
}

TEST(UnitedStatesMap, EscReturnsToTheAtlasMenu) {
  AtlasRun run(Quick("1\n") + Slow("44{ESC}"));
  // Esc leaves the map for the atlas menu, not the atlas itself. The menu then asks for a choice
  // and finds no keys, so the result is false and not true.
  EXPECT_FALSE(run.Run());
  EXPECT_EQ(run.At(4, 30, 10), "ATLAS MENU");
  EXPECT_EQ(run.pc.canvas().Mode(), platform::VideoMode::kText);
}

TEST(WorldMap, StepsOfOneDegreeQuickRepetitionFiveAndTwo) {
  // Positive longitudes are west and negative ones east. A quick key moves five degrees across but
  // only two units up or down: after a first single step, 33 adds 2 x 5 and 2 x 2, which gives -11
  // and y -5, and y -5 reads as latitude -7.
  struct Case {
    std::vector<std::string> keys;
    const char* longitude;
    const char* latitude;
  } cases[] = {
      {Quick(""), "LONGITUDE =  0 ", "LATITUDE =  0 "},
      // The world map's idle count starts at 50: its first key is not quick.
      {Quick("7"), "LONGITUDE =  1 ", "LATITUDE =  1 "},
      {Quick("77"), "LONGITUDE =  6 ", "LATITUDE =  4 "},  // y 3: 3.97 rounds to 4
      {Slow("66"), "LONGITUDE = -2 ", "LATITUDE =  0 "},
      {Quick("3") + Quick("33"), "LONGITUDE = -11 ", "LATITUDE = -7 "},
      // A shorter read-out leaves nothing of the longer one before it.
      {Quick("7") + Quick("77") + Slow(std::string(10, '6') + "22"), "LONGITUDE =  1     ",
       "LATITUDE =  4     "},
  };
  for (const auto& c : cases) {
    AtlasRun run(Quick("3\n") + c.keys);
    EXPECT_FALSE(run.Run());
    // The length compared is that of the expected text, so the blanks written at its end are
    // checked too. They show that digits of a longer read-out were wiped out.
    EXPECT_EQ(run.At(24, 1, std::string(c.longitude).size()), c.longitude);
    EXPECT_EQ(run.At(24, 20, std::string(c.latitude).size()), c.latitude);
    EXPECT_EQ(run.At(25, 46, 11), "Esc to Exit");
    EXPECT_EQ(run.pc.canvas().Mode(), platform::VideoMode::kHires);
  }
}

TEST(WorldMap, StaysInsideItsBounds) {
  // 200 moves west stop at 176 (181 is outside), 40 moves north at y 63 (65 is outside).
  AtlasRun west(Quick("3\n") + Quick(std::string(200, '4')));
  EXPECT_FALSE(west.Run());
  // The first key moves 1 and the next 35 move 5 each, 176 in all. A move that would pass the edge
  // is dropped whole and not shortened to fit, so the remaining keys leave the cursor where it is.
  EXPECT_EQ(west.At(24, 1, 16), "LONGITUDE =  176");
  AtlasRun north(Quick("3\n") + Quick(std::string(40, '8')));
  EXPECT_FALSE(north.Run());
  // The cursor stands at y = 1 + 31 x 2 = 63, and the scale of the world map turns that into 64
  // degrees. The number shown is not the cursor's own coordinate.
  EXPECT_EQ(north.At(24, 20, 14), "LATITUDE =  64");
}

TEST(Maps, RefusedOnAMonochromeDisplay) {
  // Items 1 and 3 are the two maps and need colour graphics. The refusal has to come before the
  // change of mode, which is why the canvas is still in text mode below.
  for (const char* item : {"1\n", "3\n"}) {
    AtlasRun run(Quick(item), true);
    EXPECT_FALSE(run.Run());
    EXPECT_TRUE(
        run.Row(24).starts_with("ERROR - COLOR GRAPHICS CARD MISSING - CANNOT SELECT MAP OPTION"))
        << run.Row(24);
    EXPECT_EQ(run.pc.canvas().Mode(), platform::VideoMode::kText);
  }
  // The city lists are plain text, so the same monochrome PC must show them as usual.
  AtlasRun list(Quick("2\n"), true);
  EXPECT_FALSE(list.Run());
  EXPECT_EQ(list.At(1, 20, 38), "50 LARGEST CITIES OF THE UNITED STATES");
}

TEST(Atlas, MissingFileIsReportedAndTheAtlasStartsAgain) {
  // The run also has to find nothing in its working directory, so it gets an empty one. It is
  // declared before the runs so that it outlives each of them.
  WorkingDirectory empty;
  for (const char* item : {"1\n", "2\n", "3\n", "4\n"}) {
    AtlasRun run(Quick(item), false, {"/nonexistent"});
    EXPECT_FALSE(run.Run());
    EXPECT_EQ(TrimRight(run.Row(1)), "Cannot find map or city file") << item;
    EXPECT_EQ(TrimRight(run.Row(2)), "(USMAP.ZOD,WORLDMAP.ZOD)");
    EXPECT_EQ(TrimRight(run.Row(3)), "(USCIT.ZOD,WORLDCIT.ZOD)");
    EXPECT_EQ(TrimRight(run.Row(4)), "README.DOC file describes how to install CELESTRA.");
    // The extra key answers the report, after which the atlas starts again with its menu. The
    // first run has no such key and so stops with the report still on the screen.
    AtlasRun again(Quick(item) + Quick(" "), false, {"/nonexistent"});
    EXPECT_FALSE(again.Run());
    EXPECT_EQ(again.At(4, 30, 10), "ATLAS MENU") << item;
    // After the restart the handler still has to count the program as inside the atlas, or the
    // next missing file would not be treated as an atlas file. File number 1 must be closed again
    // for the next choice to start cleanly.
    EXPECT_TRUE(again.program.handler.flags().inAtlas);
    EXPECT_FALSE(again.pc.files().IsOpen(1));
  }
}

TEST(Atlas, UnreadableMapGoesToTheGenericReport) {
  WorkingDirectory dir;
  // The file is put into the working directory and the data directory does not exist, so the atlas
  // finds a map file but cannot load it. That sets this case apart from a missing file.
  dir.Write("USMAP.ZOD", "not a picture");
  AtlasRun run(Quick("1\n"), false, {"/nonexistent"});
  // Run catches only the end of the keys, so BackToMainMenu passes through it and reaches the
  // test. A script that ran out first would return false and fail here.
  EXPECT_THROW(run.Run(), shell::BackToMainMenu);
  bool reported = false;
  // The report's row is not part of what is tested, so all 25 rows are searched for its beginning.
  for (int row = 1; row <= 25; ++row)
    reported = reported || run.Row(row).starts_with("ERROR =  54    Error line =  1120 ");
  EXPECT_TRUE(reported);
  // The file was open when loading failed. It has to be closed on the way out, although the normal
  // end of the map routine was not reached.
  EXPECT_FALSE(run.pc.files().IsOpen(1));
}

TEST(Atlas, MenuRefusesOtherChoicesAndReturnsOnFive) {
  // The three entries are one below the range, one above it and one that is no number. Each must
  // be refused and the menu must ask again; the run ends only because no keys are left.
  AtlasRun bad(Quick("0\n6\nabc\n"));
  EXPECT_FALSE(bad.Run());
  EXPECT_EQ(bad.At(24, 49, 30), "NOT AN OPTION - REENTER CHOICE");
  EXPECT_EQ(bad.At(4, 30, 10), "ATLAS MENU");
  EXPECT_EQ(bad.At(7, 20, 29), " 1   MAP OF THE UNITED STATES");
  EXPECT_EQ(bad.At(15, 20, 24), " 5   RETURN TO MAIN MENU");
  AtlasRun done(Quick("5\n"));
  // True means that AtlasMenu returned by itself, which choice 5 has to bring about without
  // waiting for another key.
  EXPECT_TRUE(done.Run());
}

TEST(CityRecords, FreeFormatFields) {
  // A record that ends early leaves its remaining fields at 0 or empty, and a number that cannot
  // be read counts as 0, so parsing does not fail. Blanks around a field are dropped, and quotes
  // protect a comma inside a name.
  struct Case {
    const char* line;
    const char* name;
    float latDeg;
    const char* latDir;
    float latMin, lonDeg;
    const char* lonDir;
    float lonMin, zone;
  } cases[] = {
      {"DENVER CO,39,N,44,104,W,59,7", "DENVER CO", 39, "N", 44, 104, "W", 59, 7},
      {"  KOLKATA , 22 ,N, 34,88,E,22,-5.3", "KOLKATA", 22, "N", 34, 88, "E", 22, -5.3f},
      {"\"ST. JOHN'S, NF\",47,N,34,52,W,43,3.3", "ST. JOHN'S, NF", 47, "N", 34, 52, "W", 43, 3.3f},
      {"SHORT,1,N", "SHORT", 1, "N", 0, 0, "", 0, 0},
      {"BAD,x,N,y,z,W,q,w", "BAD", 0, "N", 0, 0, "W", 0, 0},
      {"", "", 0, "", 0, 0, "", 0, 0},
  };
  for (const auto& c : cases) {
    City city = ParseCityRecord(c.line);
    EXPECT_EQ(city.name, c.name) << c.line;
    EXPECT_EQ(city.latitudeDegrees, c.latDeg) << c.line;
    EXPECT_EQ(city.latitudeDirection, c.latDir) << c.line;
    EXPECT_EQ(city.latitudeMinutes, c.latMin) << c.line;
    EXPECT_EQ(city.longitudeDegrees, c.lonDeg) << c.line;
    EXPECT_EQ(city.longitudeDirection, c.lonDir) << c.line;
    EXPECT_EQ(city.longitudeMinutes, c.lonMin) << c.line;
    // Floats are compared exactly, so the parser has to give the same float for -5.3 as the
    // compiler does. A result worked out digit by digit with rounding errors would fail.
    EXPECT_EQ(city.zone, c.zone) << c.line;
  }
}

TEST(CityRecords, SelectionLine) {
  // The line puts longitude before latitude, the reverse of the record. Whole hours print without
  // decimals and others with two, where the digits after the point are minutes: -5.30 is five and
  // a half hours east. The byte 0xF8 is the degree sign in CP437.
  EXPECT_EQ(CitySelectionText(ParseCityRecord("DENVER CO,39,N,44,104,W,59,7")),
            "DENVER CO            7 HRS   104\xf8 W 59'   39\xf8 N 44'   ");
  EXPECT_EQ(CitySelectionText(ParseCityRecord("KOLKATA,22,N,34,88,E,22,-5.3")),
            "KOLKATA              -5.30 HRS   88\xf8 E 22'   22\xf8 N 34'   ");
  EXPECT_EQ(CitySelectionText(ParseCityRecord("LONDON,51,N,31,0,W,8,0")),
            "LONDON               0 HRS   0\xf8 W  8'   51\xf8 N 31'   ");
  // A name longer than the field is cut so that the line keeps its layout.
  EXPECT_EQ(CityNameField("A VERY LONG CITY NAME INDEED"), "A VERY LONG CITY NA");
}

// Every line of a delivered city file, as the lists read it.
std::vector<City> DeliveredCities(const std::string& name) {
  std::ifstream in(std::string(CELESTRA_SOURCE_DATA_DIR) + "/" + name, std::ios::binary);
  // The extra parentheses around the first iterator are needed: without them the line would
  // declare a function named text instead of a string.
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<City> cities;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    EXPECT_NE(end, std::string::npos) << name << ": lines end in CR LF";
    // EXPECT_NE only records the failure and goes on. Without the break, npos + 2 would wrap round
    // to 1, and the loop would read the file again from near its beginning without end.
    if (end == std::string::npos) break;
    cities.push_back(ParseCityRecord(text.substr(start, end - start)));
    // The length leaves out the CR LF. A record has to fit into one screen row's 80 characters.
    EXPECT_LE(end - start, 80u);
    start = end + 2;
  }
  return cities;
}

TEST(CityFiles, FiftyWellFormedCitiesEach) {
  for (const char* file : {"USCIT.ZOD", "WORLDCIT.ZOD"}) {
    const std::vector<City> cities = DeliveredCities(file);
    // A file that is missing or empty gives an empty list, and the checks in the loop below would
    // then pass without looking at a single city. The count rules that out.
    EXPECT_EQ(cities.size(), 50u) << file;
    for (const City& city : cities) {
      EXPECT_FALSE(city.name.empty());
      // Nineteen characters is the width of CityNameField, so no delivered name is cut in the
      // list.
      EXPECT_LE(city.name.size(), 19u) << city.name;
      EXPECT_TRUE(city.latitudeDirection == "N" || city.latitudeDirection == "S") << city.name;
      EXPECT_TRUE(city.longitudeDirection == "E" || city.longitudeDirection == "W") << city.name;
      EXPECT_LT(city.latitudeMinutes, 60) << city.name;
      EXPECT_LT(city.longitudeMinutes, 60) << city.name;
      EXPECT_LE(city.latitudeDegrees, 90) << city.name;
      EXPECT_LE(city.longitudeDegrees, 180) << city.name;
      // The standard zone lies within a few hours of the longitude's mean time, on its side.
      const float west = (city.longitudeDirection == "W" ? 1 : -1) *
                         (city.longitudeDegrees + city.longitudeMinutes / 60);
      // Fifteen degrees of longitude make one hour. For 88 degrees 22 minutes east, west is -88.37
      // and the mean time -5.89, against a zone of -5.3. Truncation drops the digits after the
      // point first, because they are minutes and not tenths. The sign check catches a city
      // entered with the wrong direction.
      EXPECT_NEAR(std::trunc(city.zone), west / 15, 2.6) << city.name;
    }
  }
}

TEST(MapFiles, ScreenSaveImagesThatLeaveTheTextRowsFree) {
  struct Case {
    const char* file;
    platform::VideoMode mode;
    int viewTop, viewBottom;
  } cases[] = {{"USMAP.ZOD", platform::VideoMode::kMedium, 0, 135},
               {"WORLDMAP.ZOD", platform::VideoMode::kHires, 4, 150}};
  for (const auto& c : cases) {
    const std::vector<std::uint8_t> bytes = DeliveredMap(c.file);
    // A seven-byte header comes before the 16384 bytes of the page. The check has to stop the
    // test, since the comparison below takes the first seven bytes and would read past the end of
    // a shorter file.
    ASSERT_EQ(bytes.size(), 7u + 16384u) << c.file;
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 7),
              (std::vector<std::uint8_t>{0xFD, 0x00, 0xB8, 0x00, 0x00, 0x00, 0x40}));
    platform::Canvas canvas;
    // The mode is set first because it decides how the page's bits are read as pixels: 320 columns
    // in medium resolution, 640 in high resolution.
    canvas.SetMode(c.mode);
    ASSERT_TRUE(canvas.LoadScreenImage(bytes)) << c.file;
    int painted = 0;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < canvas.Width(); ++x) {
        if (canvas.Pixel(x, y) == 0) continue;
        ++painted;
        // Text row 18, where the state's name goes, begins at pixel row 17 x 8 = 136, right below
        // the United States map's last row 135. Column 0 stays free because both views begin at
        // pixel 1.
        EXPECT_TRUE(y >= c.viewTop && y <= c.viewBottom && x >= 1)
            << c.file << " " << x << "," << y;
      }
    // The loop above also passes for an empty picture, so a minimum of painted pixels shows that
    // there is a map at all.
    EXPECT_GT(painted, 20000) << c.file;
  }
}

TEST(WorldMap, LandAndSeaWhereTheyAre) {
  const std::vector<std::uint8_t> bytes = DeliveredMap("WORLDMAP.ZOD");
  platform::Canvas canvas;
  canvas.SetMode(platform::VideoMode::kHires);
  ASSERT_TRUE(canvas.LoadScreenImage(bytes));
  // The view and window of the world map count longitude east as positive, so the places below go
  // to Point without the change of sign that the United States map needs.
  canvas.SetView(1, 4, 639, 150);
  canvas.SetWindow(-180, -66, 180, 70);
  // The map coordinate of a latitude through the world read-out formula.
  auto y = [](double latitude) {
    // The same halving as in MapYForLatitude, for the world's scale. The bracket reaches a little
    // beyond the window's -66 to 70, so places near its upper and lower edges are still found
    // between the two ends.
    float lo = -70, hi = 72;
    for (int i = 0; i < 60; ++i) {
      float mid = (lo + hi) / 2;
      (WorldMapLatitude(mid) < latitude ? lo : hi) = mid;
    }
    return lo;
  };
  // Land is painted in colour 1 and sea left at 0. The two places at 175 and -173 lie on either
  // side of the 180th meridian, at opposite edges of the picture, so a map that is shifted or cut
  // there would be noticed.
  struct Place {
    const char* name;
    double east, north;
    int land;
  } places[] = {
      {"central Africa", 22, 5, 1},
      {"Atlantic", -30, 30, 0},
      {"Siberia", 100, 62, 1},
      {"Chukotka", 175, 65, 1},
      {"eastern tip of Siberia", -173, 65.5, 1},
      {"Pacific", -150, 0, 0},
      {"Greenland", -45, 64, 1},
      {"Norwegian Sea", 0, 65, 0},
      {"Australia", 135, -25, 1},
      {"Antarctic Peninsula", -59, -64, 1},
      {"Southern Ocean", 0, -60, 0},
      {"Brazil", -50, -10, 1},
  };
  for (const auto& place : places)
    EXPECT_EQ(canvas.Point(place.east, y(place.north)), place.land) << place.name;
}

}  // namespace
}  // namespace celestra::graphics
