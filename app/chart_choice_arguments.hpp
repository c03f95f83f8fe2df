#pragma once
// The options that choose a chart's house system and zodiac beside the custom parameters:
// --houses NAME, --polar-fallback porphyry, --ayanamsa NAME (chart/chart_choices.hpp, where db
// show takes them too).
#include <set>
#include <string>

#include "app/birth_arguments.hpp"
#include "chart/chart_choices.hpp"

namespace celestra::app {

using chart::ChartChoiceOptions;
using chart::ChartChoicesFromArguments;
using chart::PolarFallbackNote;

}  // namespace celestra::app
