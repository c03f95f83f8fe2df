#pragma once
// What a batch command may choose for one chart beside the custom parameters: the house system
// by name, Porphyry cusps where Placidus or Koch cannot exist, and a named ayanamsa.
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "chart/chart_data.hpp"
#include "engine/ayanamsa.hpp"
#include "engine/house_methods.hpp"
#include "shell/argument_parser.hpp"
#include "shell/custom_parameters.hpp"

namespace celestra::chart {

// The zodiac a saved chart was made in, which the charts derived from it keep.
struct SavedZodiac {
  bool sidereal = false;
  float deltaDegMin = 0;  // the sidereal adjustment, signed DD.MM form
};

struct ChartChoices {
  std::optional<engine::HouseMethod> houses;  // none: the custom parameters' system
  bool polarFallback = false;                 // Porphyry where Placidus or Koch fail
  std::optional<engine::Ayanamsa> ayanamsa;   // none: the custom parameters' zodiac
  std::optional<SavedZodiac> savedZodiac;     // instead of the custom zodiac, after an ayanamsa
  // False: the positions' and cusps' texts are left empty, for callers that keep only the
  // numbers (the import, which formats nothing it does not store).
  bool texts = true;
};

// The house systems by their command-line names ("placidus", "whole-sign", ...), in the order
// the usage lists them.
const std::vector<std::pair<std::string, engine::HouseMethod>>& HouseSystemNames();
std::optional<engine::HouseMethod> HouseMethodNamed(const std::string& name);
// "placidus koch ... apc", for usage texts and messages.
std::string HouseSystemNameList();
// The name as the chart prints it: the command-line name in upper case with blanks for hyphens
// ("WHOLE SIGN", "EQUAL EAST").
std::string HouseSystemTitle(engine::HouseMethod method);

// The options that make the choices, --houses NAME, --polar-fallback porphyry and --ayanamsa
// NAME, for the option lists of the commands that make charts.
const std::set<std::string>& ChartChoiceOptions();
// The choices the options give; throws shell::UsageError naming the option for a bad value.
ChartChoices ChartChoicesFromArguments(const shell::ParsedArguments& parsed);
// What standard error says when the polar fallback replaced a system's cusps, after
// "celestra COMMAND: "; empty when it did not.
std::string PolarFallbackNote(const ChartData& chart);

// The ayanamsas by their command-line names ("fagan-bradley", "lahiri", ...).
const std::vector<std::pair<std::string, engine::Ayanamsa>>& AyanamsaNames();
std::optional<engine::Ayanamsa> AyanamsaNamed(const std::string& name);
std::string AyanamsaNameList();
std::string AyanamsaName(engine::Ayanamsa ayanamsa);

// The house system's name for the table's title and the JSON's houseSystem: the custom
// parameters' name, unless the choices or the polar fallback chose another.
std::string ChosenHouseSystemName(const ChartData& chart, const shell::Settings& settings,
                                  const ChartChoices& choices);

// Recomputes the cusps of a chart loaded from a record with the chosen house system, from the
// record's birth data and zodiac; the points are left as the record holds them. Throws
// Failure{5, step} as ComputeChart does (the polar fallback applies here too).
void RecomputeCusps(ChartData& chart, const shell::Settings& settings, const ChartChoices& choices);

}  // namespace celestra::chart
