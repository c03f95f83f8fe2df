#include "app/sensitivity_command.hpp"

#include <cmath>
#include <cstdio>
#include <iostream>

#include "app/command_line.hpp"
#include "app/derived_chart.hpp"
#include "app/exit_status.hpp"
#include "base/failure.hpp"
#include "chart/chart_at_instant.hpp"
#include "chart/chart_choices.hpp"
#include "chart/sensitivity.hpp"
#include "shell/failure_handler.hpp"
#include "shell/format.hpp"
#include "shell/output.hpp"

namespace celestra::app {
namespace {

constexpr const char* kCommand = "celestra sensitivity";
constexpr int kMaxWindow = 1440;

const char* const kSigns[] = {"Ari", "Tau", "Gem", "Can", "Leo", "Vir",
                              "Lib", "Sco", "Sag", "Cap", "Aqu", "Pis"};

std::string ValueText(const chart::SensitiveItem& item, int value) {
  if (item.house) return "house " + std::to_string(value);
  return value >= 0 && value < 12 ? kSigns[value] : "?";
}

chart::Json ValueJson(const chart::SensitiveItem& item, int value) {
  if (item.house) return value;
  return value >= 0 && value < 12 ? chart::Json(kSigns[value]) : chart::Json();
}

std::string SignedMinutes(double minutes) {
  const long long whole = std::llround(minutes);
  return (whole > 0 ? "+" : "") + std::to_string(whole);
}

std::string Padded(std::string text, std::size_t width, bool right) {
  if (text.size() >= width) return text;
  return right ? std::string(width - text.size(), ' ') + text
               : text + std::string(width - text.size(), ' ');
}

}  // namespace

int RunSensitivityCommand(const std::vector<std::string>& args, const std::string&) {
  DerivedOptions options;
  std::string positional;
  int window = 0;
  try {
    options = ParseDerivedOptions(args, {"--window"}, {}, false);
    const auto& parsed = options.parsed;
    if (parsed.Has("--report")) throw UsageError{"--report does not go with sensitivity"};
    if (parsed.positional.size() > 1)
      throw UsageError{"unexpected argument '" + parsed.positional[1] + "'"};
    if (!parsed.positional.empty()) positional = parsed.positional[0];
    if (!parsed.Has("--window")) throw UsageError{"missing --window MINUTES"};
    const std::string& text = parsed.values.at("--window");
    double value = 0;
    if (!shell::ParseNumber(text, value) || value != std::floor(value) || value < 1 ||
        value > kMaxWindow)
      throw UsageError{"bad value for --window: '" + text + "' (expected a whole number 1 to " +
                       std::to_string(kMaxWindow) + ")"};
    window = static_cast<int>(value);
  } catch (const UsageError& error) {
    return ReportUsageError("sensitivity", error.message);
  }
  NatalChart natal;
  if (const int status = ReadNatalChart(kCommand, positional, options, {}, natal)) return status;
  const double birth = chart::ChartInstant(natal.chart);
  const chart::ChartPlace place = chart::PlaceOf(natal.chart.birth);
  chart::SensitivityScan scan;
  try {
    scan = chart::ScanSensitivity(
        [&](double minutes) {
          return chart::ChartAt(natal.chart.birth, birth + minutes / 1440.0, place,
                                options.settings, options.choices);
        },
        window);
  } catch (const Failure& failure) {
    std::cerr << shell::CalculationFailureMessage(failure) << "\n";
    return kExitCalculationFailure;
  }
  const auto& items = chart::SensitiveItems();
  const std::string houseSystem =
      chart::ChosenHouseSystemName(natal.chart, options.settings, options.choices);
  const std::string zodiac = options.choices.ayanamsa ? "SIDEREAL" : options.settings.zodiacName;

  if (options.json) {
    chart::Json changes = chart::Json::array();
    for (const auto& change : scan.changes) {
      const auto& item = items[static_cast<std::size_t>(change.item)];
      changes.push_back(chart::Json{{"minutes", std::llround(change.minutes)},
                                    {"seconds", std::llround(change.minutes * 60.0)},
                                    {"utc", IsoSecond(birth + change.minutes / 1440.0)},
                                    {"point", item.point},
                                    {"kind", item.house ? "house" : "sign"},
                                    {"from", ValueJson(item, change.from)},
                                    {"to", ValueJson(item, change.to)}});
    }
    chart::Json stretches = chart::Json::array();
    for (const auto& stretch : scan.stretches) {
      const auto& item = items[static_cast<std::size_t>(stretch.item)];
      stretches.push_back(chart::Json{{"point", item.point},
                                      {"kind", item.house ? "house" : "sign"},
                                      {"value", ValueJson(item, stretch.value)},
                                      {"fromMinutes", std::llround(stretch.fromMinutes)},
                                      {"toMinutes", std::llround(stretch.toMinutes)}});
    }
    chart::Json out;
    out["name"] = chart::NameJson(natal.chart.birth);
    out["natal"] = chart::Json{{"record", natal.record ? chart::Json(*natal.record) : nullptr},
                               {"name", chart::NameJson(natal.chart.birth)},
                               {"utc", IsoSecond(birth)}};
    out["windowMinutes"] = window;
    out["houseSystem"] = chart::JsonText(houseSystem);
    out["zodiac"] = chart::JsonText(zodiac);
    out["changes"] = std::move(changes);
    out["stretches"] = std::move(stretches);
    shell::WriteStandardOutput(chart::JsonDocument(out));
    return kExitOk;
  }

  std::string text;
  auto line = [&](const std::string& content) { text += content + "\r\n"; };
  std::string name = natal.chart.birth.FirstName + " " + natal.chart.birth.LastName;
  name.erase(name.find_last_not_of(' ') + 1);
  if (name.find_first_not_of(' ') != std::string::npos) line(name);
  line("BIRTH-TIME SENSITIVITY WITHIN " + std::to_string(window) + " MINUTES EITHER SIDE OF " +
       IsoMinute(birth));
  line(houseSystem + " HOUSES, " + zodiac + " ZODIAC");
  line("");
  if (scan.changes.empty()) {
    line("NO SIGN OR HOUSE CHANGES WITHIN THE WINDOW");
  } else {
    line("MINUTES  UNIVERSAL TIME        POINT  FROM      TO");
    for (const auto& change : scan.changes) {
      const auto& item = items[static_cast<std::size_t>(change.item)];
      line(Padded(SignedMinutes(change.minutes), 7, true) + "  " +
           Padded(IsoSecond(birth + change.minutes / 1440.0), 22, false) +
           Padded(item.point, 7, false) + Padded(ValueText(item, change.from), 10, false) +
           ValueText(item, change.to));
    }
  }
  line("");
  line("STRETCHES (MINUTES FROM THE BIRTH TIME)");
  for (std::size_t i = 0; i < items.size(); ++i) {
    std::vector<const chart::SensitivityStretch*> own;
    for (const auto& stretch : scan.stretches)
      if (stretch.item == static_cast<int>(i)) own.push_back(&stretch);
    // A house that holds all the window long is not worth a line; the signs of the angles and
    // of the Moon always are.
    if (own.size() < 2 && items[i].house) continue;
    if (own.size() < 2 && items[i].point[0] == 'C') continue;
    // One line a point, its stretches continued on lines of their own within 79 columns.
    std::string row = Padded(items[i].point, 4, false);
    for (std::size_t k = 0; k < own.size(); ++k) {
      const std::string piece = ValueText(items[i], own[k]->value) + " from " +
                                SignedMinutes(own[k]->fromMinutes) + " to " +
                                SignedMinutes(own[k]->toMinutes) + (k + 1 < own.size() ? "," : "");
      if (row.size() + 1 + piece.size() > 79 && row.size() > 5) {
        line(row);
        row = std::string(4, ' ');
      }
      row += " " + piece;
    }
    line(row);
  }
  shell::WriteStandardOutput(shell::ReportTextForStdout(text));
  return kExitOk;
}

}  // namespace celestra::app
