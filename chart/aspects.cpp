/*
 * Compares the chart's points pair by pair, keeps the pairs whose distance falls within an
 * aspect's orb, and turns them into a text listing that ends with a closeness total. The findings
 * are a plain vector: the search fills it, and both the line formatter and the total read it, so
 * neither goes back to the chart. The interactive path writes through the console and can repeat
 * for a hardcopy or after a failure, while the text path builds one string from the same findings
 * without changing the chart.
 */
#include "chart/aspects.hpp"

#include <algorithm>

#include "chart/aspect_table.hpp"
#include "engine/chart_point.hpp"
#include "shell/format.hpp"
#include "shell/output.hpp"
#include "shell/steps.hpp"
#include "shell/tables.hpp"

namespace celestra::chart {
namespace {
using engine::kAscendant;
using engine::kMidheaven;
using engine::kNorthNode;
using engine::kSouthNode;
constexpr int kLinesPerScreen = 18;

const char* const kTitle = "   ASPECTS       ANGLES     ORBS";
const char* const kRule = "-------------   --------   ------";

bool IsAngle(int point) {
  return point == kAscendant || point == kMidheaven;
}

// Writes the listing once to the open report output, pausing after every 18 aspect lines when
// the output is the screen.
void WriteListing(shell::Console& console, const shell::ReportOutput& out,
                  const std::vector<AspectFinding>& findings) {
  constexpr int step = steps::kAspectListingWrite;
  shell::WriteReportLine(console, out, "", step);
  shell::WriteReportLine(console, out, kTitle, step);
  shell::WriteReportLine(console, out, kRule, step);
  int printed = 0;
  int threshold = kLinesPerScreen;
  for (const AspectFinding& finding : findings) {
    shell::WriteReportLine(console, out, AspectLineText(finding), step);
    ++printed;
    if (printed / threshold == 1) {
      threshold += kLinesPerScreen;
      // This comes before the prompt so that a key pressed during the listing does not end the
      // wait at once.
      console.FlushKeys();
      if (out.ToScreen()) {
        console.Locate(console.screen().Row(), 43);
        console.PrintLine("For more, press Return...");
        console.WaitKey();
      }
    }
  }
  shell::WriteReportLine(console, out, "", step);
  shell::WriteReportLine(console, out, CommunicationIndexLine(CommunicationIndexSum(findings)),
                         step);
  shell::WriteReportLine(console, out, "", step);
}
}  // namespace

bool BirthTimeUnknown(const BirthData& birth) {
  return birth.AmPm == "PM" && birth.TimeEntered == 0;
}

DegreesMinutes SplitAngle(float angle) {
  DegreesMinutes split;
  // Rounding to hundredths first can lift the degrees: 29.996 becomes 3000 hundredths, so 30
  // degrees, and the remaining -0.24 minutes round to 0. By contrast 29.994 keeps 29 degrees, its
  // 59.64 minutes round to 60, and the carry below makes it 30 degrees 0 minutes.
  split.degrees = shell::RoundHalfEven(angle * 100.0f) / 100;
  split.minutes = shell::RoundHalfEven((angle - static_cast<float>(split.degrees)) * 60.0f);
  if (split.minutes == 60) {
    ++split.degrees;
    split.minutes = 0;
  }
  return split;
}

int AspectPointCount(const ChartData& chart, const shell::Settings& settings) {
  int count = settings.nodesSwitch == 1 ? chart.PointCount : 12;
  // A point count read from a damaged chart record must not reach past the node points.
  return std::clamp(count, 0, static_cast<int>(kSouthNode));
}

bool PairTakesPart(const ChartData& chart, const shell::Settings& settings, int i, int j) {
  // The Moon's nodes lie opposite each other in every chart, so this pair would always be listed
  // as an opposition. One order is enough to test because FindNatalAspects passes the lower point
  // first.
  if (i == kNorthNode && j == kSouthNode) return false;
  if (BirthTimeUnknown(chart.birth) && (IsAngle(i) || IsAngle(j))) return false;
  if (settings.ascendantSwitch == 0 && (i == kAscendant || j == kAscendant)) return false;
  if (settings.midheavenSwitch == 0 && (i == kMidheaven || j == kMidheaven)) return false;
  return true;
}

std::vector<AspectFinding> FindNatalAspects(const ChartData& chart, const shell::Settings& settings,
                                            int pointCount) {
  std::vector<AspectFinding> findings;
  const auto& position = chart.Position;
  for (int i = 1; i <= pointCount; ++i) {
    // Starting above i visits each pair once and never pairs a point with itself. A count of 0 or
    // 1 gives an empty result.
    for (int j = i + 1; j <= pointCount; ++j) {
      if (!PairTakesPart(chart, settings, i, j)) continue;
      AspectFinding finding;
      finding.first = i;
      finding.second = j;
      finding.distance = AngularDistance(position[static_cast<std::size_t>(i)],
                                         position[static_cast<std::size_t>(j)]);
      // A pair gets at most one aspect, the first in table order whose orb contains the distance,
      // so reordering the table could change the listing where orbs overlap.
      finding.aspect = Aspects().Match(finding.distance);
      if (finding.aspect == 0) continue;
      finding.deviation = AspectDeviation(finding.distance, Aspects().Entry(finding.aspect));
      findings.push_back(finding);
    }
  }
  return findings;
}

std::string AspectLineText(const AspectFinding& finding) {
  const auto& names = shell::Tables().PointNames;
  DegreesMinutes angle = SplitAngle(finding.distance);
  // The one-digit degree field is wide enough because orbs are single digits and a match lies
  // strictly inside its orb: even 8.996 rounds to 9 degrees 0 minutes.
  DegreesMinutes orb = SplitAngle(finding.deviation);
  return names[static_cast<std::size_t>(finding.first)] + "  " +
         Aspects().Entry(finding.aspect).abbreviation + "  " +
         names[static_cast<std::size_t>(finding.second)] + "   " +
         shell::FormatUsing("###", angle.degrees) + "d " + shell::FormatUsing("##", angle.minutes) +
         "m   " + shell::FormatUsing("#", orb.degrees) + "d " +
         shell::FormatUsing("##", orb.minutes) + "m";
}

float CommunicationIndexSum(const std::vector<AspectFinding>& findings) {
  // Each term is positive for findings from the search, since the deviation is below the orb: with
  // an orb of 8, a pair 0.25 degrees off adds 7.75. No findings give 0.
  float sum = 0;
  for (const AspectFinding& finding : findings)
    sum += static_cast<float>(Aspects().Entry(finding.aspect).orb) - finding.deviation;
  return sum;
}

std::string CommunicationIndexLine(float sum) {
  return "Internal Communication Index:  " + shell::SignedIntegerText(shell::RoundHalfEven(sum)) +
         " ";
}

std::string AspectsHardcopyText(const ChartData& chart, const shell::Settings& settings) {
  auto findings = FindNatalAspects(chart, settings, AspectPointCount(chart, settings));
  // The order of title, rule, lines and index matches WriteListing, so a layout change belongs in
  // both.
  std::string text = "\r\n" + std::string(kTitle) + "\r\n" + kRule + "\r\n";
  for (const AspectFinding& finding : findings) text += AspectLineText(finding) + "\r\n";
  text += "\r\n" + CommunicationIndexLine(CommunicationIndexSum(findings)) + "\r\n\r\n";
  return text;
}

void ShowAspects(ChartSession& session) {
  auto& console = session.console();
  auto& settings = session.settings();
  auto& chart = session.chart;
  console.screen().Clear();
  shell::ReportOutput out;
  // Reset once, outside the loop, so what the prompt stores in it carries over into the next pass.
  out.Reset();
  for (;;) {
    try {
      shell::OpenReportOutput(console, out, steps::kAspectListingStart);
      // This changes the session's own chart, so the 12 remains after the listing returns, even if
      // the nodes are switched on later.
      if (settings.nodesSwitch != 1) chart.PointCount = 12;
      WriteListing(console, out,
                   FindNatalAspects(chart, settings, AspectPointCount(chart, settings)));
      // A printer that is off is reported as failing at the start of the listing.
      shell::HardcopyPrompt(console, settings, out, steps::kAspectListingStart);
    } catch (const Failure& failure) {
      // Files are closed before the handler runs, because a retry opens the output again from the
      // start.
      console.pc().files().CloseAll();
      session.program.handler.HandleOrAbandon(failure);
      continue;  // the handler said retry: the pass starts again at the opening of the output
    }
    if (out.hardcopyWanted == 0) return;
  }
}

}  // namespace celestra::chart
