/*
 * Runs the transits list from the choice of a saved chart to the finished output. RunTransitsList
 * has the chart read while the database is held, asks for the aspects, the start date and place
 * and the target, and passes the answers to SearchAndList, which searches, sorts and writes. The
 * start date and place go into the same chart.birth that the loaded chart uses, so the period is
 * taken from there after the dialogue, while the natal longitudes come from the chart's positions
 * and cusps. Giving up at the chart choice, the date or the target closes the files and ends the
 * run without a search.
 */
#include "listings/transits_list.hpp"

#include <unistd.h>

#include <cstdint>
#include <optional>

#include "base/failure.hpp"
#include "chart/birth_data.hpp"
#include "database/chart_file.hpp"
#include "database/database_lock.hpp"
#include "database/review.hpp"
#include "database/selection.hpp"
#include "engine/speed_probe.hpp"
#include "engine/time_scales.hpp"
#include "engine/transit_order.hpp"
#include "listings/transits_output.hpp"
#include "shell/output.hpp"
#include "shell/steps.hpp"
#include "shell/tables.hpp"

namespace celestra::listings {

// Both arrays are filled from index 1, so that chart points and house numbers index them directly
// and element 0 stays 0.
NatalPoints NatalPointsOf(const chart::ChartData& chart, const shell::Settings& settings) {
  NatalPoints natal;
  for (int i = 1; i <= 15; ++i) natal.position[static_cast<std::size_t>(i)] = chart.Position[i];
  for (int c = 1; c <= 12; ++c) natal.cusp[static_cast<std::size_t>(c)] = chart.Cusp[c];
  // A chart saved without its nodes has none to offer, whatever the setting says now.
  natal.count = settings.nodesSwitch == 1 && chart.NodesPresent == 1 ? 14 : 12;
  return natal;
}

// Call this after LoadSavedChart, which settles the zodiac name in the settings. Any name but
// SIDEREAL gives a zero adjustment.
TransitZodiac ZodiacOf(const chart::ChartData& chart, const shell::Settings& settings) {
  TransitZodiac zodiac;
  zodiac.sidereal = settings.zodiacName == "SIDEREAL";
  zodiac.deltaDegMin = zodiac.sidereal ? chart.DeltaDegMin : 0.0f;
  return zodiac;
}

// The month count becomes whole days: 6 months are 182.625 days, cut to 182.
TransitPeriod PeriodOf(const chart::BirthData& start, int months) {
  TransitPeriod period;
  period.startJulianDay = engine::JulianDayOfDate(start.Year, start.Month, start.Day);
  period.longitude = start.Longitude;
  period.days = DaysOf(months);
  return period;
}

namespace {

const char* const kTitle = "SELECT SAVED CHART FOR WHICH TO RUN TRANSITS";

// Free memory in bytes as the system reports it.
std::uint64_t FreeMemory() {
  const long pages = sysconf(_SC_AVPHYS_PAGES);
  const long size = sysconf(_SC_PAGESIZE);
  // sysconf answers -1 when it cannot tell, and the figure is then 0.
  if (pages <= 0 || size <= 0) return 0;
  // Each factor is widened before the multiplication, which could overflow where long has 32 bits.
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(size);
}

// Runs after each recorded hit, while the planet names are being printed along a line, so the
// cursor has to return to where it stood.
void ShowFreeMemory(shell::Console& console) {
  auto& screen = console.screen();
  const int row = screen.Row(), col = screen.Col();
  console.PrintAt(25, 72, FreeMemoryFigure(FreeMemory()));
  console.Locate(row, col);
}

// The chart to list: chosen by the names list or by name, as often as the user gives a number
// that names no saved chart. Nothing when the user gives up.
std::optional<database::ChartRecord> ChooseChart(chart::ChartSession& session,
                                                 database::ChartFile& chartFile) {
  auto& console = session.console();
  auto& files = console.pc().files();
  for (bool first = true;; first = false) {
    // Each round takes a file number anew, as the index is closed again at the end of the
    // selection.
    const int index = files.FreeNumber();
    database::OpenIndexForSelection(files, index, steps::kSelectIndexOpen);
    if (!first) console.screen().Clear();
    console.PrintAt(1, 15, kTitle);
    // Keys typed ahead must not answer the question.
    console.FlushKeys();
    console.Locate(3, 2);
    console.ShowCursor(true);
    console.Print("Review names on file?  Y/N  ");
    const int browse = console.AskYesNo();
    console.NewLine();
    const database::Selection selection =
        browse == 1
            ? database::BrowseIndex(console, files, index, database::SelectionMode::kTransits,
                                    session.chart.ChartSlot)
            : database::SelectByName(session, index, true, steps::kSelectIndexRead);
    // Closed before the result is looked at, so giving up and trying again both leave the index
    // closed.
    files.Close(index, steps::kSelectIndexRead);
    if (!selection.chosen) return std::nullopt;
    // An empty result means the number names no saved chart: the message is shown and the next
    // round starts on a cleared screen.
    if (auto saved = chartFile.ReadSavedChart(selection.record, steps::kChartFileRead))
      return saved;
    database::ShowBadRecordNumber(console);
  }
}

enum class Target { kFile, kPrinter, kScreen, kLeave };

// Asks until the answer is F, P, S or X, in either case. A longer answer gets a message, while an
// empty one or another letter just brings the question back. fileName is set only for F.
Target AskTarget(shell::Console& console, std::string& fileName) {
  for (;;) {
    console.PrintAt(11, 1, std::string(79, ' '));
    console.Locate(11, 1);
    console.ShowCursor(true);
    const std::string answer = shell::UpperCase(
        console.PromptLine("Write results to File (F), Printer (P), or Screen (S) "));
    if (answer.size() > 1) {
      console.PrintAt(20, 55, "Select just one option...");
      continue;
    }
    if (answer == "X") return Target::kLeave;
    if (answer == "S") return Target::kScreen;
    if (answer == "P") return Target::kPrinter;
    if (answer != "F") continue;
    // An empty name repeats the question, so a file target always comes with a name.
    do {
      console.PrintAt(13, 1, std::string(79, ' '));
      fileName = shell::AskReportFileName(console, 13, "Name of file (e.g., B:JOHN1287.TRN) ");
    } while (fileName.empty());
    return Target::kFile;
  }
}

// The list as the screen and the printer take it, line by line without line ends; the file gets
// its text from TransitsListText instead.
struct ListText {
  std::string header;
  std::vector<std::string> lines;
};

void ListOnScreen(shell::Console& console, const ListText& list) {
  console.screen().Clear();
  console.PrintLine(list.header);
  console.NewLine();
  for (std::size_t i = 0; i < list.lines.size(); ++i) {
    const std::size_t number = i + 1;
    if (number % 21 == 0) {
      console.FlushKeys();
      console.Locate(console.screen().Row(), 45);
      console.Print("For more, press Return...");
      console.WaitKey();
      console.NewLine();
      console.NewLine();
    }
    console.PrintLine(list.lines[i]);
  }
}

// A failure starts the whole list again from the header, since the loop reopens the printer and
// keeps no record of the lines already printed.
void ListOnPrinter(chart::ChartSession& session, const ListText& list) {
  auto& console = session.console();
  auto& files = console.pc().files();
  for (;;) {
    try {
      shell::PrinterReadyWait(console, steps::kTransitsPrint);
      const int printer = files.FreeNumber();
      files.Open(printer, shell::kPrinterTarget, platform::FileMode::kOutput,
                 steps::kTransitsPrint);
      files.Write(printer, list.header + "\r\n\r\n", steps::kTransitsPrint);
      for (std::size_t i = 0; i < list.lines.size(); ++i) {
        if ((i + 1) % 50 == 0)
          shell::PaperChangePause(console, session.settings(), steps::kTransitsPrint);
        files.Write(printer, list.lines[i] + "\r\n", steps::kTransitsPrint);
      }
      files.Close(printer, steps::kTransitsPrint);
      return;
    } catch (const Failure& failure) {
      // Frees the printer's file number before another attempt opens it.
      files.CloseAll();
      session.program.handler.HandleOrAbandon(failure);  // returns when the print is retried
    }
  }
}

// There is no retry here as there is for the printer: a failure leaves through the callers, and
// TransitModeScope still resets the mode on the way.
void ListInFile(shell::Console& console, const std::string& name, const std::string& text) {
  auto& files = console.pc().files();
  const int file = files.FreeNumber();
  files.Open(file, name, platform::FileMode::kOutput, steps::kTransitsOutput);
  files.Write(file, text, steps::kTransitsOutput);
  files.Close(file, steps::kTransitsOutput);
}

// Leaves the chart in memory out of the transit mode however the list ends.
struct TransitModeScope {
  // The destructor sets 0 rather than the former value, so these scopes must not be nested. The
  // chart is held by reference and has to outlive the scope.
  explicit TransitModeScope(chart::ChartData& c) : chart(c) { chart.TransitStartMode = 1; }
  ~TransitModeScope() { chart.TransitStartMode = 0; }
  chart::ChartData& chart;
};

// The saved chart the user picks, read while the database is held and loaded into the
// session; false when none is picked.
bool LoadChosenChart(chart::ChartSession& session) {
  auto& files = session.console().pc().files();
  // Optional, so that the hold can be released before the function ends.
  std::optional<database::ReadHold> hold;
  hold.emplace(files, session.program.handler.flags(), steps::kIndexRecovery);
  database::ChartFile chartFile(files, files.FreeNumber());
  chartFile.OpenExisting(steps::kChartFileOpen);
  std::optional<database::ChartRecord> saved;
  try {
    saved = ChooseChart(session, chartFile);
  } catch (const database::IndexMissing&) {
    // After the message saved is still empty, so a missing index ends like a choice given up.
    database::ShowPointerFileNotFound(session.console());
  }
  if (!saved) {
    files.CloseAll();  // while the database is still held
    return false;
  }
  chartFile.Close(steps::kChartFileRead);
  // The record is already copied into memory, so the database is let go before the chart is loaded
  // from it.
  hold.reset();
  database::LoadSavedChart(session, *saved);
  return true;
}

// What the dialogue asked for the list.
struct ListChoices {
  int months;
  int startPlanet;
  bool majorOnly;
  Target target;
  // Refers to the caller's string, which must live until the list is written; it is empty unless
  // the target is a file.
  const std::string& fileName;
};

// The search with its progress on the screen, then the list to its target.
void SearchAndList(chart::ChartSession& session, const ListChoices& choices) {
  auto& console = session.console();
  auto& settings = session.settings();
  auto& chart = session.chart;
  const int months = choices.months;
  const Target target = choices.target;
  const std::string& fileName = choices.fileName;
  console.NewLine();
  console.NewLine();
  console.PrintLine("Calculating...");
  console.NewLine();
  // By now chart.birth holds the typed start date and place.
  const TransitPeriod period = PeriodOf(chart.birth, months);
  // Not const, because the search may cut this list down when its hit table cannot grow.
  std::vector<SensitivePoint> points = SortedSensitivePoints(
      NatalPointsOf(chart, settings), choices.majorOnly ? kMajorAspectCount : kAllAspectCount);
  EngineEphemeris ephemeris(ZodiacOf(chart, settings));
  TransitSearchHooks hooks;
  // The search counts planets in transit order, while the name table goes by chart point, hence
  // the conversion.
  hooks.planetStarted = [&](int planet) {
    console.Print(
        shell::Tables()
            .PointNames[static_cast<std::size_t>(engine::TransitOrderToChartPoint(planet))] +
        "   ");
  };
  hooks.hitRecorded = [&] { ShowFreeMemory(console); };
  hooks.prematureTermination = [&] {
    console.NewLine();
    console.PrintLine("Premature termination");
  };
  // After a premature end the result still holds the hits found so far, and these are listed as
  // usual.
  auto result = SearchTransits(ephemeris, points, period, choices.startPlanet, hooks);

  // The list.
  SortHits(result.hits);
  // Without hits nothing is written: no file is opened and the printer is not touched.
  if (!result.hits.empty()) {
    ListText list;
    list.header = TransitsHeader(months, chart.birth.DateTextCopy, chart.birth.FirstName,
                                 chart.birth.LastName);
    for (const auto& hit : result.hits) list.lines.push_back(HitLine(hit));
    switch (target) {
      case Target::kScreen:
        ListOnScreen(console, list);
        break;
      case Target::kPrinter:
        ListOnPrinter(session, list);
        break;
      // This is the file target; kLeave has already returned in RunTransitsList.
      default:
        ListInFile(console, fileName,
                   TransitsListText(months, chart.birth.DateTextCopy, chart.birth.FirstName,
                                    chart.birth.LastName, result.hits));
        break;
    }
  }
}

}  // namespace

void RunTransitsList(chart::ChartSession& session) {
  auto& console = session.console();
  auto& pc = console.pc();
  auto& files = pc.files();
  auto& settings = session.settings();
  auto& chart = session.chart;
  console.ScreenReset();
  shell::DeriveSettings(settings);
  // Set before the first dialogue, so each return below, and an exception too, resets the mode.
  TransitModeScope transitMode(chart);
  chart.ChartSlot = 0;

  // 1. The chart, chosen while the database is held.
  if (!LoadChosenChart(session)) {
    files.CloseAll();
    return;
  }

  // 2.-6. Start planet, months, aspects, the estimate and the status row.
  const int startPlanet = StartPlanetFrom(settings.params.transitsPlanet());
  const int months = MonthsFrom(settings.params.transitsMonths());
  const bool nodes = settings.nodesSwitch == 1;
  console.screen().Clear();
  console.PrintAt(1, 20, "Enter Starting Date for Transits List");
  console.Locate(3, 1);
  console.ShowCursor(true);
  console.Print("Limit transits list to major aspects only? (Y/N) ");
  const bool majorOnly = console.AskYesNo() == 1;
  // The measured speed serves only the time estimate in the status row; the search does not depend
  // on it.
  const float speed = engine::SpeedProbe([&] { return pc.clock().SecondsSinceMidnight(); });
  const int minutes = EstimatedMinutes(speed, months, nodes, majorOnly, startPlanet);
  console.PrintAt(25, 1, StatusPlanetText(startPlanet, months));
  console.PrintAt(25, 37, StatusTimeText(minutes));
  console.PrintAt(25, 60, "Free memory:");
  console.PrintAt(25, 72, FreeMemoryFigure(FreeMemory()));

  // 7. Start date and place, and where the list goes.
  console.Locate(5, 1);
  chart::BirthDataEntry(console, chart.birth, chart.ChartSlot, 1);
  // An X as the date leaves the dialogue, so this test must come before the date is used for a
  // period.
  if (chart.birth.DateText == "X") {
    files.CloseAll();
    return;
  }
  std::string fileName;
  const Target target = AskTarget(console, fileName);
  if (target == Target::kLeave) {
    files.CloseAll();
    return;
  }

  // 8. The search, and the list.
  SearchAndList(session, {months, startPlanet, majorOnly, target, fileName});
  // Keys pressed during the search would otherwise dismiss the closing message at once.
  console.FlushKeys();
  if (console.screen().Col() != 1) console.NewLine();  // after the progress names
  console.NewLine();
  console.Print(std::string("Finished.  ") + shell::kPressAnyKey + shell::kContinueSuffix);
  console.WaitKey();
  files.CloseAll();
}

}  // namespace celestra::listings
