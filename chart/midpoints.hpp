#pragma once
// DISPLAY MIDPOINTS: the midpoint of every pair of chart points, sorted by longitude and listed
// in four columns, then every point within one degree of a midpoint.
#include <array>
#include <string>
#include <vector>

#include "chart/chart_session.hpp"

namespace celestra::chart {

// Index 0 is unused; 91 pairs of 14 points fill 1..91, and the list's last slot (92) stays
// empty.
inline constexpr int kMidpointSlots = 92;

// A point within one degree of a midpoint: the point (1..12) and the midpoint's slot.
struct MidpointConjunction {
  int point = 0;
  int slot = 0;
};

struct MidpointTables {
  std::array<std::string, kMidpointSlots + 1> text{};         // "03Can07  SUN/MOO"
  std::array<float, kMidpointSlots + 1> value{};              // longitude in degrees
  std::array<std::array<int, 2>, kMidpointSlots + 1> pair{};  // the two points
  int count = 0;
  // "SUN 15Tau23 conjunct MOO/MAR at 15Tau40". The list grows as needed: a chart with more
  // conjunctions than the 46 the report shows keeps them all.
  std::vector<std::string> conjunctions;
  std::vector<MidpointConjunction> conjunctionSlots;  // the same, one for each text
};

// The midpoint of two longitudes on the shorter arc between them.
float MidpointOf(float a, float b);

// The midpoints of all pairs of points 1..12 (1..14 with the Moon's nodes), unsorted; pairs
// with the Ascendant or Midheaven are left out when the birth time is not given.
void ComputeMidpoints(const ChartData& chart, const shell::Settings& settings,
                      MidpointTables& tables);
// Sorts entries 1..count by value, ascending, moving each text with its value. A gapped
// insertion sort with the gaps 64, 32, ... 1 (or the halves below the count): the order of
// equal values follows from it.
void SortMidpoints(std::array<float, kMidpointSlots + 1>& value,
                   std::array<std::string, kMidpointSlots + 1>& text, int count);
// The same for whole tables, each pair moving with its value.
void SortMidpoints(MidpointTables& tables);
// Every point 1..12 within one degree (strictly) of a midpoint, the wrap at 0 Aries included.
void FindConjunctions(const ChartData& chart, MidpointTables& tables);

// The 23 lines of the four-column list (read top to bottom).
std::vector<std::string> MidpointListLines(const MidpointTables& tables);
// The 23 lines of the two-column conjunction list (the first 46 conjunctions).
std::vector<std::string> ConjunctionLines(const MidpointTables& tables);

// The whole text an ASCII-file hardcopy holds: the list, an empty line and the conjunctions,
// with CR LF line ends.
std::string MidpointsHardcopyText(const ChartData& chart, const shell::Settings& settings);

// The list and the conjunctions on the screen and then, on request, once more as a hardcopy.
void ShowMidpoints(ChartSession& session);

}  // namespace celestra::chart
