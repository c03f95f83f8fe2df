/*
 * Lists the aspects between the chart in memory and the first chart and writes them to the screen,
 * the printer or a file. BuildComparisonListing does the arithmetic: it walks the point pairs,
 * makes a text line for each aspect found and sums the scores for the indexes. WritePass sends the
 * result to the open output with its pauses, while ComparisonHardcopyText joins the same lines
 * into one string. CompareToFirstChart fixes the mode once and repeats passes until no hardcopy is
 * wanted.
 */
#include "listings/comparison_listing.hpp"

#include <cmath>

#include "chart/aspect_table.hpp"
#include "compare/print_zones.hpp"
#include "shell/format.hpp"
#include "shell/output.hpp"
#include "shell/steps.hpp"
#include "shell/tables.hpp"

namespace celestra::listings {
namespace {

constexpr int kLinesPerScreen = 18;
// On the printer the user may change paper once, after this many lines.
constexpr int kPaperBatchLines = 40;

const char* const kTitle = "ASPECTS #1    ANGLES     ORBS";
const char* const kRule = "-------------   --------   ------";

std::string Heading(ComparisonMode mode) {
  return mode == ComparisonMode::kSynastry ? "     VALUES" : "    DIRECTION";
}
std::string Underline(ComparisonMode mode) {
  return mode == ComparisonMode::kSynastry ? "    ------" : "   ---------";
}

// Direction and value must be set in the line before the call. The score is printed in synastry
// alone, though it is computed in plain mode too.
std::string LineText(const ComparisonLine& line, ComparisonMode mode) {
  const auto& names = shell::Tables().PointNames;
  std::string text = names[static_cast<std::size_t>(line.point2)] + "  " +
                     chart::Aspects().Entry(line.aspect).abbreviation + "  " +
                     names[static_cast<std::size_t>(line.point1)] + "   " +
                     shell::FormatUsing("###", line.angle.degrees) + "d " +
                     shell::FormatUsing("##", line.angle.minutes) + "m   " +
                     shell::FormatUsing("#", line.orb.degrees) + "d " +
                     shell::FormatUsing("##", line.orb.minutes) + "m" + line.direction + "   ";
  if (mode == ComparisonMode::kSynastry) text += shell::FormatUsing("+####.#", line.value);
  return text + " ";
}

// Changes the chart itself and does not put the counts back later. It has to run before
// BuildComparisonListing, which takes both loop limits from these counts.
void SetTwelvePointsWhileNodesOff(chart::ChartData& chart, const shell::Settings& settings) {
  if (settings.nodesSwitch == 1) return;
  chart.PointCount = 12;
  chart.FirstChartPointCount = 12;
}

// Writes one pass of the listing to the open output: the header, the lines with the screen
// pauses and the printer's paper pause, and the indexes.
void WritePass(shell::Console& console, const shell::ReportOutput& out,
               const chart::ChartData& chart, const shell::Settings& settings,
               ComparisonMode mode) {
  constexpr int step = steps::kComparisonWrite;
  for (const std::string& line : ComparisonHeader(chart, mode))
    shell::WriteReportLine(console, out, line, step);
  const ComparisonListing listing = BuildComparisonListing(chart, settings, mode);
  int count = 0;
  int threshold = kLinesPerScreen;
  for (const ComparisonLine& line : listing.lines) {
    shell::WriteReportLine(console, out, line.text, step);
    ++count;
    if (out.ToPrinter() && count == kPaperBatchLines) {
      console.NewLine();
      console.PrintLine(
          "If you wish to change paper, do so when this batch (40 lines) finishes printing.");
      console.NewLine();
      shell::PrinterReadyWait(console, steps::kComparisonStart);
    }
    if (count / threshold == 1) {
      threshold += kLinesPerScreen;
      if (out.ToScreen()) {
        console.FlushKeys();
        console.Locate(console.screen().Row(), 43);
        console.PrintLine("For more, press Return...");
        console.WaitKey();
      }
    }
  }
  shell::WriteReportLine(console, out, "", step);
  // Transit mode adds up no scores, so its indexes would mean nothing and the listing ends here.
  if (mode == ComparisonMode::kTransits) return;
  for (const std::string& line : ComparisonIndexLines(listing.indexes))
    shell::WriteReportLine(console, out, line, step);
  shell::WriteReportLine(console, out, "", step);
}

}  // namespace

ComparisonMode ComparisonModeFromAnswer(const std::string& upperCasedAnswer) {
  if (upperCasedAnswer == "C") return ComparisonMode::kSynastry;
  if (upperCasedAnswer == "T") return ComparisonMode::kTransits;
  return ComparisonMode::kPlain;
}

std::string DirectionWord(float l1, float l2, float separation, float angle, float motion,
                          const chart::DegreesMinutes& orb) {
  // Tested ahead of the motion, so a point with motion 0 can still be partile.
  if (orb.degrees == 0 && orb.minutes == 0) return "   Partile";
  // Both longitudes on the same side of 0 degrees.
  if (separation <= 90 || separation == 180) {
    // Lifts the smaller longitude by a turn when the short arc crosses 0 degrees, so that
    // comparing l1 with l2 tells which is ahead: 5 against 355 becomes 365 against 355.
    if (l1 < 90 && l2 > 270) l1 += 360;
    if (l1 > 270 && l2 < 90) l2 += 360;
  } else if (l1 > 180 && l1 - l2 > 180) {
    // The same for wider separations: 300 against 60 is 120 degrees apart through 0, so 60 becomes
    // 420.
    l2 += 360;
  } else if (l2 > 180 && l2 - l1 > 180) {
    l1 += 360;
  }
  if (motion == 0 || separation == angle || l1 == l2) return "";
  // Moving towards the first chart's longitude narrows the separation: the aspect applies when
  // that brings the separation nearer the exact angle.
  const bool towards = (l1 < l2) == (motion > 0);
  // For a square, 92 degrees apart is wider than 90, so moving towards the other point applies. At
  // 88 the same motion leads away from 90; towards and wider then differ, which means separating.
  const bool wider = separation > angle;
  return towards == wider ? "   Applying" : "   Separating";
}

// Lines come out by current point, then first-chart point, then aspect number. The aspect loop
// does not stop at a match, so a pair gives a line for each aspect whose orb admits it.
ComparisonListing BuildComparisonListing(const chart::ChartData& chart,
                                         const shell::Settings& settings, ComparisonMode mode) {
  const compare::ComparisonSwitches switches = compare::SwitchesFrom(settings);
  const compare::ComparisonChart current = compare::CurrentChart(chart);
  const compare::ComparisonChart first = compare::FirstChart(chart);
  const int n2 = compare::ComparedPointCount(chart.PointCount, switches);
  const int n1 = compare::ComparedPointCount(chart.FirstChartPointCount, switches);
  const auto& aspects = chart::Aspects();
  ComparisonListing listing;
  float harmonious = 0;
  float inharmonious = 0;
  for (int i = 1; i <= n2; ++i) {
    for (int j = 1; j <= n1; ++j) {
      if (!compare::PairCompared(i, j, current, first, switches)) continue;
      const float l1 = chart.Position[static_cast<std::size_t>(i)];
      const float l2 = chart.FirstChartPosition[static_cast<std::size_t>(j)];
      const float separation = chart::AngularDistance(l1, l2);
      for (int k = 1; k <= chart::AspectTable::kCount; ++k) {
        const auto angle = static_cast<float>(aspects.Entry(k).angle);
        const float orb = std::fabs(separation - angle);
        // An orb exactly at the aspect's limit still counts.
        if (orb > static_cast<float>(aspects.Entry(k).orb)) continue;
        ComparisonLine line;
        line.point2 = i;
        line.point1 = j;
        line.aspect = k;
        // Holds the real distance between the two points, not the aspect's exact angle.
        line.angle = chart::SplitAngle(separation);
        line.orb = chart::SplitAngle(orb);
        line.separation = separation;
        line.orbDegrees = orb;
        if (mode == ComparisonMode::kTransits) {
          line.direction =
              DirectionWord(l1, l2, separation, angle,
                            chart.MotionIndicator[static_cast<std::size_t>(i)], line.orb);
        } else {
          line.value = compare::AspectScore(i, j, k, orb);
          // A score of 0 goes to the harmonious sum, where it changes nothing.
          if (line.value < 0) {
            inharmonious += line.value;
          } else {
            harmonious += line.value;
          }
        }
        line.text = LineText(line, mode);
        listing.lines.push_back(std::move(line));
      }
    }
  }
  listing.indexes = compare::FinishIndexes(harmonious, inharmonious);
  return listing;
}

std::vector<std::string> ComparisonHeader(const chart::ChartData& chart, ComparisonMode mode) {
  // Slots count from 0, so slot 0 is shown as chart 1.
  const std::string number = shell::FormatUsing("_##_ ", chart.ChartSlot + 1);
  const std::string& currentName =
      chart.ChartSlot != 0 ? chart.birth.LaterChartDateText : chart.birth.FirstChartDateText;
  return {"", number + kTitle + Heading(mode) + "   " + number + currentName,
          kRule + Underline(mode) + "   " + "#1 " + chart.birth.FirstChartDateText};
}

std::vector<std::string> ComparisonIndexLines(const compare::CommunicationIndexes& indexes) {
  using compare::ToNextZone;
  return {
      ToNextZone("Communication Index (Harmonious):   ") +
          shell::FormatUsing("+#####", indexes.harmoniousIndex),
      ToNextZone("Communication Index (Inharmonious): ") +
          shell::FormatUsing("+#####", indexes.inharmoniousIndex),
      ToNextZone("Compatibility Index (Har./Inhar.):  ") +
          shell::FormatUsing(" ##.##", indexes.compatibilityIndex),
      ToNextZone("Total Communication Index:   ") +
          shell::FormatUsing(" #####", indexes.totalIndex),
  };
}

// Follows the sequence of WritePass without its pauses, so a change to the order of lines there
// belongs here as well.
std::string ComparisonHardcopyText(chart::ChartData& chart, const shell::Settings& settings,
                                   ComparisonMode mode) {
  SetTwelvePointsWhileNodesOff(chart, settings);
  std::string text;
  for (const std::string& line : ComparisonHeader(chart, mode)) text += line + "\r\n";
  const ComparisonListing listing = BuildComparisonListing(chart, settings, mode);
  for (const ComparisonLine& line : listing.lines) text += line.text + "\r\n";
  text += "\r\n";
  if (mode == ComparisonMode::kTransits) return text;
  for (const std::string& line : ComparisonIndexLines(listing.indexes)) text += line + "\r\n";
  return text + "\r\n";
}

// Each round of the loop is a whole pass, from opening the output to asking about a hardcopy. The
// output state is reset once before the loop and shared by the passes.
void CompareToFirstChart(chart::ChartSession& session) {
  auto& console = session.console();
  auto& settings = session.settings();
  auto& chart = session.chart;
  ComparisonMode mode = ComparisonMode::kSynastry;
  if (chart.SavedChartMode != 1) {
    console.NewLine();
    mode = ComparisonModeFromAnswer(
        shell::UpperCase(console.PromptLine("For which:  Transits (T) or Chart Synastry (C) ")));
  }
  shell::ReportOutput out;
  out.Reset();
  console.screen().Clear();
  for (;;) {
    try {
      shell::OpenReportOutput(console, out, steps::kComparisonStart);
      SetTwelvePointsWhileNodesOff(chart, settings);
      WritePass(console, out, chart, settings, mode);
      // A printer that is off is reported as failing at the start of the comparison.
      shell::HardcopyPrompt(console, settings, out, steps::kComparisonStart);
    } catch (const Failure& failure) {
      // Files are closed first because the next round opens the output again. If the handler
      // returns, the pass starts over from its heading, without looking at the hardcopy answer.
      console.pc().files().CloseAll();
      session.program.handler.HandleOrAbandon(failure);
      continue;
    }
    if (out.hardcopyWanted == 0) return;
  }
}

}  // namespace celestra::listings
