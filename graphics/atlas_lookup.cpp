// The read-outs, keypad decoding, state and zone lookup and city records of the atlas.
#include <cmath>
#include <initializer_list>
#include <limits>
#include <optional>

#include "chart/tabular_report.hpp"
#include "graphics/atlas.hpp"
#include "shell/console.hpp"
#include "shell/format.hpp"

namespace celestra::graphics {
namespace {

constexpr float kNone = std::numeric_limits<float>::infinity();

// Degrees truncated and minutes rounded; 60 minutes carry into the degrees.
DegreesMinutes Split(float value, float minuteSteps, int minuteUnit) {
  DegreesMinutes out;
  out.degrees = shell::WholePart(value);
  out.minutes =
      shell::RoundHalfEven((value - static_cast<float>(out.degrees)) * minuteSteps) * minuteUnit;
  if (out.minutes == 60) {
    out.minutes = 0;
    ++out.degrees;
  }
  return out;
}

// One row of the state table: strict bounds on the cursor (infinite where the row has none)
// and the colour the cursor reads there.
struct StateRow {
  const char* name;
  float yLow, yHigh, xLow, xHigh;
  int colour;
};

// The order matters: the first row that matches names the state.
constexpr StateRow kStates[] = {
    {"CALIFORNIA", -kNone, 41, 114.6f, kNone, 1},
    {"NEVADA", -kNone, 40.5f, 114.2f, kNone, 2},
    {"OREGON", 40.5f, kNone, 116.6f, kNone, 2},
    {"WASHINGTON", 44.1f, kNone, 117, kNone, 1},
    {"IDAHO", 40, kNone, 111, kNone, 0},
    {"UTAH", 35, 41, 109, 114.5f, 1},
    {"ARIZONA", -kNone, 35.6f, 109.3f, kNone, 0},
    {"NEW MEXICO", -kNone, 36, 103, 110, 2},
    {"COLORADO", 35.8f, 40, 102, 110, 0},
    {"WYOMING", 39, 44, 104, 112, 2},
    {"MONTANA", 43, kNone, 104, 117, 1},
    {"NORTH DAKOTA", 44.5f, kNone, 96, 105, 2},
    {"SOUTH DAKOTA", 41, kNone, 96, 105, 0},
    {"NEBRASKA", 38, 42, 95, 105, 1},
    {"KANSAS", 35.5f, 38.8f, 94.5f, 103, 2},
    {"OKLAHOMA", 32.5f, 36, 94.3f, 104, 1},
    {"TEXAS", -kNone, 35.3f, 93, 107, 0},
    {"LOUISIANA", -kNone, 32.3f, 89, 94.5f, 1},
    {"ARKANSAS", -kNone, 35.5f, 89.5f, 95, 2},
    {"MISSOURI", 34.5f, 40, 89, 96.5f, 0},
    {"IOWA", 39, 43, 90, 97, 2},
    {"MINNESOTA", 42, kNone, 90, 98, 1},
    {"WISCONSIN", 41, kNone, 87, 94, 0},
    {"ILLINOIS", 35.5f, 41.5f, 87, 92, 1},
    {"MICHIGAN", 40, kNone, 82, 91, 2},
    {"INDIANA", 36, 41, 84.5f, 88.5f, 0},
    {"OHIO", 37, kNone, 80, 85.5f, 1},
    {"PENNSYLVANIA", 38.5f, kNone, 74.5f, 81, 2},
    {"NEW YORK", 39.3f, kNone, 72.66f, 80.3f, 0},
    {"VERMONT", 41.3f, kNone, -kNone, 74, 1},
    {"NEW HAMPSHIRE", 41.3f, kNone, -kNone, 73, 0},
    {"MAINE", 41.8f, kNone, -kNone, 71.5f, 2},
    {"MASSACHUSETTS", 40, 41.8f, -kNone, 74, 2},
    {"RHODE ISLAND", 40, 41.3f, -kNone, 72, 0},
    {"NEW JERSEY", 38, 40.2f, 74, 75.5f, 1},
    {"CONNECTICUT", 39.8f, 41.2f, -kNone, 74, 1},
    {"DELAWARE", 37, 38.5f, -kNone, 76.3f, 2},
    {"MARYLAND", 36.3f, 37.8f, -kNone, 78, 1},
    {"MARYLAND", 36.3f, 38.6f, 76, 80, 1},
    {"WEST VIRGINIA", 35.5f, 39.5f, 77.5f, 83, 0},
    {"VIRGINIA", 35.3f, 38, 76.3f, 82.3f, 2},
    {"KENTUCKY", 35, 38, 82.3f, 89.5f, 2},
    {"TENNESSEE", 33.85f, 35.5f, 81, 90.5f, 1},
    // The map's Tennessee reaches a little below the row above west of South Carolina
    // (Chattanooga, Jasper); no other state there has its colour.
    {"TENNESSEE", 33.7f, 33.85f, 83.6f, 90.5f, 1},
    {"SOUTH CAROLINA", 31, 33.85f, -kNone, 83.6f, 1},
    {"NORTH CAROLINA", 32.6f, 35.5f, -kNone, 81.3f, 0},
    {"NORTH CAROLINA", 33.83f, 35.5f, -kNone, 84.5f, 0},
    {"GEORGIA", -kNone, 33.83f, 81.16f, 86, 0},
    {"ALABAMA", -kNone, 34, -kNone, 89, 2},
    {"MISSISSIPPI", -kNone, 34, 88, 92, 0},
    {"FLORIDA", -kNone, 31, -kNone, 88, 1},
};

// A border that runs along a river, which the map's pixels place a few kilometres off: towns
// stand on both banks, so within `band` degrees of the line the state is the line's side, not
// the colour's. The line is given from north to south in true latitude (north) and longitude
// (west), the `west` state beyond it.
struct BorderPoint {
  float north, west;
};
struct RiverBorder {
  const char* eastState;
  const char* westState;
  std::initializer_list<BorderPoint> line;
  float band;
};

const RiverBorder kRiverBorders[] = {
    // Indiana and Illinois: the meridian line down to the Wabash, then the Wabash to the Ohio.
    {"INDIANA",
     "ILLINOIS",
     {{41.76f, 87.525f},
      {39.35f, 87.53f},
      {39.26f, 87.61f},
      {39.11f, 87.64f},
      {39.0f, 87.58f},
      {38.82f, 87.51f},
      {38.68f, 87.535f},
      {38.59f, 87.63f},
      {38.41f, 87.745f},
      {38.26f, 87.975f},
      {38.13f, 87.95f},
      {38.03f, 88.02f},
      {37.8f, 88.03f}},
     0.3f},
    // Georgia and Alabama: the straight line from the Tennessee corner to West Point, then the
    // Chattahoochee down to the Florida line.
    {"GEORGIA",
     "ALABAMA",
     {{35.0f, 85.605f},
      {32.87f, 85.187f},
      {32.67f, 85.12f},
      {32.55f, 85.02f},
      {32.46f, 84.995f},
      {32.3f, 84.96f},
      {32.0f, 85.05f},
      {31.89f, 85.13f},
      {31.6f, 85.07f},
      {31.29f, 85.1f},
      {31.0f, 85.0f}},
     0.3f},
};

// The longitude of the line at a latitude within its extent, or nothing beyond it.
std::optional<float> BorderWest(const RiverBorder& border, float north) {
  const BorderPoint* previous = nullptr;
  for (const BorderPoint& point : border.line) {
    if (previous != nullptr && north <= previous->north && north >= point.north) {
      const float t = (previous->north - north) / (previous->north - point.north);
      return previous->west + t * (point.west - previous->west);
    }
    previous = &point;
  }
  return std::nullopt;
}

const char* const kPacific = "PACIFIC ZONE  8 HRS";
const char* const kMountain = "MOUNTAIN ZONE  7 HRS";
const char* const kCentral = "CENTRAL ZONE  6 HRS";
const char* const kEastern = "EASTERN ZONE  5 HRS";

bool OneOf(const std::string& state, std::initializer_list<const char*> names) {
  for (const char* name : names)
    if (state == name) return true;
  return false;
}

}  // namespace

float UsMapLatitude(float y) {
  return 0.29656f + 0.7853f * y + 0.01323f * y * y - 0.000181f * y * y * y;
}

DegreesMinutes UsLatitudeReadout(float y) {
  return Split(UsMapLatitude(y), 6, 10);
}

DegreesMinutes UsLongitudeReadout(float x) {
  return Split(x - 0.3333f, 60, 1);
}

float WorldMapLatitude(float y) {
  return 1.324f * y - 0.00000144f * y * y - 0.000076f * y * y * y + 0.000001611f;
}

int WorldLatitudeReadout(float y) {
  return shell::RoundHalfEven(WorldMapLatitude(y));
}

int MapKeyCode(std::string_view key) {
  if (key.empty()) return 0;
  if (key.size() >= 2 && key[0] == '\0') return static_cast<unsigned char>(key[1]);
  return static_cast<unsigned char>(key[0]);
}

bool KeypadDirection(int code, int& signX, int& signY) {
  switch (code) {
    case 71:
    case '7':
      signX = 1, signY = 1;
      return true;
    case 72:
    case '8':
      signX = 0, signY = 1;
      return true;
    case 73:
    case '9':
      signX = -1, signY = 1;
      return true;
    case 75:
    case '4':
      signX = 1, signY = 0;
      return true;
    case 77:
    case '6':
      signX = -1, signY = 0;
      return true;
    case 79:
    case '1':
      signX = 1, signY = -1;
      return true;
    case 80:
    case '2':
      signX = 0, signY = -1;
      return true;
    case 81:
    case '3':
      signX = -1, signY = -1;
      return true;
    default:
      signX = 0, signY = 0;
      return false;
  }
}

std::string StateLookup(float x, float y, int colour) {
  for (const StateRow& row : kStates) {
    if (!(y > row.yLow && y < row.yHigh && x > row.xLow && x < row.xHigh && colour == row.colour))
      continue;
    const std::string state = row.name;
    const float lon = x - 0.3333f;
    const float lat = UsMapLatitude(y);
    for (const RiverBorder& border : kRiverBorders) {
      if (state != border.eastState && state != border.westState) continue;
      const std::optional<float> west = BorderWest(border, lat);
      if (west && std::fabs(lon - *west) < border.band)
        return lon > *west ? border.westState : border.eastState;
    }
    return state;
  }
  return std::string(20, ' ');
}

// The clauses go Pacific, Mountain, Central, Eastern; a state's plain entry in a later zone is
// its default. Most clauses test the raw cursor (x is the longitude west plus 0.3333, y the
// map's vertical coordinate). Where a state is split along county lines that such bounds would
// miss by whole counties, the clause follows the county lines in true longitude (west) and
// latitude (north).
std::string ZoneLookup(const std::string& state, float x, float y) {
  if (state.find_first_not_of(' ') == std::string::npos) return std::string(20, ' ');
  const float lon = x - 0.3333f;
  const float lat = UsMapLatitude(y);

  // West Wendover keeps Mountain time with Wendover across the Utah line.
  if (state == "NEVADA" && lon < 114.25f && lat > 40.5f && lat < 41) return kMountain;
  if (OneOf(state, {"CALIFORNIA", "NEVADA", "WASHINGTON"})) return kPacific;
  // Malheur County keeps Mountain time.
  if (state == "OREGON") return (lon < 118.23f && lat < 44.3f) ? kMountain : kPacific;
  // The Idaho panhandle, north of the Salmon River.
  if (state == "IDAHO" && y > 44.17f && x > 115.1f) return kPacific;

  // Utah keeps Mountain time throughout.
  if (OneOf(state, {"ARIZONA", "NEW MEXICO", "UTAH", "COLORADO", "IDAHO", "WYOMING", "MONTANA"}))
    return kMountain;
  // West of the Missouri north of Stanley County (Corson, Dewey and Ziebach counties); south of
  // there, west of Stanley and Jones counties, and of Mellette and Todd counties below the
  // White River. Pierre, Fort Pierre and Mobridge keep Central time.
  if (state == "SOUTH DAKOTA" && lon > (lat > 44.72f ? 100.52f : lat > 43.7f ? 101.06f : 101.23f))
    return kMountain;
  // The panhandle and the counties west of Lincoln County, and the Sandhills west of Thomas
  // County.
  if (state == "NEBRASKA" && (lon > 101.25f || (lat > 41.7f && lon > 100.85f))) return kMountain;
  // Sherman, Wallace, Greeley and Hamilton counties on the Colorado border; Cheyenne County to
  // their north and Stanton and Morton counties to their south keep Central time.
  if (state == "KANSAS" && lat > 37.737f && lat < 39.568f &&
      ((lat > 39.134f && lon > 101.39f) || (lat > 38.7f && lon > 101.48f) ||
       (lat > 38.263f && lon > 101.568f) || lon > 101.543f))
    return kMountain;
  // El Paso and Hudspeth counties.
  if (state == "TEXAS" && lon > 104.92f) return kMountain;
  // The south-west, beyond the Missouri: Stark, Billings, Golden Valley, Slope, Bowman,
  // Hettinger, Adams, Grant and Sioux counties and the south of Dunn and McKenzie.
  if (state == "NORTH DAKOTA" && ((lon > 101.8f && lat < 47.6f) || (lon > 100.62f && lat < 46.65f)))
    return kMountain;

  if (OneOf(state, {"NORTH DAKOTA", "SOUTH DAKOTA", "NEBRASKA", "KANSAS", "OKLAHOMA", "TEXAS",
                    "LOUISIANA", "MISSISSIPPI", "ALABAMA", "ARKANSAS", "MISSOURI", "ILLINOIS",
                    "IOWA", "WISCONSIN", "MINNESOTA"}))
    return kCentral;
  // West of the Chattahoochee and the Apalachicola (Jackson and Calhoun counties and the north of
  // Gulf County); Franklin County and the south of Gulf County keep Eastern time.
  if (state == "FLORIDA" && lat > 29.9f &&
      lon > (lat > 30.68f  ? 84.87f
             : lat > 30.3f ? 85.01f
                           : 85.05f))
    return kCentral;
  // The north-west corner near Chicago (Lake, Porter, La Porte, Newton, Jasper, Starke; St.
  // Joseph and Pulaski counties keep Eastern time) and the south-west corner near Evansville
  // (Posey, Vanderburgh, Warrick, Spencer, Perry, Gibson; Pike and Dubois keep Eastern).
  if (state == "INDIANA" && ((lat > 41.43f   ? lon > 86.52f
                              : lat > 41.17f ? lon > 86.47f
                                             : lat > 40.73f && lon > 86.93f) ||
                             (lat < 38.2f && lon > 86.43f) || (lat < 38.53f && lon > 87.32f)))
    return kCentral;
  // Only the Upper Peninsula counties on the Wisconsin border: Menominee, Dickinson, Iron and
  // Gogebic, the line stepping west and north from Green Bay to Lake Superior. Ontonagon County,
  // which wraps round Gogebic on the north and east, keeps Eastern time.
  if (state == "MICHIGAN" &&
      ((lon > 87.265f && lat < 45.552f) || (lon > 87.326f && lat < 45.899f) ||
       (lon > 87.369f && lat < 45.985f) || (lon > 87.617f && lat < 46.247f) ||
       (lon > 88.116f && lon < 88.991f && lat < 46.42f) || (lon > 88.991f && lat < 46.333f) ||
       (lon > 89.365f && lat < 46.506f) || (lon > 89.742f && lat < 46.593f) || lon > 89.864f))
    return kCentral;
  // West of Meade, Hardin, Larue, Taylor, Casey, Pulaski and Wayne counties, which keep Eastern
  // time with Louisville and Elizabethtown.
  if (state == "KENTUCKY" && lon > (lat > 37.9f    ? 86.25f
                                    : lat > 37.5f  ? 86.05f
                                    : lat > 37.38f ? 85.8f
                                    : lat > 37.2f  ? 85.42f
                                    : lat > 36.9f  ? 84.95f
                                                   : 85.0f))
    return kCentral;
  // Cumberland, Bledsoe, Sequatchie and Marion counties and all west of them; Scott, Morgan,
  // Roane, Rhea and Hamilton counties keep Eastern time.
  if (state == "TENNESSEE" && lon > (lat > 35.85f   ? 84.8f
                                     : lat > 35.42f ? 85.1f
                                     : lat > 35.3f  ? 85.3f
                                     : lat > 35.15f ? 85.35f
                                                    : 85.45f))
    return kCentral;

  if (OneOf(state,
            {"FLORIDA",       "GEORGIA",     "SOUTH CAROLINA", "TENNESSEE",     "NORTH CAROLINA",
             "VIRGINIA",      "KENTUCKY",    "WEST VIRGINIA",  "OHIO",          "INDIANA",
             "MICHIGAN",      "MARYLAND",    "DELAWARE",       "NEW JERSEY",    "PENNSYLVANIA",
             "NEW YORK",      "CONNECTICUT", "RHODE ISLAND",   "MASSACHUSETTS", "VERMONT",
             "NEW HAMPSHIRE", "MAINE"}))
    return kEastern;
  return std::string(20, ' ');
}

City ParseCityRecord(std::string_view line) {
  std::vector<std::string> items = shell::SplitAnswerItems(line);
  items.resize(8);
  auto number = [](const std::string& text) {
    return static_cast<float>(shell::LeadingNumber(text));
  };
  City city;
  city.name = items[0];
  city.latitudeDegrees = number(items[1]);
  city.latitudeDirection = items[2];
  city.latitudeMinutes = number(items[3]);
  city.longitudeDegrees = number(items[4]);
  city.longitudeDirection = items[5];
  city.longitudeMinutes = number(items[6]);
  city.zone = number(items[7]);
  return city;
}

std::string CityNameField(const std::string& name) {
  std::string field = name;
  field.resize(19, ' ');
  return field;
}

std::string CitySelectionText(const City& city) {
  const std::string name = CityNameField(city.name);
  const std::string degree(1, static_cast<char>(248));
  return name + "  " + chart::FormatHeaderNumber(city.zone) + " HRS" + "  " +
         shell::NumberText(city.longitudeDegrees) + degree + " " + city.longitudeDirection +
         shell::FormatUsing("###", city.longitudeMinutes) + "'" + "  " +
         shell::NumberText(city.latitudeDegrees) + degree + " " + city.latitudeDirection +
         shell::FormatUsing("###", city.latitudeMinutes) + "'" + "   ";
}

}  // namespace celestra::graphics
