/*
 * Computes the midpoints of a chart's points, sorts them by longitude, finds the points that lie
 * within a degree of one, and lists both. The work passes through one MidpointTables, whose slots
 * count from 1 and whose value, text and pair arrays stay in step. The order is compute, sort,
 * then find conjunctions, because a conjunction records the slot number of its midpoint.
 * ShowMidpoints runs this for the console and an optional hardcopy, MidpointsHardcopyText for
 * plain text.
 */
#include "chart/midpoints.hpp"

#include <cmath>

#include "chart/aspects.hpp"
#include "chart/format_position.hpp"
#include "engine/chart_point.hpp"
#include "shell/format.hpp"
#include "shell/output.hpp"
#include "shell/steps.hpp"
#include "shell/tables.hpp"

namespace celestra::chart {
namespace {
// Four columns of 23 rows hold 92 entries, enough for the 91 pairs of 14 points; the tables need
// slots up to 92.
constexpr int kListRows = 23;

// The ascendant and the midheaven, which a birth of unknown time has not.
bool IsAngle(int point) {
  return point == engine::kAscendant || point == engine::kMidheaven;
}

// Blanks up to the given column (counted from 1), as moving the print head there does.
void MoveToColumn(std::string& line, std::size_t column) {
  // A line already past the column is left as it is, and the next text follows directly.
  if (line.size() < column - 1) line.resize(column - 1, ' ');
}

// A number past the end gives an empty text, so the list can fill its rows without checking.
const std::string& ConjunctionAt(const MidpointTables& tables, std::size_t number) {
  static const std::string none;
  return number >= 1 && number <= tables.conjunctions.size() ? tables.conjunctions[number - 1]
                                                             : none;
}

void WriteLines(shell::Console& console, const shell::ReportOutput& out,
                const std::vector<std::string>& lines, int step) {
  for (const std::string& line : lines) shell::WriteReportLine(console, out, line, step);
}
}  // namespace

// Points 180 degrees or more apart have their plain mean on the far side, so it is turned by half
// a circle: 350 and 20 give 185, then 5. Exactly opposite points are turned too: 0 and 180 give
// 270.
float MidpointOf(float a, float b) {
  float s = (a + b) / 2;
  if (std::fabs(a - b) >= 180) s = s >= 180 ? s - 180 : s + 180;
  return s;
}

void ComputeMidpoints(const ChartData& chart, const shell::Settings& settings,
                      MidpointTables& tables) {
  const auto& names = shell::Tables().PointNames;
  const int n = settings.nodesSwitch == 1 ? 14 : 12;
  const bool timeUnknown = BirthTimeUnknown(chart.birth);
  tables.count = 0;
  for (int i = 1; i <= n; ++i) {
    for (int j = i + 1; j <= n; ++j) {
      if (timeUnknown && (IsAngle(i) || IsAngle(j))) continue;
      const auto ui = static_cast<std::size_t>(i);
      const auto uj = static_cast<std::size_t>(j);
      float s = MidpointOf(chart.Position[ui], chart.Position[uj]);
      const auto slot = static_cast<std::size_t>(++tables.count);
      tables.value[slot] = s;
      tables.pair[slot] = {i, j};
      // The layout is relied on elsewhere: the position takes the first 7 characters and the names
      // start after two blanks, at offset 9.
      tables.text[slot] = FormatPosition(s, i).brief + "  " + names[ui] + "/" + names[uj];
    }
  }
}

namespace {
using SlotOrder = std::array<int, kMidpointSlots + 1>;

// Sorts the values and gives the slot each sorted entry came from.
SlotOrder SortValues(std::array<float, kMidpointSlots + 1>& value, int count) {
  // Starts with each slot in its own place and then moves along with the values, so order[k] ends
  // as the old slot of entry k.
  SlotOrder order{};
  for (int i = 0; i <= kMidpointSlots; ++i) order[static_cast<std::size_t>(i)] = i;
  // A Shell sort. The gap grows as 1, 3, 7 and so on until it exceeds the count; halving with
  // rounding to even then gives powers of two. For 91 entries it reaches 127, and the passes use
  // 64, 32, 16, 8, 4, 2 and 1.
  int gap = 1;
  while (gap <= count) gap = 2 * gap + 1;
  do {
    gap = shell::RoundHalfEven(gap / 2.0);
    for (int i = gap + 1; i <= count; ++i) {
      const float heldValue = value[static_cast<std::size_t>(i)];
      const int heldSlot = order[static_cast<std::size_t>(i)];
      int k = i;
      while (value[static_cast<std::size_t>(k - gap)] > heldValue) {
        value[static_cast<std::size_t>(k)] = value[static_cast<std::size_t>(k - gap)];
        order[static_cast<std::size_t>(k)] = order[static_cast<std::size_t>(k - gap)];
        k -= gap;
        // Leaves before the loop condition would read a slot below 1.
        if (k - gap < 1) break;
      }
      value[static_cast<std::size_t>(k)] = heldValue;
      order[static_cast<std::size_t>(k)] = heldSlot;
    }
  } while (gap > 1);
  return order;
}

template <typename T>
void Reorder(std::array<T, kMidpointSlots + 1>& items, const SlotOrder& order, int count) {
  // Works from a copy, since a slot may be overwritten before its old content is needed: with
  // order 2, 1 the first step replaces entry 1.
  auto old = items;
  for (int k = 1; k <= count; ++k)
    items[static_cast<std::size_t>(k)] =
        std::move(old[static_cast<std::size_t>(order[static_cast<std::size_t>(k)])]);
}
}  // namespace

void SortMidpoints(std::array<float, kMidpointSlots + 1>& value,
                   std::array<std::string, kMidpointSlots + 1>& text, int count) {
  Reorder(text, SortValues(value, count), count);
}

// The values are sorted in place, and the same order is then applied to texts and pairs. Sorting
// after FindConjunctions would leave its recorded slots pointing at other midpoints.
void SortMidpoints(MidpointTables& tables) {
  const SlotOrder order = SortValues(tables.value, tables.count);
  Reorder(tables.text, order, tables.count);
  Reorder(tables.pair, order, tables.count);
}

void FindConjunctions(const ChartData& chart, MidpointTables& tables) {
  const bool timeUnknown = BirthTimeUnknown(chart.birth);
  tables.conjunctions.clear();
  tables.conjunctionSlots.clear();
  // Points 13 and 14 are not tested here, even when their midpoints are in the tables.
  for (int i = 1; i <= 12; ++i) {
    if (timeUnknown && IsAngle(i)) continue;
    const auto ui = static_cast<std::size_t>(i);
    for (int j = 1; j <= tables.count; ++j) {
      const auto uj = static_cast<std::size_t>(j);
      float p = chart.Position[ui];
      float m = tables.value[uj];
      // Brings two values on either side of 0 Aries together: 359.6 and 0.3 become 359.6 and
      // 360.3, 0.7 apart.
      if (p < 90 && m > 270) p += 360;
      if (p > 270 && m < 90) m += 360;
      if (std::fabs(p - m) < 1) {
        const std::string& midpoint = tables.text[uj];
        // The first 11 characters leave out the retrograde mark. The chart's texts must have been
        // made, or the point goes unnamed.
        tables.conjunctions.push_back(chart.PositionText[ui].substr(0, 11) + " conjunct " +
                                      midpoint.substr(std::min<std::size_t>(9, midpoint.size())) +
                                      " at " + midpoint.substr(0, 7));
        tables.conjunctionSlots.push_back({i, j});
      }
    }
  }
}

std::vector<std::string> MidpointListLines(const MidpointTables& tables) {
  std::vector<std::string> lines;
  // Entries run down the columns: row 1 shows slots 1, 24, 47 and 70. Unused slots leave blanks,
  // so the list keeps its 23 lines.
  for (std::size_t r = 1; r <= kListRows; ++r) {
    std::string line = tables.text[r];
    MoveToColumn(line, 21);
    line += tables.text[r + kListRows];
    MoveToColumn(line, 41);
    line += tables.text[r + 2 * kListRows];
    MoveToColumn(line, 61);
    line += tables.text[r + 3 * kListRows];
    lines.push_back(line);
  }
  return lines;
}

// Row 1 shows conjunctions 1 and 24, and the two columns have room for 46.
std::vector<std::string> ConjunctionLines(const MidpointTables& tables) {
  std::vector<std::string> lines;
  for (std::size_t r = 1; r <= kListRows; ++r) {
    std::string line = ConjunctionAt(tables, r);
    MoveToColumn(line, 41);
    line += ConjunctionAt(tables, r + kListRows);
    lines.push_back(line);
  }
  return lines;
}

std::string MidpointsHardcopyText(const ChartData& chart, const shell::Settings& settings) {
  MidpointTables tables;
  ComputeMidpoints(chart, settings, tables);
  SortMidpoints(tables);
  FindConjunctions(chart, tables);
  std::string text;
  for (const std::string& line : MidpointListLines(tables)) text += line + "\r\n";
  text += "\r\n";
  for (const std::string& line : ConjunctionLines(tables)) text += line + "\r\n";
  return text;
}

// Each pass of the loop writes the whole report to one target; another pass follows when a
// hardcopy is wanted or a failure is retried.
void ShowMidpoints(ChartSession& session) {
  auto& console = session.console();
  auto& settings = session.settings();
  auto& chart = session.chart;
  MidpointTables tables;
  console.screen().Clear();
  ComputeMidpoints(chart, settings, tables);
  SortMidpoints(tables);
  shell::ReportOutput out;
  out.Reset();
  for (;;) {
    try {
      // A printer that is off here is reported and this output runs again.
      shell::OpenReportOutput(console, out, steps::kMidpointListOutput);
      WriteLines(console, out, MidpointListLines(tables), steps::kMidpointListOutput);
      bool listConjunctions = true;
      if (out.ToScreen()) {
        console.Print(std::string(shell::kPressAnyKey) +
                      " to display midpoint/planet conjunctions...");
        console.WaitKey();
        // The search is made in the screen pass, and the tables keep its result for a later
        // hardcopy pass.
        FindConjunctions(chart, tables);
        console.screen().Clear();
        if (tables.conjunctions.empty()) {
          shell::WriteReportLine(
              console, out, "This chart has no midpoint/planet conjunctions under one degree orb.",
              steps::kMidpointConjunctionOutput);
          listConjunctions = false;
        }
      } else {
        // Away from the screen there is no prompt or clearing, so an empty line parts the two
        // lists.
        shell::WriteReportLine(console, out, "", steps::kMidpointConjunctionOutput);
      }
      if (listConjunctions)
        WriteLines(console, out, ConjunctionLines(tables), steps::kMidpointConjunctionOutput);
      shell::HardcopyPrompt(console, settings, out, steps::kMidpointListOutput);
    } catch (const Failure& failure) {
      // Files the broken output may have left open are closed before the handler takes over, so a
      // retry opens its target afresh.
      console.pc().files().CloseAll();
      session.program.handler.HandleOrAbandon(failure);
      continue;  // the handler said retry: the list is written again to the same target
    }
    if (out.hardcopyWanted == 0) return;
  }
}

}  // namespace celestra::chart
