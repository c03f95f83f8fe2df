#pragma once
// DISPLAY ASPECTS: every pair of chart points at one of the table's aspects, with the distance
// and its deviation from the exact angle, and the chart's Internal Communication Index.
#include <string>
#include <vector>

#include "chart/chart_session.hpp"

namespace celestra::chart {

// A birth time typed as PM 0.00 counts as not given: the Ascendant and Midheaven are left out.
bool BirthTimeUnknown(const BirthData& birth);

// Degrees and minutes of a non-negative angle: the whole degrees of the angle taken to the
// nearest hundredth, and the minutes of what is left, rounded (60 minutes carry).
struct DegreesMinutes {
  int degrees = 0;
  int minutes = 0;
};
DegreesMinutes SplitAngle(float angle);

// One line of the listing: points `first` < `second` (1..14) at aspect `aspect` (1..9).
struct AspectFinding {
  int first = 0;
  int second = 0;
  int aspect = 0;
  float distance = 0;   // along the shorter arc
  float deviation = 0;  // from the aspect's exact angle
};

// The points 1..count the listing pairs: the chart's PointCount, which is 12 while the Moon's
// nodes are switched off.
int AspectPointCount(const ChartData& chart, const shell::Settings& settings);
// Whether a pair of points is listed at all.
bool PairTakesPart(const ChartData& chart, const shell::Settings& settings, int i, int j);
// The aspects in listing order, for the points 1..pointCount.
std::vector<AspectFinding> FindNatalAspects(const ChartData& chart, const shell::Settings& settings,
                                            int pointCount);

// "SUN  TRI  MOO   120d 13m   0d 13m"
std::string AspectLineText(const AspectFinding& finding);
// The sum of the closeness (orb minus deviation) of every aspect found, in listing order.
float CommunicationIndexSum(const std::vector<AspectFinding>& findings);
// "Internal Communication Index:  " and the sum to the nearest integer.
std::string CommunicationIndexLine(float sum);

// The whole text an ASCII-file hardcopy holds, with CR LF line ends.
std::string AspectsHardcopyText(const ChartData& chart, const shell::Settings& settings);

// The listing on the screen (pausing after every 18 lines) and then, on request, once more as a
// hardcopy. Sets the chart's PointCount to 12 when the Moon's nodes are switched off.
void ShowAspects(ChartSession& session);

}  // namespace celestra::chart
