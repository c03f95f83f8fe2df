/*
 * Turns parsed command-line options into birth data and settings. The date, the AM/PM answer and
 * the four numbers are stored first and then converted in one step, so all of them must be in
 * place before ConvertBirthData runs. A missing or unreadable option ends in a UsageError that
 * names it, and the birth may by then be partly filled.
 */
#include "app/birth_arguments.hpp"

#include "app/birth_ranges.hpp"
#include "app/command_line.hpp"
#include "chart/birth_data.hpp"
#include "platform/program_text.hpp"
#include "shell/format.hpp"
#include "shell/main_loop.hpp"

namespace celestra::app {

float NumberArgument(const ParsedArguments& parsed, const std::string& name) {
  auto it = parsed.values.find(name);
  if (it == parsed.values.end()) throw UsageError{"missing " + name};
  double value = 0;
  if (!shell::ParseNumber(it->second, value))
    throw UsageError{"bad value for " + name + ": '" + it->second + "' (expected a number)"};
  return static_cast<float>(value);
}

std::string BirthFromArguments(const ParsedArguments& parsed, chart::BirthData& birth) {
  auto date = parsed.values.find("--date");
  if (date == parsed.values.end()) throw UsageError{"missing --date"};
  // Ranges are refused before anything is stored. This check passes over absent options, so the
  // lines below still report those.
  CheckTypedBirth(parsed);
  float month = 0, day = 0, year = 0;
  if (!chart::ParseDateText(date->second, month, day, year))
    throw UsageError{"bad value for --date: '" + date->second + "' (expected MM.DD.YYYY)"};
  chart::StoreDate(birth, date->second, month, day, year, 0);
  auto ampm = parsed.values.find("--ampm");
  if (ampm == parsed.values.end()) throw UsageError{"missing --ampm"};
  birth.AmPm = chart::NormalizeAmPm(ampm->second);
  birth.TimeEntered = NumberArgument(parsed, "--time");
  birth.ZoneEntered = NumberArgument(parsed, "--zone");
  birth.LongitudeEntered = NumberArgument(parsed, "--long");
  birth.LatitudeEntered = NumberArgument(parsed, "--lat");
  chart::ConvertBirthData(birth, false);
  std::string note;
  auto name = parsed.values.find("--name");
  if (name != parsed.values.end()) {
    const platform::ProgramText full = platform::ToProgramText(
        name->second, "'" + name->second + "'", parsed.Flag("--strict-names"));
    if (!full.problem.empty()) throw UsageError{"bad value for --name: " + full.problem};
    if (full.WrittenOtherwise())
      note = platform::WrittenOtherwiseNote("--name", name->second, full);
    // The name is split after its conversion, at the first space: "ANNA MARIA LEE" gives ANNA and
    // MARIA LEE, and a name without a space goes whole into FirstName.
    std::size_t space = full.text.find(' ');
    birth.FirstName = full.text.substr(0, space);
    birth.LastName = space == std::string::npos ? "" : full.text.substr(space + 1);
  }
  return note;
}

shell::Settings SettingsFromArguments(const ParsedArguments& parsed) {
  auto custom = parsed.values.find("--custom");
  const bool given = custom != parsed.values.end();
  try {
    // A null pointer stands for no --custom, in which case a bad value is blamed on CUSTOM.ZOD.
    return shell::BatchSettings(given ? &custom->second : nullptr);
  } catch (const shell::CustomValueError& error) {
    throw UsageError{std::string(given ? "bad value for --custom: " : "bad value in CUSTOM.ZOD: ") +
                     shell::CustomValueMessage(error)};
  }
}

}  // namespace celestra::app
