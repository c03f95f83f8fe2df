#include "database/import_rows.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <istream>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <vector>

#include "platform/interrupted.hpp"

namespace celestra::database {
namespace {

using Traits = std::char_traits<char>;
// The text is read in pieces of this size.
constexpr std::size_t kPieceBytes = 1u << 16;

// The field names of a row, and the other names their columns and keys go by in the exported
// CSV and JSON.
const std::map<std::string, std::string>& FieldAliases() {
  static const std::map<std::string, std::string> aliases = {{"firstName", "firstName"},
                                                             {"lastName", "lastName"},
                                                             {"sex", "sex"},
                                                             {"date", "date"},
                                                             {"birthDate", "date"},
                                                             {"time", "time"},
                                                             {"birthTime", "time"},
                                                             {"ampm", "ampm"},
                                                             {"amPm", "ampm"},
                                                             {"zone", "zone"},
                                                             {"timeZone", "zone"},
                                                             {"longitude", "longitude"},
                                                             {"latitude", "latitude"},
                                                             {"remarks", "remarks"},
                                                             {"place", "place"},
                                                             {"pick", "pick"},
                                                             {"tz", "tz"},
                                                             {"fold", "fold"}};
  return aliases;
}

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

bool IsEnd(Traits::int_type c) {
  return Traits::eq_int_type(c, Traits::eof());
}

// Passes over blanks and line ends.
void SkipBlank(RowText& text) {
  for (;;) {
    const auto c = text.sgetc();
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return;
    text.sbumpc();
  }
}

// Passes over the rest of the line, its line end included.
void SkipLine(RowText& text) {
  for (;;) {
    const auto c = text.sbumpc();
    if (IsEnd(c) || c == '\n') return;
  }
}

std::string TextProblem(const RowText& text) {
  if (text.tooLong())
    return "the text is longer than " + std::to_string(kImportTextLimit) + " bytes";
  if (text.readError() != 0)
    return std::string("cannot read on: ") + std::strerror(text.readError());
  return "";
}

// ---- CSV ----

// One row of fields; a quoted field may hold commas, doubled quotes and line ends.
struct CsvRow {
  int line = 0;
  std::vector<std::string> fields;
  bool badQuote = false;  // text after a closing quote, or a quote left open
};

// The next row that is not blank; false at the end of the text.
bool NextCsvRow(RowText& text, CsvRow& row) {
  for (;;) {
    if (IsEnd(text.sgetc())) return false;
    // The row's vector is kept from row to row, so that its room is not made again for each.
    row.fields.clear();
    row.badQuote = false;
    row.line = text.Line();
    std::string field;
    for (;;) {
      auto c = text.sgetc();
      if (c == '"') {
        text.sbumpc();
        for (;;) {
          c = text.sbumpc();
          if (IsEnd(c)) {
            row.badQuote = true;
            break;
          }
          if (c == '"') {
            if (text.sgetc() != '"') break;
            text.sbumpc();
          }
          field += Traits::to_char_type(c);
        }
        c = text.sgetc();
        if (!IsEnd(c) && c != ',' && c != '\n' && c != '\r') row.badQuote = true;
      }
      for (;;) {
        c = text.sgetc();
        if (IsEnd(c) || c == ',' || c == '\n') break;
        text.sbumpc();
        // The CR of a CR LF line end, or of the text's last line, is not part of the field.
        if (c == '\r' && (IsEnd(text.sgetc()) || text.sgetc() == '\n')) continue;
        field += Traits::to_char_type(c);
      }
      row.fields.push_back(std::move(field));
      field.clear();
      if (c == ',') {
        text.sbumpc();
        continue;
      }
      if (c == '\n') text.sbumpc();
      break;
    }
    if (row.fields.size() == 1 && row.fields[0].empty() && !row.badQuote) continue;  // blank
    return true;
  }
}

// What a header lacks: a column for each value a chart needs, given by place and zone or typed.
std::string MissingColumn(const std::set<std::string>& given) {
  const bool place = given.count("place") != 0;
  const struct {
    const char* field;
    bool replaced;
  } needed[] = {{"date", false},
                {"time", false},
                {"zone", place || given.count("tz") != 0},
                {"longitude", place},
                {"latitude", place}};
  for (const auto& n : needed)
    if (!n.replaced && given.count(n.field) == 0) return n.field;
  return "";
}

std::string ReadCsv(RowText& text, const RowSink& sink) {
  CsvRow header;
  if (!NextCsvRow(text, header)) return TextProblem(text);
  // For each column the field it fills; empty for a column passed over.
  std::vector<std::string> columns;
  std::set<std::string> given;
  const std::string where = "line " + std::to_string(header.line) + ": ";
  for (const std::string& field : header.fields) {
    // Blanks around a column's name are dropped ("firstName, date, time" as typed by hand).
    const std::size_t start = field.find_first_not_of(" \t");
    const std::string name = start == std::string::npos
                                 ? ""
                                 : field.substr(start, field.find_last_not_of(" \t") - start + 1);
    auto alias = FieldAliases().find(name);
    if (alias != FieldAliases().end()) {
      if (!given.insert(alias->second).second)
        return where + "column '" + name + "' gives the " + alias->second + " a second time";
      columns.push_back(alias->second);
    } else if (IsCalculatedColumn(name)) {
      columns.emplace_back();
    } else {
      return where + "unknown column '" + name + "'";
    }
  }
  const std::string missing = MissingColumn(given);
  if (!missing.empty()) return where + "no column for the " + missing + " in the header";
  CsvRow row;
  while (NextCsvRow(text, row)) {
    if (row.badQuote) {
      sink.rejected({row.line, "a quoted field is not closed properly"});
    } else if (row.fields.size() != columns.size()) {
      sink.rejected({row.line, "it has " + std::to_string(row.fields.size()) +
                                   " fields, the header " + std::to_string(columns.size())});
    } else {
      ImportRow imported;
      imported.line = row.line;
      for (std::size_t c = 0; c < columns.size(); ++c)
        if (!columns[c].empty()) imported.values[columns[c]] = std::move(row.fields[c]);
      sink.row(std::move(imported));
    }
  }
  return TextProblem(text);
}

// ---- JSON ----

// The events of one JSON value at a time, turned into rows: a top-level object is a row (its
// birth fields at its top or in its "birth" member) unless it holds the rows as a "charts"
// array; so is each object in a top-level array.
class JsonRows : public nlohmann::json_sax<nlohmann::json> {
 public:
  JsonRows(RowText& text, const RowSink& sink) : text_(text), sink_(sink) {}

  // Before each top-level value.
  void Start() {
    frames_.clear();
    document_ = false;
    topRow_.reset();
    error_.clear();
  }
  // Whether the value holds its rows in an array: a broken one cannot be read on.
  bool document() const { return document_; }
  const std::string& error() const { return error_; }
  // The row of a top-level object, once its value has ended.
  std::optional<RejectedRow>& topRejected() { return topRejected_; }
  std::optional<ImportRow>& topRow() { return topRow_; }

  bool null() override { return Scalar(nullptr); }
  bool boolean(bool) override { return NotText(); }
  bool number_integer(number_integer_t value) override {
    const std::string text = std::to_string(value);
    return Scalar(&text);
  }
  bool number_unsigned(number_unsigned_t value) override {
    const std::string text = std::to_string(value);
    return Scalar(&text);
  }
  // The number as written: HH.MM and DDD.MM values stay exactly as typed.
  bool number_float(number_float_t, const string_t& text) override { return Scalar(&text); }
  bool string(string_t& text) override { return Scalar(&text); }
  bool binary(binary_t&) override { return NotText(); }

  bool start_object(std::size_t) override {
    Role role = Role::kOther;
    if (frames_.empty()) {
      role = Role::kTopRow;
      BeginRow();
    } else {
      Frame& parent = frames_.back();
      if (parent.role == Role::kRows) {
        role = Role::kRow;
        BeginRow();
      } else if (IsRow(parent.role) && parent.key == "birth") {
        role = Role::kBirth;
      } else if (parent.role == Role::kBirth && parent.key == "typed") {
        role = Role::kTyped;
      } else {
        FieldNotText(parent);
      }
      parent.key.clear();
    }
    frames_.push_back({role, {}});
    return true;
  }
  bool key(string_t& name) override {
    frames_.back().key = name;
    return true;
  }
  bool end_object() override {
    const Role role = frames_.back().role;
    frames_.pop_back();
    if (role == Role::kRow) EndRow(false);
    if (role == Role::kTopRow && !document_) EndRow(true);
    return true;
  }
  bool start_array(std::size_t) override {
    Role role = Role::kOther;
    if (frames_.empty()) {
      role = Role::kRows;
      document_ = true;
    } else {
      Frame& parent = frames_.back();
      if (parent.role == Role::kTopRow && parent.key == "charts") {
        role = Role::kRows;
        document_ = true;
      } else if (parent.role == Role::kRows) {
        sink_.rejected({text_.Line(), Reason("an item of the array that is not an object")});
      } else {
        FieldNotText(parent);
      }
      parent.key.clear();
    }
    frames_.push_back({role, {}});
    return true;
  }
  bool end_array() override {
    frames_.pop_back();
    return true;
  }
  bool parse_error(std::size_t, const std::string&,
                   const nlohmann::detail::exception& failure) override {
    // The parser's own words, without its reference number and position.
    std::string what = failure.what();
    const std::size_t column = what.find("column ");
    const std::size_t colon = what.find(": ", column == std::string::npos ? 0 : column);
    error_ = colon == std::string::npos ? what : what.substr(colon + 2);
    return false;
  }

 private:
  enum class Role { kTopRow, kRow, kBirth, kTyped, kRows, kOther };
  struct Frame {
    Role role;
    std::string key;  // of the member whose value comes next
  };
  static bool IsRow(Role role) { return role == Role::kTopRow || role == Role::kRow; }

  void BeginRow() {
    row_ = ImportRow{};
    row_.line = text_.Line();
    typed_.clear();
    problem_.clear();
  }
  void EndRow(bool top) {
    for (auto& [field, value] : typed_) row_.values[field] = std::move(value);
    if (top) {
      if (problem_.empty()) {
        topRow_ = std::move(row_);
      } else {
        topRejected_ = RejectedRow{row_.line, Reason(problem_)};
      }
    } else if (problem_.empty()) {
      sink_.row(std::move(row_));
    } else {
      sink_.rejected({row_.line, Reason(problem_)});
    }
  }
  static std::string Reason(const std::string& problem) {
    return "not a JSON object of birth fields: " + problem;
  }
  // A value that is not an object or array. `text` is null for null (the field is not given).
  bool Scalar(const std::string* text) {
    if (frames_.empty()) {
      sink_.rejected({text_.Line(), Reason("a value that is not an object")});
      return true;
    }
    Frame& frame = frames_.back();
    if (frame.role == Role::kRows) {
      sink_.rejected({text_.Line(), Reason("an item of the array that is not an object")});
      return true;
    }
    const auto alias = FieldAliases().find(frame.key);
    const bool fields = IsRow(frame.role) || frame.role == Role::kBirth;
    if (alias != FieldAliases().end() && text != nullptr) {
      if (frame.role == Role::kTyped) {
        typed_[alias->second] = *text;
      } else if (fields && problem_.empty()) {
        if (!row_.values.emplace(alias->second, *text).second)
          problem_ = "the " + alias->second + " is given twice ('" + frame.key + "')";
      }
    }
    frame.key.clear();
    return true;
  }
  bool NotText() {
    if (!frames_.empty()) {
      FieldNotText(frames_.back());
      frames_.back().key.clear();
    }
    return Scalar(nullptr);
  }
  // A member of a row that is a birth field but holds no string or number.
  void FieldNotText(const Frame& frame) {
    const bool fields = IsRow(frame.role) || frame.role == Role::kBirth;
    if (fields && FieldAliases().count(frame.key) != 0 && problem_.empty())
      problem_ = "a birth field must be a string or a number";
  }

  RowText& text_;
  const RowSink& sink_;
  std::vector<Frame> frames_;
  bool document_ = false;
  ImportRow row_;
  std::map<std::string, std::string> typed_;  // the strings of a "typed" member, which win
  std::string problem_;
  std::optional<ImportRow> topRow_;
  std::optional<RejectedRow> topRejected_;
  std::string error_;
};

// Whether only blanks are left on the line; the line end is taken too.
bool RestOfLineBlank(RowText& text) {
  for (;;) {
    const auto c = text.sgetc();
    if (IsEnd(c)) return true;
    if (c == '\n') {
      text.sbumpc();
      return true;
    }
    if (c != ' ' && c != '\t' && c != '\r') return false;
    text.sbumpc();
  }
}

std::string ReadJson(RowText& text, const RowSink& sink) {
  std::istream in(&text);
  JsonRows rows(text, sink);
  for (;;) {
    SkipBlank(text);
    if (IsEnd(text.sgetc())) break;
    const int line = text.Line();
    rows.Start();
    const bool parsed =
        nlohmann::json::sax_parse(in, &rows, nlohmann::json::input_format_t::json, false);
    std::string problem = TextProblem(text);
    if (!problem.empty()) return problem;
    if (!parsed) {
      if (rows.document())
        return "line " + std::to_string(text.Line()) + ": not a JSON document: " + rows.error();
      sink.rejected({line, "not a JSON object of birth fields: " + rows.error()});
      if (!text.AfterLineEnd()) SkipLine(text);
      rows.topRow().reset();
      rows.topRejected().reset();
      continue;
    }
    // A value of one line is a JSON line: nothing may follow it there.
    if (!rows.document() && text.Line() == line && !RestOfLineBlank(text)) {
      sink.rejected({line, "not a JSON object of birth fields: text after the object"});
      SkipLine(text);
      rows.topRow().reset();
      rows.topRejected().reset();
      continue;
    }
    if (rows.topRow()) sink.row(std::move(*rows.topRow()));
    if (rows.topRejected()) sink.rejected(std::move(*rows.topRejected()));
    rows.topRow().reset();
    rows.topRejected().reset();
  }
  return TextProblem(text);
}

}  // namespace

RowText::RowText(int fd) : fd_(fd) {}

RowText::RowText(std::string text) : buffer_(std::move(text)) {
  if (buffer_.size() > kImportTextLimit) {
    tooLong_ = true;
    buffer_.clear();
  }
  char* start = buffer_.data();
  setg(start, start, start + buffer_.size());
  counted_ = start;
}

void RowText::CountTo(const char* end) {
  for (const char* p = counted_; p != nullptr && p < end; ++p)
    if (*p == '\n') ++line_;
  counted_ = end;
}

int RowText::Line() {
  CountTo(gptr());
  return line_;
}

RowText::int_type RowText::underflow() {
  if (gptr() < egptr()) return Traits::to_int_type(*gptr());
  if (fd_ < 0 || tooLong_ || readError_ != 0) return Traits::eof();
  CountTo(egptr());
  before_ += egptr() - eback();
  buffer_.resize(kPieceBytes);
  const ssize_t n =
      platform::RetryInterrupted([&] { return ::read(fd_, buffer_.data(), buffer_.size()); });
  std::size_t got = n < 0 ? 0 : static_cast<std::size_t>(n);
  if (n < 0) readError_ = errno;
  if (static_cast<std::uint64_t>(before_) + got > kImportTextLimit) {
    tooLong_ = true;
    got = 0;
  }
  char* start = buffer_.data();
  setg(start, start, start + got);
  counted_ = start;
  return got == 0 ? Traits::eof() : Traits::to_int_type(*start);
}

std::string ReadRows(RowText& text, const RowSink& sink) {
  // A byte-order mark is not part of the text.
  if (text.sgetc() == 0xEF) {
    text.sbumpc();
    if (text.sbumpc() != 0xBB || text.sbumpc() != 0xBF) return "line 1: a broken byte-order mark";
  }
  SkipBlank(text);
  const auto first = text.sgetc();
  if (first == '{' || first == '[') return ReadJson(text, sink);
  return ReadCsv(text, sink);
}

ImportRows ReadImportRows(const std::string& input) {
  ImportRows result;
  RowText text(input);
  result.problem =
      ReadRows(text, {[&](ImportRow&& row) { result.rows.push_back(std::move(row)); },
                      [&](RejectedRow&& row) { result.rejected.push_back(std::move(row)); }});
  return result;
}

}  // namespace celestra::database
