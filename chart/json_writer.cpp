#include "chart/json_writer.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "platform/cp437.hpp"

namespace celestra::chart {
namespace {

constexpr std::size_t kFirstRoom = 8 * 1024;  // a chart's document fits
// How far the text is made ready ahead of what is written: the bytes are set once each, and
// the pages the document does not reach are never touched.
constexpr std::size_t kStep = 512;

// The escape letter of an ASCII character that JSON writes escaped: 'u' for \u00XX, 0 for
// none.
constexpr char EscapeOf(unsigned char c) {
  switch (c) {
    case '"':
      return '"';
    case '\\':
      return '\\';
    case '\b':
      return 'b';
    case '\t':
      return 't';
    case '\n':
      return 'n';
    case '\f':
      return 'f';
    case '\r':
      return 'r';
    default:
      return c < 0x20 ? 'u' : '\0';
  }
}

struct EscapeTable {
  char letter[128] = {};
  constexpr EscapeTable() {
    for (int c = 0; c < 128; ++c) letter[c] = EscapeOf(static_cast<unsigned char>(c));
  }
};
constexpr EscapeTable kEscapes;

// Writes one ASCII character as a JSON string holds it; returns the end.
char* PutAscii(char* out, unsigned char c) {
  static constexpr char kHex[] = "0123456789abcdef";
  const char letter = kEscapes.letter[c];
  if (letter == '\0') {
    *out++ = static_cast<char>(c);
  } else if (letter != 'u') {
    *out++ = '\\';
    *out++ = letter;
  } else {
    *out++ = '\\';
    *out++ = 'u';
    *out++ = '0';
    *out++ = '0';
    *out++ = kHex[c >> 4];
    *out++ = kHex[c & 0xF];
  }
  return out;
}

// Writes UTF-8 text as a JSON string holds it, without the quotes; needs 6 bytes a byte.
char* PutEscaped(char* out, std::string_view utf8) {
  for (const char ch : utf8) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x80 || kEscapes.letter[c] == '\0')
      *out++ = ch;
    else
      out = PutAscii(out, c);
  }
  return out;
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view utf8) {
  const std::size_t start = out.size();
  out.resize(start + 6 * utf8.size() + 2);
  char* end = out.data() + start;
  *end++ = '"';
  end = PutEscaped(end, utf8);
  *end++ = '"';
  out.resize(static_cast<std::size_t>(end - out.data()));
}

JsonWriter::JsonWriter() {
  text_.reserve(kFirstRoom);
}

char* JsonWriter::Room(std::size_t count) {
  if (text_.size() - used_ < count) text_.resize(used_ + count + kStep);
  return text_.data() + used_;
}

std::string JsonWriter::Take() {
  text_.resize(used_);
  used_ = 0;
  empty_.clear();
  afterKey_ = false;
  return std::move(text_);
}

void JsonWriter::Indent() {
  const std::size_t count = 2 * empty_.size();
  char* out = Room(count + 1);
  *out++ = '\n';
  std::fill_n(out, count, ' ');
  Done(out + count);
}

void JsonWriter::BeforeValue() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (empty_.empty()) return;
  if (empty_.back() == 0) {
    *Room(1) = ',';
    ++used_;
  }
  empty_.back() = 0;
  Indent();
}

void JsonWriter::Open(char bracket) {
  BeforeValue();
  *Room(1) = bracket;
  ++used_;
  empty_ += '\1';
}

void JsonWriter::Close(char bracket) {
  const bool empty = empty_.back() != 0;
  empty_.pop_back();
  if (!empty) Indent();
  *Room(1) = bracket;
  ++used_;
}

void JsonWriter::BeginObject() {
  Open('{');
}

void JsonWriter::EndObject() {
  Close('}');
}

void JsonWriter::BeginArray() {
  Open('[');
}

void JsonWriter::EndArray() {
  Close(']');
}

void JsonWriter::Quoted(std::string_view utf8) {
  char* out = Room(6 * utf8.size() + 4);
  *out++ = '"';
  out = PutEscaped(out, utf8);
  *out++ = '"';
  Done(out);
}

void JsonWriter::Key(std::string_view name) {
  BeforeValue();
  Quoted(name);
  char* out = Room(2);
  *out++ = ':';
  *out++ = ' ';
  Done(out);
  afterKey_ = true;
}

void JsonWriter::Null() {
  BeforeValue();
  Done(std::copy_n("null", 4, Room(4)));
}

void JsonWriter::Bool(bool value) {
  BeforeValue();
  Done(value ? std::copy_n("true", 4, Room(4)) : std::copy_n("false", 5, Room(5)));
}

void JsonWriter::Integer(long long value) {
  BeforeValue();
  char* out = Room(24);
  Done(std::to_chars(out, out + 24, value).ptr);
}

void JsonWriter::Number(double value) {
  if (!std::isfinite(value)) return Null();
  BeforeValue();
  // The tree's own shortest form of a double ("1.5", "2437000.5", "1e-05", "0.0").
  char* out = Room(64);
  Done(nlohmann::detail::to_chars(out, out + 64, value));
}

void JsonWriter::Number(float value) {
  if (!std::isfinite(value)) return Null();
  Number(DecimalValue(value));
}

void JsonWriter::String(std::string_view utf8) {
  BeforeValue();
  Quoted(utf8);
}

void JsonWriter::ProgramText(std::string_view cp437) {
  BeforeValue();
  const std::size_t end = cp437.find_last_not_of(' ');
  cp437 = cp437.substr(0, end == std::string_view::npos ? 0 : end + 1);
  char* out = Room(6 * cp437.size() + 2);
  *out++ = '"';
  for (const char ch : cp437) {
    const auto c = static_cast<unsigned char>(ch);
    // Line ends and tabs stay control characters, as Cp437ToUtf8 keeps them.
    const char32_t cp =
        ch == '\n' || ch == '\r' || ch == '\t' ? char32_t(c) : platform::Cp437ToUnicode(c);
    if (cp < 0x80) {
      out = PutAscii(out, static_cast<unsigned char>(cp));
    } else if (cp < 0x800) {
      *out++ = static_cast<char>(0xC0 | (cp >> 6));
      *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      *out++ = static_cast<char>(0xE0 | (cp >> 12));
      *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      *out++ = static_cast<char>(0xF0 | (cp >> 18));
      *out++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  *out++ = '"';
  Done(out);
}

void JsonWriter::Value(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return Null();
    case Json::value_t::boolean:
      return Bool(value.get<bool>());
    case Json::value_t::number_integer:
      return Integer(value.get<Json::number_integer_t>());
    case Json::value_t::number_float:
      return Number(value.get<double>());
    case Json::value_t::string:
      return String(value.get_ref<const std::string&>());
    default: {
      // Unsigned numbers, objects and arrays as the tree prints them, indented to this depth:
      // a printed string holds no raw line end, so every line end starts a line of the value.
      BeforeValue();
      const std::string text = value.dump(2);
      const std::size_t indent = 2 * empty_.size();
      std::size_t lines = 0;
      for (const char c : text) lines += c == '\n';
      char* out = Room(text.size() + lines * indent);
      for (const char c : text) {
        *out++ = c;
        if (c == '\n') out = std::fill_n(out, indent, ' ');
      }
      Done(out);
    }
  }
}

}  // namespace celestra::chart
