/*
 * Turns the text of the parameter file into eleven integers, and those into the settings the
 * program uses. ReadCustomText bounds the text with CustomValuesLength, ReadParameters scans it
 * for both parsing functions, and ApplyCustomParameters stores the result and has the names,
 * switches and adjustment derived from it. CustomValuesLength and ReadParameters must agree on
 * what ends a value (comma, CR, LF, a CR LF pair or the 0x1A mark), or a shortened text would
 * parse differently from the whole file.
 */
#include "shell/custom_parameters.hpp"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/small_file.hpp"
#include "shell/format.hpp"

namespace celestra::shell {

// The sign takes one character either way, so the digits start at index 1: 14 gives " 14" and -14
// gives "-14". The colour and switch code picks digits by position and depends on this.
std::string SignedIntegerText(std::int64_t value) {
  std::string text = std::to_string(value);
  if (value >= 0) text.insert(text.begin(), ' ');
  return text;
}

namespace {
std::string WithoutOuterBlanks(std::string_view text) {
  const std::size_t start = text.find_first_not_of(" \t");
  if (start == std::string_view::npos) return "";
  return std::string(text.substr(start, text.find_last_not_of(" \t") - start + 1));
}
}  // namespace

std::string CustomValueMessage(const CustomValueError& error) {
  constexpr std::size_t kShown = 24;
  const std::string value =
      error.value.size() > kShown ? error.value.substr(0, kShown) + "..." : error.value;
  // P4 has the narrower range; keep this bound in step with the test in ReadParameters.
  const char* lowest = error.parameter == 4 ? "-2147483647" : "-2147483648";
  return "P" + std::to_string(error.parameter) + " = " + value + " is out of range (" + lowest +
         " to 2147483647)";
}

namespace {
// With `refused` null the first number out of range is thrown; otherwise it is recorded, 0 is
// stored and the scan goes on. Parameters the text does not reach keep their initial 0.
CustomParameters ReadParameters(std::string_view text, CustomValueError* refused) {
  CustomParameters params;
  int index = 1;
  std::string item;
  auto take = [&] {
    if (index > 11) return;
    // The file holds integers; a fraction is rounded the way the PC stores into an integer.
    const double value = std::nearbyint(LeadingNumber(item));
    // Tested as a double, after rounding and before the conversion: 2147483647.4 rounds to
    // 2147483647 and fits, 2147483647.5 rounds to 2147483648 and is refused.
    const bool fits = value >= std::numeric_limits<std::int32_t>::min() &&
                      value <= std::numeric_limits<std::int32_t>::max() &&
                      !(index == 4 && value == std::numeric_limits<std::int32_t>::min());
    if (!fits) {
      CustomValueError error{index, WithoutOuterBlanks(item)};
      if (refused == nullptr) throw error;
      if (refused->parameter == 0) *refused = error;
    }
    // The index advances for a refused value too, so the later ones keep their places.
    params[index++] = fits ? RoundHalfEven(value) : 0;
    item.clear();
  };
  bool pendingItem = false;
  for (std::size_t i = 0; i < text.size() && index <= 11; ++i) {
    char c = text[i];
    if (c == ',' || c == '\n' || c == '\r') {
      // A CR LF pair ends one line, not two.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      take();
      pendingItem = false;
    } else if (c == 0x1A) {
      break;  // end-of-file marker of old editors
    } else {
      item += c;
      pendingItem = true;
    }
  }
  // The last value needs no separator: in "1,2" the 2 is stored here.
  if (pendingItem) take();
  return params;
}
}  // namespace

std::size_t CustomValuesLength(std::string_view text) {
  int values = 0;
  bool begun = false;        // the eleventh value has a character other than a blank
  bool blanksAfter = false;  // and only blanks since its last such character
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == 0x1A) return i;
    if (c == ',' || c == '\n' || c == '\r') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      // The separator counts as part of the length, and a CR LF pair is taken whole.
      if (++values == 11) return i + 1;
    } else if (values == 10) {
      const bool blank = c == ' ' || c == '\t';
      blanksAfter = blank && begun;
      begun = begun || !blank;
    }
  }
  // The text ends in blanks after the eleventh value: the value is the one the text holds,
  // whatever follows.
  return blanksAfter ? text.size() : std::string_view::npos;
}

int ReadCustomText(const std::string& path, std::size_t limit, std::string& text) {
  bool more = false;
  const int err = platform::ReadFileStart(path, limit, text, more);
  // A file that fits within the limit is accepted as it is, even with fewer than eleven values.
  if (err != 0 || !more) return err;
  const std::size_t length = CustomValuesLength(text);
  if (length == std::string_view::npos) {
    text.clear();
    return EFBIG;
  }
  text.resize(length);
  return 0;
}

CustomParameters ParseCustomParameters(std::string_view text) {
  return ReadParameters(text, nullptr);
}

CustomParameters ParseCustomParameters(std::string_view text, CustomValueError& refused) {
  // Must be reset first, since ReadParameters records an error only while `parameter` is 0.
  refused = CustomValueError{};
  return ReadParameters(text, &refused);
}

int ColourFromParameter(std::int32_t value) {
  std::string text = SignedIntegerText(value);
  // Skips the sign and the first digit: 114 gives "14" and so 14, 107 gives "07" and so 7. A
  // single digit leaves nothing, which reads as 0.
  std::string pair = text.size() > 2 ? text.substr(2, 2) : "";
  return static_cast<int>(LeadingNumber(pair));
}

float DeltaFromParameters(std::int32_t degrees, std::int32_t minutes) {
  // Widened to 64 bits first, because the magnitude of -2147483648 has no 32-bit form.
  std::int64_t m = std::llabs(static_cast<std::int64_t>(minutes));
  // Degrees 24 and minutes 5 make " 24.0 5", read as 24.05 since blanks are ignored; without the
  // added zero it would read 24.5.
  std::string text = SignedIntegerText(degrees) + "." + (m < 10 ? "0" : "") + SignedIntegerText(m);
  auto value = static_cast<float>(LeadingNumber(text));
  return minutes < 0 ? -value : value;
}

void ApplyCustomParameters(Settings& settings, const CustomParameters& params) {
  settings.params = params;
  // Only a parameter of 0 selects the default 14; 100 decodes to an explicit colour 0.
  settings.foreground = params.foreground() != 0 ? ColourFromParameter(params.foreground()) : 14;
  settings.background = params.background() != 0 ? ColourFromParameter(params.background()) : 0;
  // Keeps the low 16 bits as a signed number, so 65535 becomes -1.
  settings.paperChange = static_cast<std::int16_t>(params.paging() & 0xFFFF);
  DeriveSettings(settings);
}

void DeriveSettings(Settings& settings) {
  const auto& p = settings.params;
  const std::int32_t house = p.houseSystem();
  if (house > 2 && house < 5) {
    settings.houseSystemName = "EQUAL";
  } else if (house == 2) {
    settings.houseSystemName = "KOCH";
  } else if (house == 5) {
    settings.houseSystemName = "CAMPANUS";
  } else {
    settings.houseSystemName = "PLACIDUS";
  }
  settings.zodiacName = p.zodiac() == 2 ? "SIDEREAL" : "TROPICAL";
  std::string switches = SignedIntegerText(p.pointSwitches());
  // Positions count from 1 with the sign first, so at(3) is the second digit. 11110 turns
  // ascendant, midheaven and nodes on and the Part of Fortune off. A missing digit gives '\0',
  // which leaves the first two on and the last two off.
  auto at = [&](std::size_t pos) { return pos <= switches.size() ? switches[pos - 1] : '\0'; };
  settings.ascendantSwitch = at(3) == '0' ? 0 : 1;
  settings.midheavenSwitch = at(4) == '0' ? 0 : 1;
  settings.nodesSwitch = at(5) == '1' ? 1 : 0;
  settings.fortuneSwitch = at(6) == '1' ? 1 : 0;
  settings.pointCountDefault = settings.nodesSwitch == 1 ? 14 : 12;
  settings.deltaDegMin = DeltaFromParameters(p.adjustmentDegrees(), p.adjustmentMinutes());
}

}  // namespace celestra::shell
