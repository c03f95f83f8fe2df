/*
 * Resolves a row of birth data through the chart command's own option code. One table ties columns
 * to options and serves both ways: cells go into the parsed arguments, and after resolution the
 * typed values go back into the row. The same table turns option names in messages into column
 * names. A failed resolution returns before the row is touched.
 */
#include "app/row_resolution.hpp"

#include <cctype>

#include "app/birth_resolution.hpp"
#include "shell/argument_parser.hpp"

namespace celestra::app {
namespace {

// The row's fields and the options of the chart command that give them.
constexpr struct {
  const char* field;
  const char* option;
} kOptions[] = {{"date", "--date"},   {"time", "--time"},      {"ampm", "--ampm"},
                {"zone", "--zone"},   {"longitude", "--long"}, {"latitude", "--lat"},
                {"place", "--place"}, {"pick", "--pick"},      {"tz", "--tz"},
                {"fold", "--fold"}};

std::string Trimmed(const std::string& text) {
  const std::size_t start = text.find_first_not_of(' ');
  if (start == std::string::npos) return "";
  return text.substr(start, text.find_last_not_of(' ') - start + 1);
}

}  // namespace

std::string InColumns(std::string message) {
  for (const auto& o : kOptions) {
    const std::string option = o.option;
    for (std::size_t at = message.find(option); at != std::string::npos;
         at = message.find(option, at)) {
      // In "bad value for --long" the option ends the text and becomes "longitude"; in
      // "--longitude" an "i" follows "--long", so that match is skipped.
      const std::size_t end = at + option.size();
      // Whole option names only ("--date" is not the start of "--dates").
      if (end < message.size() &&
          (std::isalnum(static_cast<unsigned char>(message[end])) || message[end] == '-')) {
        at = end;
        continue;
      }
      message.replace(at, option.size(), o.field);
      at += std::string(o.field).size();
    }
  }
  return message;
}

std::string ResolveRowBirth(database::ImportRow& row, bool strict, std::string* note) {
  ParsedArguments parsed;
  if (strict) parsed.flags.insert("--strict");
  for (const auto& o : kOptions) {
    auto it = row.values.find(o.field);
    if (it == row.values.end()) continue;
    // An empty cell gives nothing, so that a column of places can stand beside typed ones.
    const std::string value = Trimmed(it->second);
    if (!value.empty()) parsed.values[o.option] = value;
  }
  try {
    const ResolvedBirth resolved = ResolveBirthOptions(parsed);
    if (note != nullptr) *note = InColumns(resolved.placeNote);
  } catch (const shell::UsageError& error) {
    // A usage error can name options, so it is reworded; a data error is passed on as it stands.
    return InColumns(error.message);
  } catch (const DataError& error) {
    return error.message;
  }
  for (const auto& o : kOptions) {
    auto it = parsed.values.find(o.option);
    // The place, pick, tz and fold cells are erased once resolution succeeds, so the row is left
    // with typed columns. The other six are copied back where parsed holds a value; otherwise the
    // cell stays as it was.
    const bool typed = std::string(o.option) != "--place" && std::string(o.option) != "--pick" &&
                       std::string(o.option) != "--tz" && std::string(o.option) != "--fold";
    if (typed && it != parsed.values.end()) {
      row.values[o.field] = it->second;
    } else if (!typed) {
      row.values.erase(o.field);
    }
  }
  return "";
}

}  // namespace celestra::app
