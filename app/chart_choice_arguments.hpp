#pragma once
// The options that choose a chart's house system and zodiac beside the custom parameters:
// --houses NAME, --polar-fallback porphyry, --ayanamsa NAME.
#include <set>
#include <string>

#include "app/birth_arguments.hpp"
#include "chart/chart_choices.hpp"

namespace celestra::app {

// The options above, for the option lists of the commands that make charts.
const std::set<std::string>& ChartChoiceOptions();

// The choices the options give; throws UsageError naming the option for a bad value.
chart::ChartChoices ChartChoicesFromArguments(const ParsedArguments& parsed);

// What standard error says when the polar fallback replaced a system's cusps, after
// "celestra COMMAND: "; empty when it did not.
std::string PolarFallbackNote(const chart::ChartData& chart);

}  // namespace celestra::app
