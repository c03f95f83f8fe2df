#pragma once
// COMPARE THIS CHART TO THE FIRST CHART: every aspect between a point of the chart in memory
// and a point of the first chart, with the angle and the orb, read either as transits of the
// current chart over chart #1 (applying, separating or partile) or as chart synastry (the score
// of each aspect and the four communication indexes).
#include <string>
#include <vector>

#include "chart/aspects.hpp"
#include "chart/chart_session.hpp"
#include "compare/communication_indexes.hpp"

namespace celestra::listings {

// "T" transits with direction words; "C" synastry with values and indexes; any other answer
// the transit headings without direction words, but with the indexes at the end.
enum class ComparisonMode { kTransits, kSynastry, kPlain };
ComparisonMode ComparisonModeFromAnswer(const std::string& upperCasedAnswer);

struct ComparisonLine {
  int point2 = 0;  // the current chart's point
  int point1 = 0;  // the first chart's point
  int aspect = 0;  // 1..9
  chart::DegreesMinutes angle;
  chart::DegreesMinutes orb;
  float separation = 0;   // degrees along the shorter arc
  float orbDegrees = 0;   // from the aspect's exact angle
  std::string direction;  // "   Applying", "   Separating", "   Partile" or empty
  float value = 0;        // the aspect's score (not in transit mode)
  std::string text;       // the printed line
};

struct ComparisonListing {
  std::vector<ComparisonLine> lines;
  compare::CommunicationIndexes indexes;
};

// Which way the current point moves relative to the aspect: L1 the current chart's longitude,
// L2 the first chart's, `motion` the current point's motion indicator. Empty when undecided.
std::string DirectionWord(float l1, float l2, float separation, float angle, float motion,
                          const chart::DegreesMinutes& orb);

// The lines in listing order and the indexes. The point counts are the chart's own (the caller
// sets both to 12 while the Moon's nodes are off).
ComparisonListing BuildComparisonListing(const chart::ChartData& chart,
                                         const shell::Settings& settings, ComparisonMode mode);
// The blank line and the two heading lines with the chart numbers and names.
std::vector<std::string> ComparisonHeader(const chart::ChartData& chart, ComparisonMode mode);
// The four index lines, the values in the print zone from column 43.
std::vector<std::string> ComparisonIndexLines(const compare::CommunicationIndexes& indexes);

// The whole text an ASCII-file hardcopy holds, with CR LF line ends; sets both point counts to
// 12 while the Moon's nodes are off.
std::string ComparisonHardcopyText(chart::ChartData& chart, const shell::Settings& settings,
                                   ComparisonMode mode);

// The dialogue and listing. From the saved-chart options (SavedChartMode 1) the mode is
// synastry without asking.
void CompareToFirstChart(chart::ChartSession& session);

}  // namespace celestra::listings
