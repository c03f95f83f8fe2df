#pragma once
// The atlas: maps of the United States and of the world over which a cursor is moved with the
// keypad while the coordinates under it (and, on the United States map, the state and its time
// zone) are shown, and two lists of cities with their coordinates and time zones.
#include <string>
#include <string_view>

#include "shell/main_loop.hpp"

namespace celestra::graphics {

// The atlas menu; returns to the main menu on choice 5. Failures go to the program's handler
// with its atlas flag set: a missing map or city file is reported there and the atlas starts
// again.
void AtlasMenu(shell::Program& program);

// ---- the pieces of the maps ----

// Degrees and minutes as a map read-out shows them.
struct DegreesMinutes {
  int degrees = 0;
  int minutes = 0;
  bool operator==(const DegreesMinutes&) const = default;
};

// The true latitude under the United States map's vertical coordinate y.
float UsMapLatitude(float y);
// The latitude read-out of the United States map: minutes in steps of 10.
DegreesMinutes UsLatitudeReadout(float y);
// The longitude read-out of the United States map (x positive west).
DegreesMinutes UsLongitudeReadout(float x);
// The true latitude under the world map's vertical coordinate y, and its read-out in whole
// degrees.
float WorldMapLatitude(float y);
int WorldLatitudeReadout(float y);

// The code a map decodes from a key: the character code, or for an extended key the code of
// its second character.
int MapKeyCode(std::string_view key);
// The direction of a keypad key as the signs (-1, 0, +1) of the x and y steps; false for a key
// that does not move the cursor.
bool KeypadDirection(int code, int& signX, int& signY);

// The state under the United States map cursor: the first row of the state table whose bounds
// contain the cursor and whose colour is `colour` (the map's colour exclusive-or 3); 20 blanks
// when none matches.
std::string StateLookup(float x, float y, int colour);
// The time zone text of a state at the cursor; 20 blanks for a blank state.
std::string ZoneLookup(const std::string& state, float x, float y);

// ---- the city lists ----

struct City {
  std::string name;
  float latitudeDegrees = 0;
  std::string latitudeDirection;
  float latitudeMinutes = 0;
  float longitudeDegrees = 0;
  std::string longitudeDirection;
  float longitudeMinutes = 0;
  float zone = 0;  // hours.minutes, positive west
};

// One line of a city file: comma-separated fields, blanks before a field skipped; a missing or
// unreadable number is 0.
City ParseCityRecord(std::string_view line);
// A city name as the lists show it: padded with blanks (or cut) to 19 characters.
std::string CityNameField(const std::string& name);
// The selection line for a city: name, zone, longitude and latitude.
std::string CitySelectionText(const City& city);

}  // namespace celestra::graphics
