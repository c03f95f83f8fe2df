#include "app/transits_command.hpp"

#include <iostream>

#include "app/birth_arguments.hpp"
#include "app/birth_resolution.hpp"
#include "app/command_line.hpp"
#include "app/exit_status.hpp"
#include "chart/birth_data.hpp"
#include "database/chart_file.hpp"
#include "database/db_command.hpp"
#include "engine/failure.hpp"
#include "listings/transits_list.hpp"
#include "listings/transits_output.hpp"
#include "platform/cp437.hpp"
#include "platform/printer.hpp"
#include "platform/screen.hpp"
#include "shell/failure_handler.hpp"
#include "shell/format.hpp"
#include "shell/output.hpp"
#include "shell/steps.hpp"

namespace celestra::app {
namespace {

constexpr const char* kCommand = "celestra transits";

// A whole number option within [low, high]; throws UsageError naming the option.
int WholeArgument(const std::string& name, const std::string& text, int low, int high) {
  double value = 0;
  if (!shell::ParseNumber(text, value) || !shell::IsInt32(value) || value < low || value > high) {
    throw UsageError{"bad value for " + name + ": '" + text + "' (expected a whole number " +
                     std::to_string(low) + " to " + std::to_string(high) + ")"};
  }
  return static_cast<int>(value);
}

}  // namespace

int RunTransitsCommand(const std::vector<std::string>& args, const std::string&) {
  chart::ChartData chart;
  shell::Settings settings;
  int record = 0, months = 0, startPlanet = 0;
  bool majorOnly = false;
  chart::BirthData start;
  try {
    auto parsed = SplitArguments(
        args, {"--start", "--long", "--months", "--start-planet", "--custom", "--place", "--pick"},
        {"--major", "--quiet"});
    if (parsed.positional.size() != 1)
      throw UsageError{parsed.positional.empty()
                           ? "missing record number N"
                           : "unexpected argument '" + parsed.positional[1] + "'"};
    record = WholeArgument("record number", parsed.positional[0], 1, 2147483647);
    settings = SettingsFromArguments(parsed);
    shell::DeriveSettings(settings);
    months = parsed.Has("--months") ? WholeArgument("--months", parsed.values["--months"], 1, 12)
                                    : listings::MonthsFrom(settings.params[8]);
    startPlanet = parsed.Has("--start-planet")
                      ? WholeArgument("--start-planet", parsed.values["--start-planet"], 1, 10)
                      : listings::StartPlanetFrom(settings.params[7]);
    majorOnly = parsed.flags.count("--major") != 0;
    if (!parsed.Has("--start")) throw UsageError{"missing --start"};
    ResolvedBirth resolved = ResolveStartOptions(parsed);
    if (resolved.Used() && parsed.flags.count("--quiet") == 0)
      std::cerr << "celestra transits: " << ResolutionNote(resolved, parsed) << "\n";
    const std::string date = parsed.values["--start"];
    float month = 0, day = 0, year = 0;
    if (!chart::ParseDateText(date, month, day, year))
      throw UsageError{"bad value for --start: '" + date + "' (expected MM.DD.YYYY)"};
    chart::StoreDate(start, date, month, day, year, 0);
    start.LongitudeEntered = NumberArgument(parsed, "--long");
    chart::ConvertBirthData(start, true);
  } catch (const UsageError& error) {
    std::cerr << "celestra transits: " << error.message << "\n";
    return kExitBadArguments;
  } catch (const DataError& error) {
    std::cerr << "celestra transits: " << error.message << "\n";
    return kExitMissingData;
  }

  platform::Screen screen;
  platform::Printer printer;
  platform::Files files(screen, printer);
  std::optional<database::ChartRecord> saved;
  const int read = database::WithDatabaseHeld(kCommand, [&] {
    database::ChartFile chartFile(files, 1);
    try {
      chartFile.OpenExisting(steps::kChartFileOpen);
    } catch (const Failure& failure) {
      if (failure.code == platform::errors::kFileNotFound)
        std::cerr << kCommand << ": CHART.ZOD file not present.\n";
      else
        std::cerr << kCommand
                  << ": cannot open CHART.ZOD: " << database::FileErrorText(failure.code)
                  << " (error " << failure.code << ")\n";
      return kExitMissingData;
    }
    try {
      saved = chartFile.ReadSavedChart(record, steps::kChartFileRead);
    } catch (const Failure& failure) {
      std::cerr << kCommand << ": cannot read CHART.ZOD: " << database::FileErrorText(failure.code)
                << " (error " << failure.code << ")\n";
      return kExitMissingData;
    }
    files.CloseAll();
    if (!saved) {
      std::cerr << kCommand << ": record " << record << " is not a saved chart\n";
      return kExitMissingData;
    }
    return kExitOk;
  });
  if (read != 0) return read;
  chart.SavedChartMode = 1;
  chart.ChartSlot = 0;
  database::LoadChartFromRecord(*saved, chart, settings);

  try {
    listings::EngineEphemeris ephemeris(listings::ZodiacOf(chart, settings));
    auto points = listings::SortedSensitivePoints(
        listings::NatalPointsOf(chart, settings),
        majorOnly ? listings::kMajorAspectCount : listings::kAllAspectCount);
    auto result =
        listings::SearchTransits(ephemeris, points, listings::PeriodOf(start, months), startPlanet);
    listings::SortHits(result.hits);
    shell::WriteStandardOutput(shell::ReportTextForStdout(listings::TransitsListText(
        months, start.DateTextCopy, chart.birth.FirstName, chart.birth.LastName, result.hits)));
    if (result.premature) std::cerr << "Premature termination\n";
  } catch (const Failure& failure) {
    std::cerr << shell::CalculationFailureMessage(failure) << "\n";
    return kExitCalculationFailure;
  }
  return kExitOk;
}

}  // namespace celestra::app
