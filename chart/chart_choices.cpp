/*
 * Matches command-line names to house systems and ayanamsas, and turns a command's parsed options
 * into a ChartChoices value. Two static tables serve the lookups in both directions and the lists
 * in the error messages, so an entry added there reaches them all. Once a chart is made, its
 * PolarFallbackFrom decides which house name and which note are shown. RecomputeCusps applies a
 * choice to a chart that already holds its points.
 */
#include "chart/chart_choices.hpp"

#include <cctype>
#include <cmath>

#include "chart/birth_data.hpp"
#include "chart/compute_chart.hpp"
#include "engine/time_scales.hpp"
#include "engine/zodiac_offset.hpp"
#include "shell/format.hpp"

namespace celestra::chart {

using engine::HouseMethod;

// Built on the first call and kept, so the returned reference stays valid; the order here is also
// that of HouseSystemNameList.
const std::vector<std::pair<std::string, HouseMethod>>& HouseSystemNames() {
  static const std::vector<std::pair<std::string, HouseMethod>> names = {
      {"placidus", HouseMethod::kPlacidus},       {"koch", HouseMethod::kKoch},
      {"equal-west", HouseMethod::kEqualWestern}, {"equal-east", HouseMethod::kEqualEastern},
      {"campanus", HouseMethod::kCampanus},       {"porphyry", HouseMethod::kPorphyry},
      {"whole-sign", HouseMethod::kWholeSign},    {"regiomontanus", HouseMethod::kRegiomontanus},
      {"alcabitius", HouseMethod::kAlcabitius},   {"morinus", HouseMethod::kMorinus},
      {"topocentric", HouseMethod::kTopocentric}, {"meridian", HouseMethod::kMeridian},
      {"vehlow", HouseMethod::kVehlow},           {"horizontal", HouseMethod::kHorizontal},
      {"krusinski", HouseMethod::kKrusinski},     {"carter", HouseMethod::kCarter},
      {"sripati", HouseMethod::kSripati},         {"apc", HouseMethod::kApc},
  };
  return names;
}

// The match is exact, letter case included; an unknown name gives an empty optional for the caller
// to report.
std::optional<HouseMethod> HouseMethodNamed(const std::string& name) {
  for (const auto& [text, method] : HouseSystemNames())
    if (text == name) return method;
  return std::nullopt;
}

std::string HouseSystemNameList() {
  std::string list;
  for (const auto& entry : HouseSystemNames()) list += (list.empty() ? "" : " ") + entry.first;
  return list;
}

// "equal-west" becomes EQUAL WEST; a method without a table entry gives an empty text.
std::string HouseSystemTitle(HouseMethod method) {
  for (const auto& [text, m] : HouseSystemNames()) {
    if (m != method) continue;
    std::string title;
    for (char c : text) title += c == '-' ? ' ' : static_cast<char>(std::toupper(c));
    return title;
  }
  return "";
}

const std::vector<std::pair<std::string, engine::Ayanamsa>>& AyanamsaNames() {
  using engine::Ayanamsa;
  static const std::vector<std::pair<std::string, Ayanamsa>> names = {
      {"fagan-bradley", Ayanamsa::kFaganBradley},
      {"lahiri", Ayanamsa::kLahiri},
      {"deluce", Ayanamsa::kDeLuce},
      {"raman", Ayanamsa::kRaman},
      {"krishnamurti", Ayanamsa::kKrishnamurti},
      {"djwhal-khul", Ayanamsa::kDjwhalKhul},
      {"yukteshwar", Ayanamsa::kYukteshwar},
      {"jn-bhasin", Ayanamsa::kJnBhasin},
      {"sassanian", Ayanamsa::kSassanian},
      {"galactic-center", Ayanamsa::kGalacticCenter},
  };
  return names;
}

std::optional<engine::Ayanamsa> AyanamsaNamed(const std::string& name) {
  for (const auto& [text, ayanamsa] : AyanamsaNames())
    if (text == name) return ayanamsa;
  return std::nullopt;
}

std::string AyanamsaNameList() {
  std::string list;
  for (const auto& entry : AyanamsaNames()) list += (list.empty() ? "" : " ") + entry.first;
  return list;
}

std::string AyanamsaName(engine::Ayanamsa ayanamsa) {
  for (const auto& [text, a] : AyanamsaNames())
    if (a == ayanamsa) return text;
  return "";
}

std::string ChosenHouseSystemName(const ChartData& chart, const shell::Settings& settings,
                                  const ChartChoices& choices) {
  // The fallback is tested before the choice: when koch was chosen but replaced, the name has to
  // be that of the cusps the chart really holds.
  if (chart.PolarFallbackFrom != 0) return HouseSystemTitle(HouseMethod::kPorphyry);
  if (choices.houses) return HouseSystemTitle(*choices.houses);
  return settings.houseSystemName;
}

void RecomputeCusps(ChartData& chart, const shell::Settings& settings,
                    const ChartChoices& choices) {
  // The conversions go into a copy, so the chart's own birth data stay as they were loaded.
  BirthData birth = chart.birth;
  ConvertBirthData(birth, false);
  // ConvertBirthData leaves out the 12 hours of a PM time; without them the time scales would be
  // those of half a day earlier.
  if (birth.AmPm == "PM") birth.UniversalHours += 12;
  const auto time = engine::ComputeTimeScales(birth.Year, birth.Month, birth.Day,
                                              birth.UniversalHours, birth.Longitude);
  // The settings only say whether the zodiac is sidereal; the adjustment itself is the chart's own
  // DeltaDegMin.
  const double offset = settings.zodiacName == "SIDEREAL"
                            ? engine::SiderealOffsetOf(time.centuries, chart.DeltaDegMin)
                            : 0.0;
  const auto cusps =
      HousesOf(chart, time.ramc, time.obliquity, birth.Latitude, offset, settings, choices).cusps;
  // The computed list counts from 0 and the houses from 1. All twelve cusps are at hand before the
  // first one is stored.
  for (int k = 1; k <= 12; ++k) SetCusp(chart, k, cusps[static_cast<std::size_t>(k - 1)]);
}

const std::set<std::string>& ChartChoiceOptions() {
  static const std::set<std::string> options = {"--houses", "--polar-fallback", "--ayanamsa"};
  return options;
}

// An absent option leaves its member at the default: no house system, no ayanamsa, no polar
// fallback.
ChartChoices ChartChoicesFromArguments(const shell::ParsedArguments& parsed) {
  ChartChoices choices;
  if (auto it = parsed.values.find("--houses"); it != parsed.values.end()) {
    // An unknown name leaves the optional empty, which the next test turns into the usage error.
    choices.houses = HouseMethodNamed(it->second);
    if (!choices.houses)
      throw shell::UsageError{"bad value for --houses: '" + it->second + "' (expected one of " +
                              HouseSystemNameList() + ")"};
  }
  if (auto it = parsed.values.find("--polar-fallback"); it != parsed.values.end()) {
    // Only a flag is kept of this option, as porphyry is the one value it accepts.
    if (it->second != "porphyry")
      throw shell::UsageError{"bad value for --polar-fallback: '" + it->second +
                              "' (expected porphyry)"};
    choices.polarFallback = true;
  }
  if (auto it = parsed.values.find("--ayanamsa"); it != parsed.values.end()) {
    choices.ayanamsa = AyanamsaNamed(it->second);
    if (!choices.ayanamsa)
      throw shell::UsageError{"bad value for --ayanamsa: '" + it->second + "' (expected one of " +
                              AyanamsaNameList() + ")"};
  }
  return choices;
}

std::string PolarFallbackNote(const ChartData& chart) {
  if (chart.PolarFallbackFrom == 0) return "";
  // 2 stands for Koch and any other non-zero number for Placidus. The latitude in the note is the
  // typed DD.MM number, not decimal degrees.
  const std::string from = chart.PolarFallbackFrom == 2 ? "KOCH" : "PLACIDUS";
  return from + " cusps do not exist at latitude " +
         shell::FormatUsing("+##.##", chart.birth.LatitudeEntered) +
         " (beyond the polar circle); the chart has PORPHYRY cusps instead";
}

}  // namespace celestra::chart
