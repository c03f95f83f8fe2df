#include "database/chart_import.hpp"

#include <cmath>
#include <memory>
#include <set>
#include <tuple>

#include "base/failure.hpp"
#include "chart/birth_data.hpp"
#include "chart/compute_chart.hpp"
#include "database/chart_file.hpp"
#include "platform/cp437.hpp"
#include "platform/program_text.hpp"
#include "shell/argument_parser.hpp"
#include "shell/format.hpp"
#include "shell/output.hpp"
#include "shell/steps.hpp"

namespace celestra::database {
namespace {

// The longest answer the dialogue's line input takes.
constexpr std::size_t kMaxAnswerLength = 255;

// ---- checks of the values ----

// A text value as the program holds it (CP437), or a reason why the dialogue could not take it.
// A text with letters the program writes otherwise adds its line to `notes`, when given.
std::string TypedText(const std::string& utf8, const char* what, std::string& cp437,
                      bool strict = false, std::vector<std::string>* notes = nullptr) {
  // Printable ASCII is taken as it is (as ToProgramText would), without making the name of the
  // value for a message that cannot come.
  if (utf8.size() <= kMaxAnswerLength &&
      std::all_of(utf8.begin(), utf8.end(), [](char c) { return c >= 0x20 && c < 0x7F; })) {
    cp437 = utf8;
    return "";
  }
  const platform::ProgramText text =
      platform::ToProgramText(utf8, std::string("the ") + what, strict);
  cp437 = text.text;
  if (!text.problem.empty()) return text.problem;
  if (cp437.size() > kMaxAnswerLength)
    return std::string("the ") + what + " is longer than " + std::to_string(kMaxAnswerLength) +
           " characters";
  if (text.WrittenOtherwise() && notes != nullptr)
    notes->push_back(platform::WrittenOtherwiseNote(what, utf8, text));
  return "";
}

std::string Trimmed(const std::string& text) {
  // Blanks alone are cut, not tabs; a text of nothing but blanks becomes empty.
  const std::size_t start = text.find_first_not_of(' ');
  if (start == std::string::npos) return "";
  return text.substr(start, text.find_last_not_of(' ') - start + 1);
}

std::string Quoted(const std::string& utf8) {
  std::string shown = utf8.size() > 40 ? utf8.substr(0, 40) + "..." : utf8;
  return "'" + shown + "'";
}

// A number as the dialogue's number prompts read it.
std::string TypedNumber(const ImportRow& row, const char* field, const char* form, float& value) {
  // A field that is absent and one that holds just blanks get the same answer.
  auto it = row.values.find(field);
  if (it == row.values.end() || it->second.find_first_not_of(' ') == std::string::npos)
    return std::string("no ") + field;
  double number = 0;
  // The comma is looked for first, so ParseNumber is not asked about a text that holds one.
  if (it->second.find(',') != std::string::npos || !shell::ParseNumber(it->second, number))
    return std::string("bad ") + field + " " + Quoted(it->second) + " (expected " + form + ")";
  // The bound keeps the value well inside the range of a float, so the conversion below cannot
  // overflow.
  if (!std::isfinite(number) || std::fabs(number) >= 1e30)
    return std::string("the ") + field + " " + Quoted(it->second) + " is out of range";
  value = static_cast<float>(number);
  return "";
}

std::string Value(const ImportRow& row, const char* field) {
  // An absent field reads as empty text, which is how the optional names, sex and remarks may be
  // left out.
  auto it = row.values.find(field);
  return it == row.values.end() ? "" : it->second;
}

// Whether the row gives its birth by place or time zone, or its date or time in the ISO or
// 24-hour form, which the resolver turns into the typed values.
bool NeedsResolution(const ImportRow& row) {
  for (const char* field : {"place", "pick", "tz", "fold"})
    if (row.values.count(field) != 0) return true;
  // As the chart command tells an ISO date from a typed one.
  const std::string date = Trimmed(Value(row, "date"));
  const bool iso = date.find('.') == std::string::npos && date.find('-', 1) != std::string::npos;
  return iso || Value(row, "time").find(':') != std::string::npos;
}

// The digits of the year as written after the second dot of a date.
std::size_t YearDigits(const std::string& date) {
  // Looks at no more than the five characters after the second dot. For 3.5.79 it gives 2 and for
  // 3.5.0079 it gives 4, which is how BirthOfRow tells a shortened year from one of the first
  // century.
  const std::size_t second = date.find('.', date.find('.') + 1);
  std::size_t digits = 0;
  for (std::size_t i = second + 1; i < date.size() && i < second + 6; ++i)
    if (date[i] >= '0' && date[i] <= '9') ++digits;
  return digits;
}

std::string BirthOfRow(const ImportRow& row, chart::BirthData& birth) {
  // The checks run in a fixed order and the first problem is returned, so a row with several
  // faults is reported with one. `birth` is partly filled then and must not be used.
  if (row.values.count("date") == 0 || row.values.at("date").empty()) return "no date";
  // The line input drops the blanks around an answer.
  std::string date;
  std::string problem = TypedText(Trimmed(row.values.at("date")), "date", date);
  if (!problem.empty()) return problem;
  float month = 0, day = 0, year = 0;
  if (date == "X" || date == "x" || !chart::ParseDateText(date, month, day, year))
    return "bad date " + Quoted(row.values.at("date")) + " (expected MM.DD.YYYY)";
  // The dialogue asks before it takes a year of the first century; written with four digits
  // the year is meant.
  if (year > 0 && year < 100 && YearDigits(date) < 4)
    return "the year of " + Quoted(row.values.at("date")) +
           " is in the 1st century A.D. (write it with four digits if that is meant)";
  chart::StoreDate(birth, date, month, day, year, 0);

  std::string ampm;
  if (row.values.count("ampm") == 0 || row.values.at("ampm").empty()) return "no ampm";
  problem = TypedText(Trimmed(row.values.at("ampm")), "ampm", ampm);
  if (!problem.empty()) return problem;
  static const std::set<std::string> forms = {"A", "AM", "A.M.", "P", "PM", "P.M."};
  // Upper and lower case are both taken. A text outside the list passes as well when NormalizeAmPm
  // leaves it unchanged, since it already has the stored form.
  if (forms.count(shell::UpperCase(ampm)) == 0 && chart::NormalizeAmPm(ampm) != ampm)
    return "bad ampm " + Quoted(row.values.at("ampm")) + " (expected AM or PM)";
  birth.AmPm = chart::NormalizeAmPm(ampm);

  // Each entry names the field, the form shown in a message and the member of `birth` to fill. All
  // four go through the same test, in this order.
  for (const auto& [field, form, target] :
       {std::tuple{"time", "HH.MM", &birth.TimeEntered},
        std::tuple{"zone", "HH.MM", &birth.ZoneEntered},
        std::tuple{"longitude", "DDD.MM", &birth.LongitudeEntered},
        std::tuple{"latitude", "DD.MM", &birth.LatitudeEntered}}) {
    problem = TypedNumber(row, field, form, *target);
    if (!problem.empty()) return problem;
  }
  // Comes last, when the date, the AM/PM text and the four entered numbers are all in place.
  chart::ConvertBirthData(birth, false);
  return "";
}

std::string NamesOfRow(const ImportRow& row, chart::BirthData& birth, bool strictNames,
                       std::vector<std::string>* notes) {
  // The name dialogue leaves without saving at an X for either name or the sex.
  for (const auto& [field, what, target] :
       {std::tuple{"firstName", "first name", &birth.FirstName},
        std::tuple{"lastName", "last name", &birth.LastName}, std::tuple{"sex", "sex", &birth.Sex},
        std::tuple{"remarks", "remarks", &birth.Remarks}}) {
    const std::string problem = TypedText(Value(row, field), what, *target, strictNames, notes);
    if (!problem.empty()) return problem;
    if (std::string_view(field) != "remarks" && (*target == "X" || *target == "x"))
      return std::string("a ") + what + " of X cannot be saved (it leaves the save dialogue)";
  }
  birth.Remarks.resize(20, ' ');
  shell::UpperCaseInPlace(birth.FirstName, birth.LastName, birth.Sex, birth.Remarks);
  return "";
}

}  // namespace

std::string ChartOfRow(const ImportRow& given, const shell::Settings& settings, ImportedChart& out,
                       bool strictNames, std::vector<std::string>* notes,
                       const BirthResolver& resolver) {
  ImportRow resolved;
  const ImportRow* row = &given;
  if (resolver && NeedsResolution(given)) {
    resolved = given;
    const std::string problem = resolver(resolved);
    if (!problem.empty()) return problem;
    row = &resolved;
  }
  auto chart = std::make_unique<chart::ChartData>();
  std::string problem = BirthOfRow(*row, chart->birth);
  if (problem.empty()) problem = NamesOfRow(*row, chart->birth, strictNames, notes);
  if (!problem.empty()) return problem;
  // As a first display of a run from the main menu computes it.
  chart->ChartSlot = 0;
  chart->FreshChartFlag = 1;
  chart->PointCount = settings.pointCountDefault;
  try {
    chart::ChartChoices numbersOnly;
    numbersOnly.texts = false;
    chart::ComputeChart(*chart, settings, numbersOnly);
  } catch (const Failure& failure) {
    // The message's first line, without the error line number that follows it.
    const std::string message = shell::CalculationFailureMessage(failure);
    return message.substr(0, message.find('\n'));
  }
  try {
    out.record = RecordFromChart(*chart, settings, steps::kSaveRecordFill);
  } catch (const Failure&) {
    return "a value is too large for the chart file";
  }
  out.line = row->line;
  out.firstName = chart->birth.FirstName;
  out.lastName = chart->birth.LastName;
  return "";
}

}  // namespace celestra::database
