/*
 * Runs the loop that enters, computes and shows one chart after another until the user leaves at
 * the date prompt or picks something other than another chart in the options menu. CalculateCharts
 * resets the run's flags and slot counter, then CalculateOneChart refills the session's single
 * ChartData in place, so a new chart overwrites the previous one.
 */
#include "chart/calculate_charts.hpp"

#include "chart/birth_data.hpp"
#include "chart/compute_chart.hpp"
#include "chart/options_menu.hpp"
#include "chart/tabular_report.hpp"
#include "shell/steps.hpp"

namespace celestra::chart {

void DisplayChart(ChartSession& session, int format) {
  if (format == 1 && session.chartWheel) {
    session.chartWheel();
  } else {
    TabularReport(session);
  }
}

namespace {
// A save that was cut short leaves the old names index in TEMP1.ZOD: put it back.
void RecoverInterruptedSave(ChartSession& session) {
  auto& flags = session.program.handler.flags();
  if (!flags.saveInProgress) return;
  auto& files = session.console().pc().files();
  // Files are closed before the rename, so neither index name is still held open by the program.
  files.CloseAll();
  flags.saveInProgress = false;
  files.Rename("TEMP1.ZOD", "POINTER.ZOD", steps::kIndexRewrite);
}
}  // namespace

bool CalculateOneChart(ChartSession& session) {
  auto& chart = session.chart;
  auto& console = session.console();
  ++chart.ChartSlot;
  chart.FreshChartFlag = 1;
  chart.birth.Remarks.clear();
  console.ScreenReset();
  shell::DeriveSettings(session.settings());
  chart.PointCount = session.settings().pointCountDefault;
  BirthDataEntry(console, chart.birth, chart.ChartSlot, chart.TransitStartMode);
  const bool left = chart.birth.DateText == "X";
  if (!left) {
    console.NewLine();
    console.NewLine();
    console.PrintLine("Calculating...");
    ComputeChart(chart, session.settings());
    DisplayChart(session, session.settings().InitialDisplayFormat);
    chart.FreshChartFlag = 0;
  }
  RecoverInterruptedSave(session);
  return !left;
}

void CalculateCharts(ChartSession& session) {
  auto& chart = session.chart;
  session.program.handler.flags().saveInProgress = false;
  chart.SavedChartMode = 0;
  chart.TransitStartMode = 0;
  chart.TimeOnlyFlag = 0;
  chart.BodyIndex = 0;
  // CalculateOneChart raises the slot before use, so -1 makes the first typed chart slot 0, the
  // one ComputeChart keeps for comparison. After a saved chart the first typed one is slot 1.
  chart.ChartSlot = session.program.FromSavedChartFlag == 1 ? 0 : -1;
  while (CalculateOneChart(session)) {
    if (CalculationOptionsMenu(session) != OptionsOutcome::kAnotherChart) return;
  }
}

}  // namespace celestra::chart
