/*
 * Turns the command-line options for house system, polar fallback and zodiac into the choices the
 * chart calculation takes, and words the note for a chart whose cusps fell back to Porphyry. An
 * option left out leaves its choice as it was, and a bad value throws UsageError.
 */
#include "app/chart_choice_arguments.hpp"

#include "app/command_line.hpp"
#include "shell/format.hpp"

namespace celestra::app {

const std::set<std::string>& ChartChoiceOptions() {
  static const std::set<std::string> options = {"--houses", "--polar-fallback", "--ayanamsa"};
  return options;
}

chart::ChartChoices ChartChoicesFromArguments(const ParsedArguments& parsed) {
  chart::ChartChoices choices;
  if (auto it = parsed.values.find("--houses"); it != parsed.values.end()) {
    choices.houses = chart::HouseMethodNamed(it->second);
    if (!choices.houses)
      throw UsageError{"bad value for --houses: '" + it->second + "' (expected one of " +
                       chart::HouseSystemNameList() + ")"};
  }
  // The value is compared exactly, so PORPHYRY in capitals is refused.
  if (auto it = parsed.values.find("--polar-fallback"); it != parsed.values.end()) {
    if (it->second != "porphyry")
      throw UsageError{"bad value for --polar-fallback: '" + it->second + "' (expected porphyry)"};
    choices.polarFallback = true;
  }
  if (auto it = parsed.values.find("--ayanamsa"); it != parsed.values.end()) {
    choices.ayanamsa = chart::AyanamsaNamed(it->second);
    if (!choices.ayanamsa)
      throw UsageError{"bad value for --ayanamsa: '" + it->second + "' (expected one of " +
                       chart::AyanamsaNameList() + ")"};
  }
  return choices;
}

// A PolarFallbackFrom of 0 gives an empty note, which callers test for before printing; 2 names
// KOCH and other values name PLACIDUS.
std::string PolarFallbackNote(const chart::ChartData& chart) {
  if (chart.PolarFallbackFrom == 0) return "";
  const std::string from = chart.PolarFallbackFrom == 2 ? "KOCH" : "PLACIDUS";
  return from + " cusps do not exist at latitude " +
         shell::FormatUsing("+##.##", chart.birth.LatitudeEntered) +
         " (beyond the polar circle); the chart has PORPHYRY cusps instead";
}

}  // namespace celestra::app
