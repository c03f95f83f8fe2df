/*
 * Scans how the signs and houses of a chart change when the birth time moves within a window of
 * minutes, and prints the result. RunSensitivityCommand checks the arguments, reads the natal
 * chart and gives chart::ScanSensitivity a callback that casts a chart for any offset from the
 * birth. The scan and its names are gathered in a ScanOutput, which either ScanJson or ScanText
 * turns into the output. Offsets are minutes from the birth while instants count days, so each
 * conversion divides by 1440.
 */
#include "app/sensitivity_command.hpp"

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/command_line.hpp"
#include "app/derived_chart.hpp"
#include "app/exit_status.hpp"
#include "base/failure.hpp"
#include "chart/chart_at_instant.hpp"
#include "chart/chart_choices.hpp"
#include "chart/sensitivity.hpp"
#include "platform/standard_streams.hpp"
#include "shell/failure_handler.hpp"
#include "shell/format.hpp"
#include "shell/output.hpp"

namespace celestra::app {
namespace {

constexpr const char* kCommand = "celestra sensitivity";
// Minutes on each side of the birth, so the widest scan reaches one day back and one day on.
constexpr int kMaxWindow = 1440;

const char* const kSigns[] = {"Ari", "Tau", "Gem", "Can", "Leo", "Vir",
                              "Lib", "Sco", "Sag", "Cap", "Aqu", "Pis"};

// House items carry the house number itself; the others carry a sign index from 0 (Ari) to 11
// (Pis). An index outside that range prints as "?" instead of reading past kSigns.
std::string ValueText(const chart::SensitiveItem& item, int value) {
  if (item.house) return "house " + std::to_string(value);
  return value >= 0 && value < 12 ? kSigns[value] : "?";
}

// Follows the same cases as ValueText, but a house stays a number and an index outside 0 to 11
// becomes null.
chart::Json ValueJson(const chart::SensitiveItem& item, int value) {
  if (item.house) return value;
  return value >= 0 && value < 12 ? chart::Json(kSigns[value]) : chart::Json();
}

// Rounds halves away from zero, so 2.5 gives "+3" and -2.5 gives "-3". The sign is taken after
// rounding: 0.4 and -0.4 both print as plain "0".
std::string SignedMinutes(double minutes) {
  const long long whole = std::llround(minutes);
  return (whole > 0 ? "+" : "") + std::to_string(whole);
}

// `right` puts the blanks in front, for numbers. Text as wide as the column or wider is returned
// uncut, so it pushes the rest of the row along.
std::string Padded(std::string text, std::size_t width, bool right) {
  if (text.size() >= width) return text;
  return right ? std::string(width - text.size(), ' ') + text
               : text + std::string(width - text.size(), ' ');
}

// What the scan is of: the birth instant, the scan itself and the names the outputs give.
struct ScanOutput {
  // `natal` and `scan` are references, so both objects must outlive the ScanOutput.
  const NatalChart& natal;
  int window;
  double birth;
  const chart::SensitivityScan& scan;
  std::string houseSystem;
  std::string zodiac;
  std::vector<chart::SensitivityStretch> stretches;  // those shown
};

// The stretches the outputs show, in whole minutes: all but those that round to no time at an
// end of the window (left by a change within its last half minute, "from +30 to +30").
std::vector<chart::SensitivityStretch> ShownStretches(const chart::SensitivityScan& scan,
                                                      int window) {
  std::vector<chart::SensitivityStretch> shown;
  for (const auto& stretch : scan.stretches) {
    const long long from = std::llround(stretch.fromMinutes);
    const long long to = std::llround(stretch.toMinutes);
    // With a window of 30, a stretch from 29.7 to 30 rounds to 30 and 30 and is dropped. One from
    // 4.6 to 5.3 also rounds to a single minute, 5, but lies inside the window and is kept.
    if (from == to && (to == window || from == -window)) continue;
    shown.push_back(stretch);
  }
  return shown;
}

// The window's minutes from --window; throws UsageError.
int WindowMinutes(const shell::ParsedArguments& parsed) {
  // Tested first because at() below would throw std::out_of_range, which the command's UsageError
  // handler does not catch.
  if (!parsed.Has("--window")) throw UsageError{"missing --window MINUTES"};
  const std::string& text = parsed.values.at("--window");
  double value = 0;
  // The range is tested on the double, before the cast to int, so fractions, NaN and values too
  // large for an int are all refused here.
  if (!shell::ParseNumber(text, value) || value != std::floor(value) || value < 1 ||
      value > kMaxWindow)
    throw UsageError{"bad value for --window: '" + text + "' (expected a whole number 1 to " +
                     std::to_string(kMaxWindow) + ")"};
  return static_cast<int>(value);
}

std::string ScanJson(const ScanOutput& o) {
  const auto& items = chart::SensitiveItems();
  chart::Json changes = chart::Json::array();
  for (const auto& change : o.scan.changes) {
    const auto& item = items[static_cast<std::size_t>(change.item)];
    // Minutes and seconds are each rounded from the exact offset: -12.51 gives -13 minutes but
    // -751 seconds. The seconds can't be derived from the minutes.
    changes.push_back(chart::Json{{"minutes", std::llround(change.minutes)},
                                  {"seconds", std::llround(change.minutes * 60.0)},
                                  {"utc", IsoSecond(o.birth + change.minutes / 1440.0)},
                                  {"point", item.point},
                                  {"kind", item.house ? "house" : "sign"},
                                  {"from", ValueJson(item, change.from)},
                                  {"to", ValueJson(item, change.to)}});
  }
  chart::Json stretches = chart::Json::array();
  // Takes the filtered stretches of ScanOutput, not scan.stretches, so that the JSON and the text
  // report show the same ones.
  for (const auto& stretch : o.stretches) {
    const auto& item = items[static_cast<std::size_t>(stretch.item)];
    stretches.push_back(chart::Json{{"point", item.point},
                                    {"kind", item.house ? "house" : "sign"},
                                    {"value", ValueJson(item, stretch.value)},
                                    {"fromMinutes", std::llround(stretch.fromMinutes)},
                                    {"toMinutes", std::llround(stretch.toMinutes)}});
  }
  chart::Json out;
  out["name"] = chart::NameJson(o.natal.chart.birth);
  out["natal"] = chart::Json{{"record", o.natal.record ? chart::Json(*o.natal.record) : nullptr},
                             {"name", chart::NameJson(o.natal.chart.birth)},
                             {"utc", IsoSecond(o.birth)}};
  out["windowMinutes"] = o.window;
  out["houseSystem"] = chart::JsonText(o.houseSystem);
  out["zodiac"] = chart::JsonText(o.zodiac);
  out["changes"] = std::move(changes);
  out["stretches"] = std::move(stretches);
  return chart::JsonDocument(out);
}

// The stretches of each point as lines of the report.
void StretchLines(const ScanOutput& o, const std::function<void(const std::string&)>& line) {
  const auto& items = chart::SensitiveItems();
  for (std::size_t i = 0; i < items.size(); ++i) {
    // Pointers into o.stretches, valid because that vector is not changed while the lines are
    // built.
    std::vector<const chart::SensitivityStretch*> own;
    for (const auto& stretch : o.stretches)
      if (stretch.item == static_cast<int>(i)) own.push_back(&stretch);
    // A house that holds all the window long is not worth a line; the signs of the angles and
    // of the Moon always are.
    if (own.size() < 2 && items[i].house) continue;
    // Items whose point name starts with "C" are left out in the same way when they have fewer
    // than two stretches, even though their values are signs.
    if (own.size() < 2 && items[i].point[0] == 'C') continue;
    // One line a point, its stretches continued on lines of their own within 79 columns.
    std::string row = Padded(items[i].point, 4, false);
    for (std::size_t k = 0; k < own.size(); ++k) {
      const std::string piece = ValueText(items[i], own[k]->value) + " from " +
                                SignedMinutes(own[k]->fromMinutes) + " to " +
                                SignedMinutes(own[k]->toMinutes) + (k + 1 < own.size() ? "," : "");
      // The 1 is the blank before the piece: a row of 60 takes a piece of 18 (79 columns) but not
      // one of 19. A row of up to 5 characters holds no piece yet, so it is not broken off, which
      // would leave a point name alone on its line.
      if (row.size() + 1 + piece.size() > 79 && row.size() > 5) {
        line(row);
        row = std::string(4, ' ');
      }
      row += " " + piece;
    }
    line(row);
  }
}

// The report with CR LF line ends.
std::string ScanText(const ScanOutput& o) {
  const auto& items = chart::SensitiveItems();
  std::string text;
  auto line = [&](const std::string& content) { text += content + "\r\n"; };
  std::string name = o.natal.chart.birth.FirstName + " " + o.natal.chart.birth.LastName;
  // Trims the blank left by an empty last name. When both names are blank find_last_not_of gives
  // npos, npos + 1 wraps to 0 and the whole string is erased, so no name line is written.
  name.erase(name.find_last_not_of(' ') + 1);
  if (name.find_first_not_of(' ') != std::string::npos) line(name);
  line("BIRTH-TIME SENSITIVITY WITHIN " + std::to_string(o.window) + " MINUTES EITHER SIDE OF " +
       IsoMinute(o.birth));
  line(o.houseSystem + " HOUSES, " + o.zodiac + " ZODIAC");
  line("");
  if (o.scan.changes.empty()) {
    line("NO SIGN OR HOUSE CHANGES WITHIN THE WINDOW");
  } else {
    // The headings stand over columns of 9, 22, 7 and 10 characters; the widths in the loop below
    // must change together with this text.
    line("MINUTES  UNIVERSAL TIME        POINT  FROM      TO");
    for (const auto& change : o.scan.changes) {
      const auto& item = items[static_cast<std::size_t>(change.item)];
      line(Padded(SignedMinutes(change.minutes), 7, true) + "  " +
           Padded(IsoSecond(o.birth + change.minutes / 1440.0), 22, false) +
           Padded(item.point, 7, false) + Padded(ValueText(item, change.from), 10, false) +
           ValueText(item, change.to));
    }
  }
  line("");
  line("STRETCHES (MINUTES FROM THE BIRTH TIME)");
  StretchLines(o, line);
  return text;
}

}  // namespace

// Arguments are checked completely before the chart is read, and output is written only after the
// scan has succeeded, so a failed run prints no partial report. The second parameter is not used.
int RunSensitivityCommand(const std::vector<std::string>& args, const std::string&) {
  DerivedOptions options;
  std::string positional;
  int window = 0;
  try {
    options = ParseDerivedOptions(args, {"--window"}, {}, false);
    const auto& parsed = options.parsed;
    if (parsed.Has("--report")) throw UsageError{"--report does not go with sensitivity"};
    // At most one chart may be named; with none, `positional` stays empty and ReadNatalChart
    // decides what that means.
    if (parsed.positional.size() > 1)
      throw UsageError{"unexpected argument '" + parsed.positional[1] + "'"};
    if (!parsed.positional.empty()) positional = parsed.positional[0];
    window = WindowMinutes(parsed);
  } catch (const UsageError& error) {
    return ReportUsageError("sensitivity", error.message);
  }
  NatalChart natal;
  if (const int status = ReadNatalChart(kCommand, positional, options, {}, natal)) return status;
  const double birth = chart::ChartInstant(natal.chart);
  const chart::ChartPlace place = chart::PlaceOf(natal.chart.birth);
  chart::SensitivityScan scan;
  try {
    // Only the instant moves between calls; place, settings and choices stay those of the birth
    // chart. An offset of -90 minutes casts the chart at birth - 0.0625 days.
    scan = chart::ScanSensitivity(
        [&](double minutes) {
          return chart::ChartAt(natal.chart.birth, birth + minutes / 1440.0, place,
                                options.settings, options.choices);
        },
        window);
  } catch (const Failure& failure) {
    platform::StandardError() << shell::CalculationFailureMessage(failure) << "\n";
    return kExitCalculationFailure;
  }
  // Holds references to the local `natal` and `scan`, so it must not leave this function. A chosen
  // ayanamsa makes the zodiac "SIDEREAL" whatever name the settings carry.
  const ScanOutput output{
      natal,
      window,
      birth,
      scan,
      chart::ChosenHouseSystemName(natal.chart, options.settings, options.choices),
      options.choices.ayanamsa ? "SIDEREAL" : options.settings.zodiacName,
      ShownStretches(scan, window)};
  shell::WriteStandardOutput(options.json ? ScanJson(output)
                                          : shell::ReportTextForStdout(ScanText(output)));
  return kExitOk;
}

}  // namespace celestra::app
