#pragma once
// Birth data given on the command line exactly as they are typed in the dialogue:
// --date MM.DD.YYYY --time HH.MM --ampm AM|PM --zone HH.MM --long DDD.MM --lat DD.MM
// [--name "FIRST LAST"], plus --custom P1,P2,... for the custom parameters.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "chart/chart_data.hpp"
#include "shell/argument_parser.hpp"
#include "shell/custom_parameters.hpp"

namespace celestra::app {

using shell::ParseArguments;
using shell::ParsedArguments;

// A number option as the dialogue reads it; throws UsageError naming the option.
float NumberArgument(const ParsedArguments& parsed, const std::string& name);

// Fills the birth data from the options and converts them as the dialogue does; --name is
// taken into the PC character set (--strict-names refusing letters it lacks). Returns the
// line for standard error when the name had to be written otherwise, else "".
std::string BirthFromArguments(const ParsedArguments& parsed, chart::BirthData& birth);

// The custom parameters from --custom, or from CUSTOM.ZOD in the working directory.
shell::Settings SettingsFromArguments(const ParsedArguments& parsed);

}  // namespace celestra::app
