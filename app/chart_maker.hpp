#pragma once
// The chart of the `chart` command from its birth options, shared by a single run and by each
// row of a batch: the same resolution of place and zone, the same conversion as the dialogue's,
// the same calculation and the same output.
#include <set>
#include <string>

#include "app/birth_arguments.hpp"
#include "app/birth_resolution.hpp"
#include "chart/chart_choices.hpp"
#include "chart/chart_data.hpp"
#include "chart/chart_json.hpp"
#include "shell/custom_parameters.hpp"

namespace celestra::app {

// The options of `chart` that give the birth data, and those that choose the output.
const std::set<std::string>& ChartBirthOptions();
const std::set<std::string>& ChartOutputOptions();  // options with a value
const std::set<std::string>& ChartOutputFlags();

// What is the same for every chart of a run: the report, the form, the parameters and the
// choices of house system beside them.
struct ChartOutput {
  std::string report = "table";
  bool json = false;
  bool quiet = false;
  bool strict = false;  // --strict: a place name shared by several places is refused
  bool strictNames = false;
  shell::Settings settings;
  chart::ChartChoices choices;
};

// Reads --report, --json, --quiet, --strict, --strict-names, --custom (or CUSTOM.ZOD) and the
// options of ChartChoiceOptions; throws UsageError for a bad value.
ChartOutput ChartOutputFrom(const ParsedArguments& parsed);

struct MadeChart {
  chart::ChartData chart;
  shell::Settings settings;  // the run's, with the house system the chart was made in
  ResolvedBirth resolved;
  ParsedArguments typed;  // the birth options in their typed forms
  std::string nameNote;   // the line for standard error when the name is written otherwise
};

// Resolves and converts the birth options of `birth`; throws UsageError for bad birth data and
// DataError when the gazetteer or the time zones cannot be read.
void PrepareChart(const ParsedArguments& birth, const ChartOutput& output, MadeChart& made);
// Calculates the prepared chart; throws Failure when the calculation fails. PolarFallbackNote
// then says whether Porphyry cusps replaced the chosen system's.
void CalculateChart(const ChartOutput& output, MadeChart& made);

// The chart as JSON (the chart object with the report's values, and the resolved birth data
// where a place or zone was resolved): an indented document, or one line; and as the report's
// text for standard output.
std::string MadeChartJson(const MadeChart& made, const ChartOutput& output, bool oneLine);
std::string MadeChartText(const MadeChart& made, const ChartOutput& output);

}  // namespace celestra::app
