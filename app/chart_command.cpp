/*
 * Runs one chart command from its arguments to its report, handing the whole run to the batch code
 * when --batch is given. Options are parsed, the birth data resolved and the other options checked
 * before the chart is calculated, so a usage error found here saves nothing. After the calculation
 * come the database record, the wheel, the grid and last the report on standard output; a save or
 * picture that fails ends the run with its status. Notes and errors go to standard error, which
 * leaves standard output to the report.
 */
#include "app/chart_command.hpp"

#include <memory>

#include "app/birth_arguments.hpp"
#include "app/birth_resolution.hpp"
#include "app/chart_batch.hpp"
#include "app/chart_choice_arguments.hpp"
#include "app/chart_maker.hpp"
#include "app/command_line.hpp"
#include "app/command_save.hpp"
#include "app/exit_status.hpp"
#include "app/picture_options.hpp"
#include "base/failure.hpp"
#include "platform/program_text.hpp"
#include "platform/standard_streams.hpp"
#include "shell/failure_handler.hpp"
#include "shell/format.hpp"
#include "shell/output.hpp"

namespace celestra::app {
namespace {

constexpr const char* kCommand = "celestra chart";

// --sex M|F and --remarks TEXT (at most 20 characters, as the save dialogue takes them) go with
// --save. Returns the line for standard error when the remarks are written otherwise.
std::string CheckSaveOptions(const ParsedArguments& parsed) {
  for (const char* option : {"--sex", "--remarks"})
    if (parsed.Has(option) && !parsed.Flag("--save"))
      throw UsageError{std::string(option) + " goes with --save"};
  // Either case is accepted: m is compared as M, while the message quotes the value as typed.
  if (parsed.Has("--sex")) {
    const std::string sex = shell::UpperCase(parsed.values.at("--sex"));
    if (sex != "M" && sex != "F")
      throw UsageError{"bad value for --sex: '" + parsed.values.at("--sex") +
                       "' (expected M or F)"};
  }
  if (!parsed.Has("--remarks")) return "";
  const std::string& given = parsed.values.at("--remarks");
  const platform::ProgramText remarks =
      platform::ToProgramText(given, "'" + given + "'", parsed.Flag("--strict-names"));
  if (!remarks.problem.empty()) throw UsageError{"bad value for --remarks: " + remarks.problem};
  // The limit applies to the converted text, not to the bytes typed; exactly 20 passes.
  if (remarks.text.size() > 20)
    throw UsageError{"bad value for --remarks: longer than 20 characters"};
  return remarks.WrittenOtherwise() ? platform::WrittenOtherwiseNote("--remarks", given, remarks)
                                    : "";
}

// The birth data as typed (after the place and zone were resolved into their typed forms), as
// an import row holds them.
database::ImportRow TypedRow(const ParsedArguments& parsed) {
  database::ImportRow row;
  // An option that was not given leaves its field out of the row rather than empty.
  auto copy = [&](const char* option, const char* field) {
    auto it = parsed.values.find(option);
    if (it != parsed.values.end()) row.values[field] = it->second;
  };
  copy("--date", "date");
  copy("--time", "time");
  copy("--ampm", "ampm");
  copy("--zone", "zone");
  copy("--long", "longitude");
  copy("--lat", "latitude");
  copy("--sex", "sex");
  copy("--remarks", "remarks");
  if (parsed.Has("--name")) {
    const std::string& full = parsed.values.at("--name");
    // The name is split at its first space: Anna Maria Berg gives first name Anna and last name
    // Maria Berg. Without a space find returns npos, so substr takes the whole text as the first
    // name and the last name is empty.
    const std::size_t space = full.find(' ');
    row.values["firstName"] = full.substr(0, space);
    row.values["lastName"] = space == std::string::npos ? "" : full.substr(space + 1);
  }
  return row;
}

}  // namespace

int RunChartCommand(const std::vector<std::string>& args, const std::string&) {
  ChartOutput output;
  auto made = std::make_unique<MadeChart>();
  ParsedArguments parsed;
  PictureRequest wheel;
  PictureRequest grid;
  bool save = false;
  try {
    std::set<std::string> valued = ChartBirthOptions();
    valued.insert(ChartOutputOptions().begin(), ChartOutputOptions().end());
    valued.insert({"--sex", "--remarks", "--batch"});
    for (const auto& name : PictureOptionNames(true)) valued.insert(name);
    std::set<std::string> flags = ChartOutputFlags();
    flags.insert("--save");
    parsed = ParseArguments(args, valued, flags);
    if (!parsed.positional.empty())
      throw UsageError{"unexpected argument '" + parsed.positional[0] + "'"};
    // Leaves before PrepareChart, as the rows carry the birth data; RunChartBatch reads the output
    // options itself and reports its own usage errors.
    if (parsed.Has("--batch")) return RunChartBatch(parsed);
    // Here output still holds its defaults; --strict and --strict-names reach the resolution
    // through the flags of parsed, which PrepareChart copies into made->typed.
    PrepareChart(parsed, output, *made);
    if (made->resolved.Used() && !parsed.Flag("--quiet"))
      platform::StandardError() << kCommand << ": " << ResolutionNote(made->resolved, made->typed)
                                << "\n";
    if (!made->nameNote.empty())
      platform::StandardError() << kCommand << ": " << made->nameNote << "\n";
    output = ChartOutputFrom(parsed);
    wheel = PictureRequestFrom(parsed, "--wheel", true);
    grid = PictureRequestFrom(parsed, "--grid", false);
    save = parsed.Flag("--save");
    // A saved chart is made as the dialogue makes it, in CUSTOM.ZOD's house system and zodiac.
    for (const std::string& option : ChartChoiceOptions())
      if (save && parsed.Has(option)) throw UsageError{option + " does not go with --save"};
    const std::string remarksNote = CheckSaveOptions(parsed);
    if (!remarksNote.empty()) platform::StandardError() << kCommand << ": " << remarksNote << "\n";
  } catch (const UsageError& error) {
    return ReportUsageError("chart", error.message);
  } catch (const DataError& error) {
    platform::StandardError() << kCommand << ": " << error.message << "\n";
    return kExitMissingData;
  }
  try {
    CalculateChart(output, *made);
  } catch (const Failure& failure) {
    platform::StandardError() << shell::CalculationFailureMessage(failure) << "\n";
    return kExitCalculationFailure;
  }
  if (save) {
    std::int32_t record = 0;
    // made->typed holds the resolved forms, so a chart given by --place is saved with the
    // longitude, latitude and zone found for it. A failed save returns before any picture or
    // report is written.
    const int status = SaveCommandChart(kCommand, TypedRow(made->typed), output.settings, record);
    if (status != kExitOk) return status;
    platform::StandardError() << kCommand << ": saved as record " << record << "\n";
  }
  if (const std::string note = PolarFallbackNote(made->chart); !note.empty())
    platform::StandardError() << kCommand << ": " << note << "\n";
  if (wheel.Wanted()) {
    const ResolvedBirth& resolved = made->resolved;
    // Place text for the wheel: Oslo with country code NO gives "Oslo, NO"; without a code the
    // name stands alone, and without a resolved place the text is empty.
    const std::string place =
        resolved.place
            ? resolved.place->name +
                  (resolved.place->countryCode.empty() ? "" : ", " + resolved.place->countryCode)
            : "";
    // A nonzero status ends the run without the report, but a record saved above is not taken
    // back.
    if (const int status = WriteChartWheel(kCommand, wheel, made->chart, made->settings, place))
      return status;
  }
  if (grid.Wanted()) {
    if (const int status = WriteAspectGrid(kCommand, grid, made->chart, made->settings))
      return status;
  }
  shell::WriteStandardOutput(output.json ? MadeChartJson(*made, output, false)
                                         : MadeChartText(*made, output));
  return kExitOk;
}

}  // namespace celestra::app
