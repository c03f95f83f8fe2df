#include "chart/tabular_report.hpp"

#include <cctype>

#include "engine/chart_point.hpp"
#include "shell/format.hpp"
#include "shell/output.hpp"
#include "shell/steps.hpp"

namespace celestra::chart {

std::string FormatHeaderNumber(float x) {
  std::string text = shell::NumberText(x);
  std::size_t point = text.find('.');
  if (point != std::string::npos) {
    std::string decimals = text.substr(point + 1, 2);
    decimals.resize(2, '0');
    text = text.substr(0, point + 1) + decimals;
  }
  std::size_t start = text.find_first_not_of(' ');
  return start == std::string::npos ? "" : text.substr(start);
}

std::string HeaderLine(const BirthData& b) {
  return "DATE: " + b.DateText + "   " + "TIME: " + FormatHeaderNumber(b.TimeEntered) + " " +
         b.AmPm + "  " + "TIME ZONE: " + FormatHeaderNumber(b.ZoneEntered) + "  " +
         "LONG: " + FormatHeaderNumber(b.LongitudeEntered) + "  " +
         "LAT: " + FormatHeaderNumber(b.LatitudeEntered);
}

std::string NameLine(const BirthData& b) {
  return b.FirstName + " " + b.LastName;
}

std::string CuspsTitle(const ChartData& chart, const shell::Settings& settings) {
  std::string title = settings.houseSystemName + " HOUSE CUSPS";
  if (chart.SavedChartMode == 1 || chart.FreshChartFlag == 0)
    title += std::string(18, ' ') + chart.birth.Remarks;
  return title;
}

std::string TableBody(const ChartData& chart, const shell::Settings& settings,
                      const std::string& cuspsTitle, const std::string& separator) {
  const std::string crlf = "\r\n";
  // The fourth and fifth columns: blank, except for the nodes and the Part of Fortune, which
  // keep their own width (a name and a position, no retrograde mark).
  std::string x[9];
  for (auto& column : x) column = std::string(13, ' ');
  int next = 1;
  if (settings.nodesSwitch == 1 && chart.NodesPresent == 1) {
    x[next++] = chart.PositionText[engine::kNorthNode];
    x[next++] = chart.PositionText[engine::kSouthNode];
  }
  if (settings.fortuneSwitch == 1 && chart.FortunePresent == 1)
    x[next++] = chart.PositionText[engine::kPartOfFortune];

  const auto& t = chart.PositionText;
  auto text = [&](int i) {
    std::string s = t[static_cast<std::size_t>(i)];
    s.resize(13, ' ');
    return s;
  };
  std::string planets = text(1) + "  " + text(5) + "  " + text(8) + "  " + x[1] + "  " + x[5] +
                        separator + text(2) + "  " + text(6) + "  " + text(9) + "  " + x[2] + "  " +
                        x[6] + separator + text(3) + "  " + text(7) + "  " + text(10) + "  " +
                        x[3] + "  " + x[7] + separator + text(4) + std::string(32, ' ') + x[4] +
                        "  " + x[8];
  const auto& c = chart.CuspText;
  std::string cusps = "1  " + (chart.FirstCuspOwnText ? c[1] : chart.AscText) + "    4  " + c[4] +
                      "    7  " + c[7] + "    10 " + c[10] + separator + "2  " + c[2] + "    5  " +
                      c[5] + "    8  " + c[8] + "    11 " + c[11] + separator + "3  " + c[3] +
                      "    6  " + c[6] + "    9  " + c[9] + "    12 " + c[12];

  std::string title = "POSITIONS OF SUN, MOON, AND PLANETS   " + settings.zodiacName + " ZODIAC";
  if (chart.DeltaDegMin != 0)
    title += " DELTA=" + shell::FormatUsing("+##.##", chart.DeltaDegMin) + " DEG.MIN.";
  if (!chart.AyanamsaName.empty()) {
    title += ", AYANAMSA ";
    for (char c : chart.AyanamsaName) title += c == '-' ? ' ' : static_cast<char>(std::toupper(c));
  }
  return crlf + title + crlf + planets + crlf + crlf + cuspsTitle + crlf + cusps + crlf;
}

std::string TableHardcopyText(const ChartData& chart, const shell::Settings& settings) {
  return NameLine(chart.birth) + "\r\n\r\n" + HeaderLine(chart.birth) + "\r\n" +
         TableBody(chart, settings, CuspsTitle(chart, settings), "\r\n");
}

namespace {
// The number of line ends in a screen text: LF, CR LF, or a lone CR.
int LineEnds(const std::string& text) {
  int ends = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')))
      ++ends;
  }
  return ends;
}

// The first display follows the birth-data dialogue on the same screen. When the table would
// reach the row of the hardcopy question, the screen first moves up far enough for the whole
// table to stay above it.
void MakeRoomAboveHardcopyPrompt(shell::Console& console, const std::string& text) {
  auto& screen = console.screen();
  const int excess = screen.Row() + LineEnds(text) - shell::kHardcopyPromptRow;
  if (excess <= 0) return;
  const int row = screen.Row();
  const int col = screen.Col();
  console.Locate(platform::Screen::kRows, 1);
  for (int i = 0; i < excess; ++i) console.NewLine();
  console.Locate(row - excess, col);
}
}  // namespace

void TabularReport(ChartSession& session) {
  auto& console = session.console();
  auto& settings = session.settings();
  auto& chart = session.chart;
  // Built once for the screen pass and the hardcopy pass alike: the hardcopy of a first display
  // has no remarks either.
  const std::string cuspsTitle = CuspsTitle(chart, settings);
  shell::ReportOutput out;
  out.Reset();
  for (;;) {
    try {
      shell::OpenReportOutput(console, out, steps::kTableOutputOpen);
      if (chart.SavedChartMode == 1 || chart.FreshChartFlag == 0) {
        if (out.hardcopyAnswer == 0) console.screen().Clear();
        shell::WriteReportLine(console, out, NameLine(chart.birth), steps::kTableOutputWrite);
        shell::WriteReportLine(console, out, "", steps::kTableOutputWrite);
        shell::WriteReportLine(console, out, HeaderLine(chart.birth), steps::kTableOutputWrite);
      }
      const std::string body = TableBody(chart, settings, cuspsTitle, out.Separator());
      const bool firstDisplay = !(chart.SavedChartMode == 1 || chart.FreshChartFlag == 0);
      if (firstDisplay && out.hardcopyAnswer == 0) MakeRoomAboveHardcopyPrompt(console, body);
      shell::WriteReport(console, out, body, steps::kTableOutputTitle);
      shell::HardcopyPrompt(console, settings, out, steps::kTableOutputOpen);
    } catch (const Failure& failure) {
      console.pc().files().CloseAll();
      // A hardcopy that failed is written again as a hardcopy, with its name line and header.
      if (out.hardcopyAnswer == 1) chart.FreshChartFlag = 0;
      session.program.handler.HandleOrAbandon(failure);
      continue;  // the handler said retry: the pass starts again at the opening of the output
    }
    chart.FreshChartFlag = 0;
    if (out.hardcopyWanted == 0) return;
  }
}

}  // namespace celestra::chart
