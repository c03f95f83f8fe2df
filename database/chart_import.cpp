#include "database/chart_import.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <iostream>
#include <memory>
#include <set>
#include <tuple>

#include "app/exit_status.hpp"
#include "chart/birth_data.hpp"
#include "chart/compute_chart.hpp"
#include "database/chart_file.hpp"
#include "database/commit.hpp"
#include "database/database_lock.hpp"
#include "database/db_command.hpp"
#include "database/import_writer.hpp"
#include "database/names_index.hpp"
#include "engine/failure.hpp"
#include "platform/checked_files.hpp"
#include "platform/cp437.hpp"
#include "platform/printer.hpp"
#include "platform/program_text.hpp"
#include "platform/progress_meter.hpp"
#include "platform/screen.hpp"
#include "shell/argument_parser.hpp"
#include "shell/format.hpp"
#include "shell/output.hpp"
#include "shell/steps.hpp"

namespace celestra::database {
namespace {

constexpr const char* kCommand = "celestra db import";
// The longest answer the dialogue's line input takes.
constexpr std::size_t kMaxAnswerLength = 255;

// The field names of a row, and the other names their columns go by in the exported CSV.
const std::map<std::string, std::string>& FieldAliases() {
  static const std::map<std::string, std::string> aliases = {
      {"firstName", "firstName"}, {"lastName", "lastName"}, {"sex", "sex"},
      {"date", "date"},           {"birthDate", "date"},    {"time", "time"},
      {"birthTime", "time"},      {"ampm", "ampm"},         {"amPm", "ampm"},
      {"zone", "zone"},           {"timeZone", "zone"},     {"longitude", "longitude"},
      {"latitude", "latitude"},   {"remarks", "remarks"}};
  return aliases;
}

const char* const kRequiredFields[] = {"date", "time", "ampm", "zone", "longitude", "latitude"};

// Columns of the exported CSV that hold what the calculation gives; an import calculates them
// again with the current parameters.
bool IsCalculatedColumn(const std::string& name) {
  static const std::set<std::string> calculated = [] {
    std::set<std::string> names = {"record", "houseSystem", "zodiac", "siderealDelta"};
    for (const char* point : {"SUN", "MOO", "MER", "VEN", "MAR", "JUP", "SAT", "URA", "NEP", "PLU",
                              "ASC", "MID", "MNN", "MSN", "PF"})
      names.insert(point);
    for (int k = 1; k <= 12; ++k) names.insert("cusp" + std::to_string(k));
    return names;
  }();
  return calculated.count(name) != 0;
}

// ---- CSV ----

// Splits the text into rows of fields; a quoted field may hold commas, doubled quotes and line
// ends. Each row keeps the line it starts on.
struct CsvRow {
  int line = 0;
  std::vector<std::string> fields;
  bool badQuote = false;  // text after a closing quote, or a quote left open
};

std::vector<CsvRow> SplitCsv(const std::string& text) {
  std::vector<CsvRow> rows;
  std::size_t pos = 0;
  int line = 1;
  while (pos < text.size()) {
    CsvRow row;
    row.line = line;
    std::string field;
    bool rowEnded = false;
    while (!rowEnded) {
      if (pos < text.size() && text[pos] == '"') {
        ++pos;
        for (;;) {
          if (pos >= text.size()) {
            row.badQuote = true;
            break;
          }
          const char c = text[pos++];
          if (c == '"') {
            if (pos < text.size() && text[pos] == '"') {
              field += '"';
              ++pos;
              continue;
            }
            break;
          }
          if (c == '\n') ++line;
          field += c;
        }
        if (pos < text.size() && text[pos] != ',' && text[pos] != '\n' && text[pos] != '\r')
          row.badQuote = true;
      }
      while (pos < text.size() && text[pos] != ',' && text[pos] != '\n') {
        // The CR of a CR LF line end, or of the text's last line, is not part of the field.
        if (!(text[pos] == '\r' && (pos + 1 == text.size() || text[pos + 1] == '\n')))
          field += text[pos];
        ++pos;
      }
      row.fields.push_back(std::move(field));
      field.clear();
      if (pos >= text.size()) {
        rowEnded = true;
      } else if (text[pos] == '\n') {
        ++pos;
        ++line;
        rowEnded = true;
      } else {
        ++pos;  // the comma
      }
    }
    if (row.fields.size() == 1 && row.fields[0].empty() && !row.badQuote) continue;  // blank
    rows.push_back(std::move(row));
  }
  return rows;
}

ImportRows ReadCsv(const std::string& text) {
  ImportRows result;
  std::vector<CsvRow> rows = SplitCsv(text);
  if (rows.empty()) return result;
  const CsvRow& header = rows[0];
  // For each column the field it fills; empty for a column passed over.
  std::vector<std::string> columns;
  std::set<std::string> given;
  for (const std::string& name : header.fields) {
    auto alias = FieldAliases().find(name);
    if (alias != FieldAliases().end()) {
      if (!given.insert(alias->second).second) {
        result.problem = "line " + std::to_string(header.line) + ": column '" + name +
                         "' gives the " + alias->second + " a second time";
        return result;
      }
      columns.push_back(alias->second);
    } else if (IsCalculatedColumn(name)) {
      columns.emplace_back();
    } else {
      result.problem = "line " + std::to_string(header.line) + ": unknown column '" + name + "'";
      return result;
    }
  }
  for (const char* field : kRequiredFields) {
    if (given.count(field) == 0) {
      result.problem = "line " + std::to_string(header.line) + ": no column for the " +
                       std::string(field) + " in the header";
      return result;
    }
  }
  for (std::size_t r = 1; r < rows.size(); ++r) {
    const CsvRow& row = rows[r];
    if (row.badQuote) {
      result.rejected.push_back({row.line, "a quoted field is not closed properly"});
      continue;
    }
    if (row.fields.size() != columns.size()) {
      result.rejected.push_back({row.line, "it has " + std::to_string(row.fields.size()) +
                                               " fields, the header " +
                                               std::to_string(columns.size())});
      continue;
    }
    ImportRow imported;
    imported.line = row.line;
    for (std::size_t c = 0; c < columns.size(); ++c)
      if (!columns[c].empty()) imported.values[columns[c]] = row.fields[c];
    result.rows.push_back(std::move(imported));
  }
  return result;
}

// ---- JSON lines ----

// Reads one JSON object of a line; the values of the field names are kept as text (a number as
// written, a string decoded), other keys and nested values are passed over.
class JsonLine {
 public:
  explicit JsonLine(const std::string& text) : text_(text) {}

  // Empty on success, else what is wrong.
  std::string Read(std::map<std::string, std::string>& values) {
    try {
      Blank();
      Members(values, true);
      Blank();
      if (pos_ != text_.size()) throw std::string("text after the object");
      return "";
    } catch (const std::string& problem) {
      return "not a JSON object of birth fields: " + problem;
    }
  }

 private:
  // An object's members: the birth fields by any of their names; at the top, a "birth" object
  // (as a chart object holds them) is read for them too.
  void Members(std::map<std::string, std::string>& values, bool top) {
    Expect('{');
    Blank();
    if (Peek() == '}') {
      ++pos_;
      return;
    }
    for (;;) {
      Blank();
      if (Peek() != '"') throw std::string("a key in double quotes expected");
      const std::string key = String();
      Blank();
      Expect(':');
      Blank();
      auto alias = FieldAliases().find(key);
      if (alias != FieldAliases().end()) {
        std::string value;
        if (Scalar(value)) {
          if (values.count(alias->second) != 0)
            throw "the " + alias->second + " is given twice ('" + key + "')";
          values[alias->second] = value;
        }
      } else if (top && key == "birth" && Peek() == '{') {
        Members(values, false);
      } else {
        Skip(0);
      }
      Blank();
      if (Peek() == ',') {
        ++pos_;
        continue;
      }
      Expect('}');
      return;
    }
  }
  char Peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
  void Blank() {
    while (pos_ < text_.size() && std::strchr(" \t\r\n", text_[pos_]) != nullptr) ++pos_;
  }
  void Expect(char c) {
    if (Peek() != c) throw std::string("'") + c + "' expected";
    ++pos_;
  }
  unsigned Hex4() {
    if (text_.size() - pos_ < 4) throw std::string("a bad \\u escape");
    unsigned value = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = text_[pos_++];
      value <<= 4;
      if (c >= '0' && c <= '9') {
        value |= static_cast<unsigned>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        value |= static_cast<unsigned>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        value |= static_cast<unsigned>(c - 'A' + 10);
      } else {
        throw std::string("a bad \\u escape");
      }
    }
    return value;
  }
  std::string String() {
    Expect('"');
    std::string out;
    for (;;) {
      if (pos_ >= text_.size()) throw std::string("a string is not closed");
      const char c = text_[pos_++];
      if (c == '"') return out;
      if (static_cast<unsigned char>(c) < 0x20)
        throw std::string("a control character in a string");
      if (c != '\\') {
        out += c;
        continue;
      }
      const char e = Peek();
      ++pos_;
      switch (e) {
        case '"':
        case '\\':
        case '/':
          out += e;
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          char32_t cp = Hex4();
          if (cp >= 0xD800 && cp < 0xDC00) {
            if (Peek() != '\\' || pos_ + 1 >= text_.size() || text_[pos_ + 1] != 'u')
              throw std::string("a lone surrogate in \\u escapes");
            pos_ += 2;
            const unsigned low = Hex4();
            if (low < 0xDC00 || low >= 0xE000) throw std::string("a lone surrogate in \\u escapes");
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          } else if (cp >= 0xDC00 && cp < 0xE000) {
            throw std::string("a lone surrogate in \\u escapes");
          }
          platform::AppendUtf8(out, cp);
          break;
        }
        default:
          throw std::string("a bad escape in a string");
      }
    }
  }
  std::string Number() {
    const std::size_t start = pos_;
    if (Peek() == '-') ++pos_;
    while (pos_ < text_.size() && std::strchr("0123456789.eE+-", text_[pos_]) != nullptr) ++pos_;
    const std::string number = text_.substr(start, pos_ - start);
    char* end = nullptr;
    errno = 0;
    std::strtod(number.c_str(), &end);
    if (number.empty() || end != number.c_str() + number.size()) throw std::string("a bad value");
    return number;
  }
  bool Word(const char* word) {
    const std::size_t length = std::strlen(word);
    if (text_.compare(pos_, length, word) != 0) return false;
    pos_ += length;
    return true;
  }
  // A string or a number as text; false for null (the field is not given).
  bool Scalar(std::string& value) {
    const char c = Peek();
    if (c == '"') {
      value = String();
      return true;
    }
    if (c == '-' || (c >= '0' && c <= '9')) {
      value = Number();
      return true;
    }
    if (Word("null")) return false;
    throw std::string("a birth field must be a string or a number");
  }
  void Skip(int depth) {
    if (depth > 64) throw std::string("values nested too deep");
    const char c = Peek();
    if (c == '"') {
      String();
    } else if (c == '{' || c == '[') {
      const char close = c == '{' ? '}' : ']';
      ++pos_;
      Blank();
      if (Peek() == close) {
        ++pos_;
        return;
      }
      for (;;) {
        Blank();
        if (close == '}') {
          String();
          Blank();
          Expect(':');
          Blank();
        }
        Skip(depth + 1);
        Blank();
        if (Peek() == ',') {
          ++pos_;
          continue;
        }
        Expect(close);
        return;
      }
    } else if (!Word("true") && !Word("false") && !Word("null")) {
      Number();
    }
  }

  const std::string& text_;
  std::size_t pos_ = 0;
};

ImportRows ReadJsonLines(const std::string& text) {
  ImportRows result;
  std::size_t start = 0;
  int line = 0;
  while (start < text.size()) {
    ++line;
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string content = text.substr(start, end - start);
    start = end + 1;
    if (content.find_first_not_of(" \t\r") == std::string::npos) continue;
    ImportRow row;
    row.line = line;
    const std::string problem = JsonLine(content).Read(row.values);
    if (!problem.empty()) {
      result.rejected.push_back({line, problem});
      continue;
    }
    result.rows.push_back(std::move(row));
  }
  return result;
}

// ---- checks of the values ----

// A text value as the program holds it (CP437), or a reason why the dialogue could not take it.
// A text with letters the program writes otherwise adds its line to `notes`, when given.
std::string TypedText(const std::string& utf8, const char* what, std::string& cp437,
                      bool strict = false, std::vector<std::string>* notes = nullptr) {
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
  auto it = row.values.find(field);
  if (it == row.values.end() || it->second.find_first_not_of(' ') == std::string::npos)
    return std::string("no ") + field;
  double number = 0;
  if (it->second.find(',') != std::string::npos || !shell::ParseNumber(it->second, number))
    return std::string("bad ") + field + " " + Quoted(it->second) + " (expected " + form + ")";
  if (!std::isfinite(number) || std::fabs(number) >= 1e30)
    return std::string("the ") + field + " " + Quoted(it->second) + " is out of range";
  value = static_cast<float>(number);
  return "";
}

std::string Value(const ImportRow& row, const char* field) {
  auto it = row.values.find(field);
  return it == row.values.end() ? "" : it->second;
}

// The digits of the year as written after the second dot of a date.
std::size_t YearDigits(const std::string& date) {
  const std::size_t second = date.find('.', date.find('.') + 1);
  std::size_t digits = 0;
  for (std::size_t i = second + 1; i < date.size() && i < second + 6; ++i)
    if (date[i] >= '0' && date[i] <= '9') ++digits;
  return digits;
}

std::string BirthOfRow(const ImportRow& row, chart::BirthData& birth) {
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
  if (forms.count(shell::UpperCase(ampm)) == 0 && chart::NormalizeAmPm(ampm) != ampm)
    return "bad ampm " + Quoted(row.values.at("ampm")) + " (expected AM or PM)";
  birth.AmPm = chart::NormalizeAmPm(ampm);

  for (const auto& [field, form, target] :
       {std::tuple{"time", "HH.MM", &birth.TimeEntered},
        std::tuple{"zone", "HH.MM", &birth.ZoneEntered},
        std::tuple{"longitude", "DDD.MM", &birth.LongitudeEntered},
        std::tuple{"latitude", "DD.MM", &birth.LatitudeEntered}}) {
    problem = TypedNumber(row, field, form, *target);
    if (!problem.empty()) return problem;
  }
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

ImportRows ReadImportRows(const std::string& input) {
  std::string text = input;
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return text[first] == '{' ? ReadJsonLines(text) : ReadCsv(text);
}

std::string ChartOfRow(const ImportRow& row, const shell::Settings& settings, ImportedChart& out,
                       bool strictNames, std::vector<std::string>* notes) {
  auto chart = std::make_unique<chart::ChartData>();
  std::string problem = BirthOfRow(row, chart->birth);
  if (problem.empty()) problem = NamesOfRow(row, chart->birth, strictNames, notes);
  if (!problem.empty()) return problem;
  // As a first display of a run from the main menu computes it.
  chart->ChartSlot = 0;
  chart->FreshChartFlag = 1;
  chart->PointCount = settings.pointCountDefault;
  try {
    chart::ComputeChart(*chart, settings);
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
  out.line = row.line;
  out.firstName = chart->birth.FirstName;
  out.lastName = chart->birth.LastName;
  return "";
}

int RunImport(const std::vector<std::string>& args) {
  std::string source;
  std::string custom;
  bool skipBad = false;
  bool quiet = false;
  bool strictNames = false;
  try {
    const shell::ParsedArguments parsed =
        shell::ParseArguments(args, {"--custom"}, {"--skip-bad", "--quiet", "--strict-names"});
    if (parsed.positional.empty() || parsed.positional[0].empty())
      throw shell::UsageError{"missing FILE (- reads standard input)"};
    if (parsed.positional.size() > 1)
      throw shell::UsageError{"unexpected argument '" + parsed.positional[1] + "'"};
    source = parsed.positional[0];
    if (parsed.Has("--custom")) custom = parsed.values.at("--custom");
    skipBad = parsed.Flag("--skip-bad");
    quiet = parsed.Flag("--quiet");
    strictNames = parsed.Flag("--strict-names");
  } catch (const shell::UsageError& error) {
    std::cerr << shell::UsageErrorLine("db import", error.message);
    return app::kExitBadArguments;
  }
  shell::Settings settings;
  try {
    settings = SettingsFor(custom);
  } catch (const shell::CustomValueError& error) {
    std::cerr << kCommand << ": bad value " << (custom.empty() ? "in CUSTOM.ZOD" : "for --custom")
              << ": " << shell::CustomValueMessage(error) << "\n";
    return app::kExitBadArguments;
  }
  shell::DeriveSettings(settings);

  const long limit = static_cast<long>(kImportTextLimit);
  platform::InputFile input = source == "-" ? platform::ReadInputDescriptor(STDIN_FILENO, limit)
                                            : platform::ReadInputFile(source, limit);
  if (input.problem != platform::FileProblem::kNone) {
    std::cerr << kCommand << ": cannot read " << (source == "-" ? "standard input" : source) << ": "
              << platform::FileProblemText(input.problem, input.err, limit) << "\n";
    return app::kExitMissingData;
  }
  const std::string text = std::move(input.text);

  ImportRows read = ReadImportRows(text);
  if (!read.problem.empty()) {
    std::cerr << kCommand << ": " << read.problem << "\nNothing was imported.\n";
    return app::kExitMissingData;
  }
  std::vector<ImportedChart> charts;
  charts.reserve(read.rows.size());
  std::vector<RejectedRow> rejected = std::move(read.rejected);
  // Each name written otherwise is said once, at the first row that has it.
  std::vector<RejectedRow> notes;
  std::set<std::string> notesSaid;
  {
    auto progress =
        platform::ProgressMeter::OnStandardError("import", "charts", read.rows.size(), quiet);
    for (std::size_t k = 0; k < read.rows.size(); ++k) {
      ImportedChart chart;
      std::vector<std::string> rowNotes;
      const std::string problem = ChartOfRow(read.rows[k], settings, chart, strictNames, &rowNotes);
      for (const auto& note : rowNotes)
        if (notesSaid.insert(note).second) notes.push_back({read.rows[k].line, note});
      if (problem.empty()) {
        charts.push_back(std::move(chart));
      } else {
        rejected.push_back({read.rows[k].line, problem});
      }
      progress.Update(k + 1);
    }
  }
  for (const auto& note : notes)
    std::cerr << kCommand << ": line " << note.line << ": " << note.reason << "\n";
  std::sort(rejected.begin(), rejected.end(),
            [](const RejectedRow& a, const RejectedRow& b) { return a.line < b.line; });
  for (const auto& row : rejected)
    std::cerr << kCommand << ": line " << row.line << ": " << row.reason
              << (skipBad ? " (skipped)" : "") << "\n";
  if (!rejected.empty() && !skipBad) {
    std::cerr << kCommand << ": nothing was imported (--skip-bad imports the other rows)\n";
    return app::kExitMissingData;
  }
  if (charts.empty()) {
    shell::WriteStandardOutput("No charts imported.\n");
    return app::kExitOk;
  }

  platform::Screen screen;
  platform::Printer printer;
  platform::Files files(screen, printer);
  platform::FaultPlanFromEnvironment faults(files);
  shell::FailureFlags flags;
  std::int32_t first = 0;
  try {
    first = SaveImportedCharts(files, flags, charts);
  } catch (const ImportRefused& refused) {
    std::cerr << kCommand << ": " << refused.reason << ".\nNothing was imported.\n";
    return app::kExitMissingData;
  } catch (const ImportPending& pending) {
    std::cerr << kCommand << ": cannot save: " << FileErrorText(pending.code) << " (error "
              << pending.code
              << ").\nThe import is kept in JOURNAL.ZOD and is completed by the next use of "
                 "the database ('celestra db recover'); do not import the file again.\n";
    return app::kExitOutputFailure;
  } catch (const LockWaitAbandoned&) {
    std::cerr << kCommand << ": the chart file is in use by another process; gave up after "
              << LockTimeoutSeconds() << " s\nNothing was imported.\n";
    return app::kExitMissingData;
  } catch (const JournalUnusable& unusable) {
    std::cerr << kCommand << ": " << unusable.Message() << ".\nNothing was imported. "
              << "'celestra db recover --discard' sets the journal aside (a copy is kept).\n";
    return app::kExitMissingData;
  } catch (const Failure& failure) {
    std::cerr << kCommand << ": cannot save: " << FileErrorText(failure.code) << " (error "
              << failure.code << ").\nNothing was imported.\n";
    return app::kExitOutputFailure;
  }
  const auto last = first + static_cast<std::int32_t>(charts.size()) - 1;
  std::string said = charts.size() == 1
                         ? "Imported 1 chart as record " + std::to_string(first)
                         : "Imported " + std::to_string(charts.size()) + " charts as records " +
                               std::to_string(first) + " to " + std::to_string(last);
  if (skipBad && !rejected.empty())
    said += "; " + std::to_string(rejected.size()) + (rejected.size() == 1 ? " row" : " rows") +
            " skipped";
  shell::WriteStandardOutput(said + ".\n");
  return app::kExitOk;
}

}  // namespace celestra::database
