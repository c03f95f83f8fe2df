/*
 * Translates between the numbered parameters P1 to P11 and named settings with readable values. A
 * table of ChoiceSetting entries describes each setting that is a list of words, while the
 * sidereal adjustment, a number spread over P3 and P4, has functions of its own. Reading goes from
 * the parameters through Derived to a list position and its word; writing goes from a word or a
 * step to a position and through the entry's store function back into the parameters. The last two
 * functions deal with the file's text: one writes it, the other judges whether it is well formed.
 */
#include "shell/parameter_settings.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>

#include "shell/console.hpp"

namespace celestra::shell {
namespace {

// Made on first use: a static list would be built at every start of the program.
const std::vector<std::string>& ColourNames() {
  // The position in this list is the colour's number, black 0 to white 15, so the order must not
  // change.
  static const std::vector<std::string> names = {
      "black",     "blue",          "green",     "cyan",       "red",         "magenta",
      "brown",     "light-grey",    "dark-grey", "light-blue", "light-green", "light-cyan",
      "light-red", "light-magenta", "yellow",    "white"};
  return names;
}

// A setting whose values form a list: the words scripts use, the program's meaning of each,
// the list position the stored parameters give (-1 when they hold a value outside the list)
// and how a chosen position is stored.
struct ChoiceSetting {
  std::string name;
  std::string label;
  std::vector<std::string> words;
  // Runs parallel to words: one position indexes both.
  std::vector<std::string> meanings;
  std::vector<int> parameterNumbers;  // P-numbers the setting is stored in
  std::function<int(const Settings&)> position;
  // Receives the settings derived before the change, for a parameter that holds more than the one
  // setting.
  std::function<void(CustomParameters&, const Settings&, int)> store;
  // Further words SetSetting accepts for a position; DescribeSettings and AllowedValues do not
  // show them.
  std::vector<std::pair<std::string, int>> aliases;
};

// Uses the program's own derivation, so a setting is shown as the program will take it and not as
// the raw number suggests.
Settings Derived(const CustomParameters& params) {
  Settings settings;
  ApplyCustomParameters(settings, params);
  return settings;
}

// P5 rebuilt from the four switches; the leading 1 keeps the switches at text positions 3-6.
void StoreSwitches(CustomParameters& p, int asc, int mc, int nodes, int fortune) {
  // With the ascendant, nodes and fortune on and the midheaven off this gives 11011. Without the
  // 10000 a switched-off ascendant would shorten the number and shift the other figures.
  p[5] = 10000 + asc * 1000 + mc * 100 + nodes * 10 + fortune;
}

ChoiceSetting Switch(std::string name, std::string label, int which) {
  auto get = [which](const Settings& s) {
    // This order fixes the meaning of which (0 to 3) and must match the list in store below and
    // the arguments of StoreSwitches.
    int flags[] = {s.ascendantSwitch, s.midheavenSwitch, s.nodesSwitch, s.fortuneSwitch};
    return flags[which];
  };
  return {std::move(name),
          std::move(label),
          {"on", "off"},
          {"YES", "NO"},
          {5},
          [get](const Settings& s) { return get(s) != 0 ? 0 : 1; },
          [which](CustomParameters& p, const Settings& s, int pos) {
            // The four switches share P5, so the other three are read from the present settings
            // and written back with the changed one.
            int flags[] = {s.ascendantSwitch, s.midheavenSwitch, s.nodesSwitch, s.fortuneSwitch};
            flags[which] = pos == 0 ? 1 : 0;
            StoreSwitches(p, flags[0], flags[1], flags[2], flags[3]);
          },
          {{"yes", 0}, {"no", 1}}};
}

// Makes display text from script words: "light-grey" becomes "LIGHT GREY".
std::vector<std::string> UpperWords(const std::vector<std::string>& words) {
  std::vector<std::string> out;
  for (const auto& word : words) {
    std::string upper = UpperCase(word);
    for (char& c : upper)
      if (c == '-') c = ' ';
    out.push_back(upper);
  }
  return out;
}

ChoiceSetting Colour(std::string name, std::string label, int parameter) {
  std::vector<std::string> meanings = UpperWords(ColourNames());
  // Puts the colour number in front, as in "7 LIGHT GREY".
  for (std::size_t i = 0; i < meanings.size(); ++i)
    meanings[i] = std::to_string(i) + " " + meanings[i];
  // The numbers serve as aliases, so a script may give 7 in place of light-grey.
  std::vector<std::pair<std::string, int>> numbers;
  for (int i = 0; i < 16; ++i) numbers.emplace_back(std::to_string(i), i);
  return {std::move(name),
          std::move(label),
          ColourNames(),
          meanings,
          {parameter},
          [parameter](const Settings& s) {
            int colour = parameter == 9 ? s.foreground : s.background;
            return colour >= 0 && colour < 16 ? colour : -1;
          },
          // 1NN: the reader takes the colour from the 2nd and 3rd figures.
          [parameter](CustomParameters& p, const Settings&, int pos) { p[parameter] = 100 + pos; },
          numbers};
}

std::vector<std::string> NumberWords(int from, int to) {
  std::vector<std::string> words;
  for (int i = from; i <= to; ++i) words.push_back(std::to_string(i));
  return words;
}

const std::vector<ChoiceSetting>& ChoiceSettings() {
  // Built once and not changed afterwards, so the pointers FindChoice returns stay valid. The
  // order of the entries is the order of SettingNames and with it of the editor's rows.
  static const std::vector<ChoiceSetting> settings = [] {
    std::vector<ChoiceSetting> list;
    list.push_back({"house",
                    "House system",
                    {"placidus", "koch", "equal-west", "equal-east", "campanus"},
                    {"PLACIDUS", "KOCH", "EQUAL HOUSE, WESTERN STYLE", "EQUAL HOUSE, EASTERN STYLE",
                     "CAMPANUS"},
                    {1},
                    [](const Settings& s) {
                      if (s.houseSystemName == "KOCH") return 1;
                      // Both equal-house styles derive the same name, so the stored number
                      // decides: 4 is the eastern style at position 3, any other the western at
                      // position 2.
                      if (s.houseSystemName == "EQUAL") return s.params.houseSystem() == 4 ? 3 : 2;
                      if (s.houseSystemName == "CAMPANUS") return 4;
                      return 0;
                    },
                    [](CustomParameters& p, const Settings&, int pos) { p[1] = pos + 1; },
                    {}});
    list.push_back({"zodiac",
                    "Zodiac",
                    {"tropical", "sidereal"},
                    {"TROPICAL", "SIDEREAL"},
                    {2},
                    [](const Settings& s) { return s.zodiacName == "SIDEREAL" ? 1 : 0; },
                    [](CustomParameters& p, const Settings&, int pos) { p[2] = pos + 1; },
                    {}});
    // The last argument is the switch's place in the flags array inside Switch.
    list.push_back(Switch("ascendant", "Ascendant", 0));
    list.push_back(Switch("midheaven", "Midheaven", 1));
    list.push_back(Switch("nodes", "Moon's nodes", 2));
    list.push_back(Switch("fortune", "Part of Fortune", 3));
    list.push_back({"hardcopy",
                    "Hardcopy output",
                    {"printer", "file"},
                    {"PRINTER", "ASCII FILE"},
                    {6},
                    [](const Settings& s) { return s.params.hardcopy() == 2 ? 1 : 0; },
                    [](CustomParameters& p, const Settings&, int pos) { p[6] = pos + 1; },
                    {{"ascii-file", 1}}});
    // The transits list takes P7 in its own order, Moon first; any other value is Mars.
    std::vector<std::string> planets = {"moon",    "mercury", "venus",  "sun",     "mars",
                                        "jupiter", "saturn",  "uranus", "neptune", "pluto"};
    list.push_back({"transits-planet",
                    "Transits list: first planet",
                    planets,
                    UpperWords(planets),
                    {7},
                    [](const Settings& s) {
                      int v = s.params.transitsPlanet();
                      return v >= 1 && v <= 10 ? v - 1 : 4;
                    },
                    [](CustomParameters& p, const Settings&, int pos) { p[7] = pos + 1; },
                    {}});
    std::vector<std::string> months = NumberWords(1, 12);
    std::vector<std::string> monthMeanings;
    for (const auto& m : months) monthMeanings.push_back(m + (m == "1" ? " MONTH" : " MONTHS"));
    list.push_back({"transits-months",
                    "Transits list: months",
                    months,
                    monthMeanings,
                    {8},
                    [](const Settings& s) {
                      int v = s.params.transitsMonths();
                      // A stored value outside 1 to 12 counts as position 5, which is 6 months.
                      return v >= 1 && v <= 12 ? v - 1 : 5;
                    },
                    [](CustomParameters& p, const Settings&, int pos) { p[8] = pos + 1; },
                    {}});
    list.push_back(Colour("foreground", "Text colour", 9));
    list.push_back(Colour("background", "Background colour", 10));
    // P11 holds the position itself, with no 1 added: 0 pauses, 1 does not.
    list.push_back({"paging",
                    "Printer paging",
                    {"pause", "continuous"},
                    {"PAUSE FOR PAPER CHANGE", "NO PAUSE"},
                    {11},
                    [](const Settings& s) { return s.paperChange == 1 ? 1 : 0; },
                    [](CustomParameters& p, const Settings&, int pos) { p[11] = pos; },
                    {{"on", 0}, {"off", 1}}});
    return list;
  }();
  return settings;
}

// Gives null for "adjustment" too, as it is not in the table; the callers deal with that name
// before they come here.
const ChoiceSetting* FindChoice(std::string_view name) {
  for (const auto& setting : ChoiceSettings())
    if (setting.name == name) return &setting;
  return nullptr;
}

constexpr const char* kAdjustment = "adjustment";
// 359 degrees 59 minutes, or 21599 minutes.
constexpr int kMaxAdjustmentMinutes = 359 * 60 + 59;

// The adjustment the program uses, in signed minutes of arc, as DD.MM reads it.
long AdjustmentMinutes(const Settings& s) {
  double value = std::abs(static_cast<double>(s.deltaDegMin));
  // Rounded, because a value such as 12.30 is not exact in floating point and cutting it off could
  // lose a minute. For -12.30 this gives 1230, then 12 * 60 + 30 = 750, and the result is -750.
  long hundredths = std::lround(value * 100);
  long minutes = hundredths / 100 * 60 + hundredths % 100;
  return s.deltaDegMin < 0 ? -minutes : minutes;
}

std::string AdjustmentText(const Settings& s) {
  char text[64];
  // Two decimals are needed for the text to be read back correctly: 5 degrees 7 minutes must be
  // "5.07", since ParseAdjustment takes "5.7" as 70 minutes and refuses it.
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(s.deltaDegMin));
  return text;
}

// Splits signed minutes over P3 and P4: -750 is stored as 12 and -30, -720 as -12 and 0, and -30
// as 0 and -30, where P3 could not carry the sign.
void StoreAdjustment(CustomParameters& p, long minutes) {
  bool negative = minutes < 0;
  long m = std::labs(minutes);
  auto degrees = static_cast<std::int32_t>(m / 60);
  auto rest = static_cast<std::int32_t>(m % 60);
  // A negative P4 makes the whole adjustment negative; with no minutes the sign goes on P3.
  if (!negative) {
    p[3] = degrees;
    p[4] = rest;
  } else if (rest > 0) {
    p[3] = degrees;
    p[4] = -rest;
  } else {
    p[3] = -degrees;
    p[4] = 0;
  }
}

// Reads [+|-]D[DD][.M[M]]: degrees 0-359, minutes 0-59 (one figure counts as tens).
bool ParseAdjustment(std::string_view text, long& minutes) {
  std::size_t i = 0;
  bool negative = false;
  // Steps over either sign, but only a minus sets negative.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long degrees = 0;
  std::size_t start = i;
  // Stops after three figures; a fourth is left unread and fails the end-of-text test below.
  while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - start < 3)
    degrees = degrees * 10 + (text[i++] - '0');
  // At least one degree figure is required, so ".30" is refused and must be written "0.30".
  if (i == start) return false;
  long mins = 0;
  if (i < text.size() && text[i] == '.') {
    ++i;
    std::size_t figures = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && figures < 2) {
      mins = mins * 10 + (text[i++] - '0');
      ++figures;
    }
    // A point must be followed by a figure: "12." is refused.
    if (figures == 0) return false;
    // "12.3" means 12 degrees 30 minutes, as the decimal number 12.30 would.
    if (figures == 1) mins *= 10;
  }
  // Anything left over makes the text invalid, and minutes is set on success alone. "-12.3" gives
  // -(12 * 60 + 30) = -750.
  if (i != text.size() || degrees > 359 || mins > 59) return false;
  minutes = (degrees * 60 + mins) * (negative ? -1 : 1);
  return true;
}

// Lists the stored numbers for display, for example "P3 = 12, P4 = -30".
std::string ParameterText(const CustomParameters& p, const std::vector<int>& numbers) {
  std::string text;
  for (int n : numbers) {
    if (!text.empty()) text += ", ";
    text += "P" + std::to_string(n) + " = " + std::to_string(p[n]);
  }
  return text;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  // Changes plain A to Z alone, so the result does not depend on the locale.
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return out;
}

}  // namespace

const std::vector<std::string>& SettingNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> list;
    for (const auto& setting : ChoiceSettings()) {
      list.push_back(setting.name);
      // The adjustment has no table entry and is put in here, directly after the zodiac it belongs
      // to.
      if (setting.name == "zodiac") list.emplace_back(kAdjustment);
    }
    return list;
  }();
  return names;
}

// Returns one view per setting in the order of SettingNames. The editor relies on this when it
// uses a row number as an index and compares two results position by position.
std::vector<SettingView> DescribeSettings(const CustomParameters& params) {
  Settings derived = Derived(params);
  std::vector<SettingView> views;
  for (const auto& name : SettingNames()) {
    SettingView view;
    view.name = name;
    if (name == kAdjustment) {
      view.label = "Sidereal adjustment DD.MM";
      view.value = AdjustmentText(derived);
      long minutes = AdjustmentMinutes(derived);
      // The sign is written as a word because zero degrees cannot show it: -30 minutes reads
      // "MINUS 0 DEG 30 MIN".
      view.meaning = std::string(minutes < 0 ? "MINUS " : "") +
                     std::to_string(std::labs(minutes) / 60) + " DEG " +
                     std::to_string(std::labs(minutes) % 60) + " MIN";
      view.parameters = ParameterText(params, {3, 4});
    } else {
      // Not checked for null: the names come from the same table, and the adjustment has been
      // handled above.
      const ChoiceSetting& setting = *FindChoice(name);
      view.label = setting.label;
      int pos = setting.position(derived);
      // The two colours are the only settings whose position can be -1, so the other branch need
      // only choose between them.
      if (pos >= 0) {
        view.value = setting.words[static_cast<std::size_t>(pos)];
        view.meaning = setting.meanings[static_cast<std::size_t>(pos)];
      } else {
        // A stored value outside the list (a colour number above 15): shown as it is.
        int colour = name == "foreground" ? derived.foreground : derived.background;
        view.value = std::to_string(colour);
        view.meaning = std::to_string(colour) + " (NOT A PC COLOUR)";
      }
      // Set for the two colour settings alone and not limited to 0 to 15, so whoever draws with it
      // must check the range.
      if (name == "foreground") view.colour = derived.foreground;
      if (name == "background") view.colour = derived.background;
      view.parameters = ParameterText(params, setting.parameterNumbers);
    }
    views.push_back(std::move(view));
  }
  return views;
}

// Returns an empty text for an unknown name.
std::string AllowedValues(std::string_view name) {
  if (name == kAdjustment) return "a signed DD.MM, degrees 0 to 359 and minutes 0 to 59";
  const ChoiceSetting* setting = FindChoice(name);
  if (setting == nullptr) return "";
  std::string text;
  for (const auto& word : setting->words) text += (text.empty() ? "" : ", ") + word;
  if (name == "foreground" || name == "background") text += " (or 0 to 15)";
  return text;
}

// Sets one setting from a script word or typed text. On false, params is unchanged and error holds
// the message; on true, error is not touched.
bool SetSetting(CustomParameters& params, std::string_view name, std::string_view value,
                std::string& error) {
  // Folds the case of the value only; the name must match exactly.
  std::string word = Lower(value);
  if (name == kAdjustment) {
    long minutes = 0;
    if (!ParseAdjustment(word, minutes)) {
      error = "bad value for " + std::string(name) + ": '" + std::string(value) + "' (expected " +
              AllowedValues(name) + ")";
      return false;
    }
    StoreAdjustment(params, minutes);
    return true;
  }
  const ChoiceSetting* setting = FindChoice(name);
  if (setting == nullptr) {
    std::string names;
    for (const auto& n : SettingNames()) names += (names.empty() ? "" : ", ") + n;
    error = "unknown setting '" + std::string(name) + "' (the settings are " + names + ")";
    return false;
  }
  int pos = -1;
  for (std::size_t i = 0; i < setting->words.size(); ++i)
    if (setting->words[i] == word) pos = static_cast<int>(i);
  // Looked through after the words, so an alias would win over an equal word.
  for (const auto& [alias, aliasPos] : setting->aliases)
    if (alias == word) pos = aliasPos;
  if (pos < 0) {
    error = "bad value for " + std::string(name) + ": '" + std::string(value) + "' (expected " +
            AllowedValues(name) + ")";
    return false;
  }
  // For foreground, "light-grey" and "7" both reach position 7 and store P9 = 107.
  setting->store(params, Derived(params), pos);
  return true;
}

// Moves a setting by direction, one place in its list or one minute of adjustment, and goes round
// at the ends. An unknown name changes nothing.
void StepSetting(CustomParameters& params, std::string_view name, int direction) {
  Settings derived = Derived(params);
  if (name == kAdjustment) {
    long minutes = AdjustmentMinutes(derived) + direction;
    // Goes round to the other sign: 21599 plus 1 becomes -21599, and a step back from there
    // returns to 21599.
    if (minutes > kMaxAdjustmentMinutes) minutes = -kMaxAdjustmentMinutes;
    if (minutes < -kMaxAdjustmentMinutes) minutes = kMaxAdjustmentMinutes;
    StoreAdjustment(params, minutes);
    return;
  }
  const ChoiceSetting* setting = FindChoice(name);
  if (setting == nullptr) return;
  auto count = static_cast<int>(setting->words.size());
  int pos = setting->position(derived);
  // The second remainder brings a negative step into range: from 0 by -1 in a list of five, (-1 +
  // 5) % 5 = 4. A value outside the list moves to the first position whatever the direction.
  pos = pos < 0 ? 0 : ((pos + direction) % count + count) % count;
  setting->store(params, derived, pos);
}

std::string CustomFileText(const CustomParameters& params) {
  std::string text;
  // Writes P1 to P11 in order on a single line, the form CheckCustomFileText accepts.
  for (int i = 1; i <= 11; ++i) text += (i > 1 ? "," : "") + std::to_string(params[i]);
  return text + "\r\n";
}

// Splits the text at commas and line ends and tests up to eleven items as whole 32-bit numbers;
// what follows the eleventh is not looked at. A text without any item counts as damaged.
CustomFileState CheckCustomFileText(std::string_view text) {
  int items = 0;
  bool damaged = false;
  std::string item;
  bool pending = false;
  // Closes the item collected so far. An empty one, as in "1,,2" or a blank line, is not a number
  // and marks the file damaged.
  auto take = [&] {
    ++items;
    std::size_t a = item.find_first_not_of(" \t");
    std::size_t b = item.find_last_not_of(" \t");
    std::string trimmed = a == std::string::npos ? "" : item.substr(a, b - a + 1);
    // Skips one sign; the length test below then refuses a sign with no figures after it.
    std::size_t digits = trimmed.size() > 0 && (trimmed[0] == '-' || trimmed[0] == '+') ? 1 : 0;
    bool whole = trimmed.size() > digits &&
                 trimmed.find_first_not_of("0123456789", digits) == std::string::npos;
    if (whole) {
      long long v = std::strtoll(trimmed.c_str(), nullptr, 10);
      // The longest 32-bit number, -2147483648, has 11 characters, so 12 or more are refused
      // whatever their value, leading zeros included.
      whole = trimmed.size() < 12 && v >= std::numeric_limits<std::int32_t>::min() &&
              v <= std::numeric_limits<std::int32_t>::max();
    }
    if (!whole && items <= 11) damaged = true;
    item.clear();
  };
  for (std::size_t i = 0; i < text.size() && items < 11; ++i) {
    char c = text[i];
    // Ctrl-Z marks the end of a DOS text file; the bytes after it are not data.
    if (c == 0x1A) break;
    if (c == ',' || c == '\n' || c == '\r') {
      // Takes CR LF as one separator; otherwise the LF would close a second, empty item.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      take();
      pending = false;
    } else {
      item += c;
      pending = true;
    }
  }
  // Takes a last number that has no separator after it: "1,2" has two items. After "1," nothing is
  // pending, so the trailing comma adds no empty item.
  if (pending && items < 11) take();
  // A short file is read as it stands: the values it leaves out are 0.
  return damaged || items == 0 ? CustomFileState::kDamaged : CustomFileState::kRead;
}

}  // namespace celestra::shell
