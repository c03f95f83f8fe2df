#pragma once
// Birth data given on the command line exactly as they are typed in the dialogue:
// --date MM.DD.YYYY --time HH.MM --ampm AM|PM --zone HH.MM --long DDD.MM --lat DD.MM
// [--name "FIRST LAST"], plus --custom P1,P2,... for the custom parameters.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "chart/chart_data.hpp"
#include "shell/custom_parameters.hpp"

namespace celestra::app {

// Options of a batch command: each "--name value" pair, and flags without a value.
struct ParsedArguments {
  std::map<std::string, std::string> values;
  std::set<std::string> flags;
  std::vector<std::string> positional;
  bool Has(const std::string& name) const { return values.count(name) != 0; }
};

// Splits the arguments; throws UsageError for an option not in `valued` or `flags`, or a
// missing value.
ParsedArguments SplitArguments(const std::vector<std::string>& args,
                               const std::set<std::string>& valued,
                               const std::set<std::string>& flags);

// A number option as the dialogue reads it; throws UsageError naming the option.
float NumberArgument(const ParsedArguments& parsed, const std::string& name);

// Fills the birth data from the options and converts them as the dialogue does.
void BirthFromArguments(const ParsedArguments& parsed, chart::BirthData& birth);

// The custom parameters from --custom, or from CUSTOM.ZOD in the working directory.
shell::Settings SettingsFromArguments(const ParsedArguments& parsed);

}  // namespace celestra::app
