#pragma once
// The user's standing preferences from CUSTOM.ZOD and the settings derived from them.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace celestra::shell {

struct CustomParameters {
  std::array<std::int32_t, 12> p{};  // P1..P11 at p[1]..p[11]; p[0] unused
  std::int32_t& operator[](int i) { return p[static_cast<std::size_t>(i)]; }
  std::int32_t operator[](int i) const { return p[static_cast<std::size_t>(i)]; }

  // P1: the house system (1 Placidus, 2 Koch, 3 equal houses western style, 4 eastern style,
  // 5 Campanus; any other value is Placidus).
  std::int32_t houseSystem() const { return p[1]; }
  // P2: the zodiac (2 sidereal, any other value tropical).
  std::int32_t zodiac() const { return p[2]; }
  // P3 and P4: the sidereal adjustment's degrees and minutes.
  std::int32_t adjustmentDegrees() const { return p[3]; }
  std::int32_t adjustmentMinutes() const { return p[4]; }
  // P5: the switches of the ascendant, midheaven, nodes and Part of Fortune as its digits.
  std::int32_t pointSwitches() const { return p[5]; }
  // P6: where hardcopies go (2 an ASCII file, any other value the printer).
  std::int32_t hardcopy() const { return p[6]; }
  // P7 and P8: the transits list's first planet and its months.
  std::int32_t transitsPlanet() const { return p[7]; }
  std::int32_t transitsMonths() const { return p[8]; }
  // P9 and P10: the text and background colours; P11 the printer's paging.
  std::int32_t foreground() const { return p[9]; }
  std::int32_t background() const { return p[10]; }
  std::int32_t paging() const { return p[11]; }
};

struct Settings {
  CustomParameters params;
  std::string houseSystemName = "PLACIDUS";
  std::string zodiacName = "TROPICAL";
  int ascendantSwitch = 1;
  int midheavenSwitch = 1;
  int nodesSwitch = 0;
  int fortuneSwitch = 0;
  int pointCountDefault = 12;
  int foreground = 14;
  int background = 0;
  int paperChange = 0;
  float deltaDegMin = 0;
  int InitialDisplayFormat = 0;
};

// The program's error number for a number too large for where it goes.
inline constexpr int kOverflow = 6;

// A number of the parameter file that the parameters cannot hold.
struct CustomValueError {
  int parameter = 0;  // 1..11
  std::string value;  // as written, without the blanks around it
};
// "P4 = -2147483648 is out of range" and the like.
std::string CustomValueMessage(const CustomValueError& error);

// Reads up to eleven numbers separated by commas or line ends; what cannot be read as a number
// counts as 0, a fraction is rounded. A number beyond the signed 32-bit range throws
// CustomValueError, and so does -2147483648 as P4: the sidereal adjustment is built from the
// magnitude of the minutes, which has no 32-bit form then.
CustomParameters ParseCustomParameters(std::string_view text);
// The same for a reader that goes on with what it can read: a number the parameters cannot hold
// counts as 0, and the first one is reported in `refused` (whose parameter stays 0 when there is
// none).
CustomParameters ParseCustomParameters(std::string_view text, CustomValueError& refused);

// The length of the start of a parameter file's text that holds its eleven values (to the end
// of the eleventh, or to an end-of-file mark before it), which is all the reader reads; the
// whole text when it ends in blanks after the eleventh value (what follows it is not read);
// std::string_view::npos when the text ends before or inside the eleventh value.
std::size_t CustomValuesLength(std::string_view text);
// The text of the parameter file at `path` as far as its eleven values: the file is read up to
// `limit` bytes, and a longer one is used when its values lie within them. Returns 0 or an errno
// value: ENOENT when there is no file, EINVAL when it is not a regular file, EFBIG when its
// values go on beyond `limit` bytes, or the error of the failing call.
int ReadCustomText(const std::string& path, std::size_t limit, std::string& text);

// Colours, paper-change setting and the derived settings from the parameters.
void ApplyCustomParameters(Settings& settings, const CustomParameters& params);
void DeriveSettings(Settings& settings);

// The colour coded in a parameter: characters 3 and 4 of its signed decimal text.
int ColourFromParameter(std::int32_t value);
// The sidereal adjustment DD.MM built from P3 and P4.
float DeltaFromParameters(std::int32_t degrees, std::int32_t minutes);
// The signed decimal text of an integer: a blank for a non-negative sign, then the digits.
std::string SignedIntegerText(std::int64_t value);

}  // namespace celestra::shell
