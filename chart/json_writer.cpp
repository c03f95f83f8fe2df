#include "chart/json_writer.hpp"

#include <charconv>
#include <cmath>

namespace celestra::chart {

void AppendJsonString(std::string& out, std::string_view utf8) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  std::size_t plain = 0;  // start of the run of bytes copied as they are
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(utf8.data() + plain, i - plain);
    plain = i + 1;
    // The short escapes where JSON has them, else \u00XX.
    const char letter = c == '"' || c == '\\' ? static_cast<char>(c)
                        : c == '\b'           ? 'b'
                        : c == '\t'           ? 't'
                        : c == '\n'           ? 'n'
                        : c == '\f'           ? 'f'
                        : c == '\r'           ? 'r'
                                              : '\0';
    out += '\\';
    if (letter != '\0') {
      out += letter;
    } else {
      out += "u00";
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  out.append(utf8.data() + plain, utf8.size() - plain);
  out += '"';
}

void JsonWriter::Indent() {
  out_ += '\n';
  out_.append(2 * empty_.size(), ' ');
}

void JsonWriter::BeforeValue() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (empty_.empty()) return;
  if (empty_.back() == 0) out_ += ',';
  empty_.back() = 0;
  Indent();
}

void JsonWriter::Open(char bracket) {
  BeforeValue();
  out_ += bracket;
  empty_ += '\1';
}

void JsonWriter::Close(char bracket) {
  const bool empty = empty_.back() != 0;
  empty_.pop_back();
  if (!empty) Indent();
  out_ += bracket;
}

void JsonWriter::BeginObject() {
  Open('{');
}

void JsonWriter::BeginArray() {
  Open('[');
}

void JsonWriter::EndObject() {
  Close('}');
}

void JsonWriter::EndArray() {
  Close(']');
}

void JsonWriter::Key(std::string_view name) {
  BeforeValue();
  AppendJsonString(out_, name);
  out_ += ": ";
  afterKey_ = true;
}

void JsonWriter::Null() {
  BeforeValue();
  out_ += "null";
}

void JsonWriter::Bool(bool value) {
  BeforeValue();
  out_ += value ? "true" : "false";
}

void JsonWriter::Integer(long long value) {
  BeforeValue();
  char buf[24];
  out_.append(buf, std::to_chars(buf, buf + sizeof buf, value).ptr);
}

void JsonWriter::Number(double value) {
  BeforeValue();
  if (!std::isfinite(value)) {
    out_ += "null";
    return;
  }
  // The tree's own shortest form of a double ("1.5", "2437000.5", "1e-05", "0.0").
  char buf[64];
  out_.append(buf, nlohmann::detail::to_chars(buf, buf + sizeof buf, value));
}

void JsonWriter::String(std::string_view utf8) {
  BeforeValue();
  AppendJsonString(out_, utf8);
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
      std::size_t start = 0;
      for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        out_.append(text, start, end + 1 - start);
        out_.append(2 * empty_.size(), ' ');
      }
      out_.append(text, start, std::string::npos);
    }
  }
}

}  // namespace celestra::chart
