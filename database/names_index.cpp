/*
 * Turns index entries into text lines and back, and walks or searches an open index. Names first
 * lose the characters that would break a line and are then quoted where the parser would split or
 * trim them, so that writing and reading agree. The text behind the end-of-text mark is fetched
 * apart, as raw bytes, for a rewrite to append. Sorting works on whole lines, not on parsed
 * entries.
 */
#include "database/names_index.hpp"

#include <algorithm>

#include "shell/console.hpp"
#include "shell/custom_parameters.hpp"
#include "shell/format.hpp"

namespace celestra::database {

namespace {

// The text without the blanks at either end, as the reader takes an unquoted item.
std::string_view WithoutOuterBlanks(std::string_view text) {
  const std::size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  return text.substr(start, text.find_last_not_of(' ') - start + 1);
}

// Whether the reader would take the name back differently when it is written as it is: it
// splits at a comma, drops the blanks at the ends and reads a leading double quote as the start
// of a quoted item.
bool NeedsQuotes(std::string_view name) {
  return name.find(',') != std::string_view::npos ||
         (!name.empty() && (name.front() == ' ' || name.back() == ' ' || name.front() == '"'));
}

std::string Quoted(const std::string& name) {
  return "\"" + name + "\"";
}

std::string NameText(std::string_view name) {
  const std::string safe = IndexSafeName(name);
  return NeedsQuotes(safe) ? Quoted(safe) : safe;
}

std::string NumberText(std::int32_t recordNumber) {
  return shell::SignedIntegerText(recordNumber) + " \r\n";
}

}  // namespace

std::string IndexLine(const IndexEntry& entry) {
  return NameText(entry.lastName) + "," + NameText(entry.firstName) + "," +
         NumberText(entry.recordNumber);
}

std::string IndexSafeName(std::string_view name) {
  std::string safe(name);
  for (char& c : safe)
    if (c == '\r' || c == '\n' || c == platform::kEndOfTextMark) c = '?';
  // Tested once the control characters are gone. A"B stays as it is, while A"B,C becomes A?B,C and
  // is quoted by the caller that writes the line. A leading quote is replaced too, after which the
  // name may need no quotes.
  if (NeedsQuotes(safe)) std::replace(safe.begin(), safe.end(), '"', '?');
  return safe;
}

std::string IndexNameOfField(std::string_view cutName) {
  return IndexSafeName(WithoutOuterBlanks(cutName));
}

std::string RebuiltIndexLine(std::string_view lastName, std::string_view firstName,
                             std::int32_t recordNumber) {
  auto text = [](std::string_view cut) {
    // SMITH followed by three blanks keeps them in the line, but SMITH, JR with the same padding
    // is quoted without it, because blanks inside the quotes would be read back as part of the
    // name.
    const std::string name = IndexNameOfField(cut);
    if (NeedsQuotes(name)) return Quoted(name);
    // A field of blanks alone has no first character to cut at, so it is written as it stands and
    // reads back empty.
    const std::size_t start = cut.find_first_not_of(' ');
    if (start == std::string_view::npos) return std::string(cut);
    return std::string(cut.substr(0, start)) + name +
           std::string(cut.substr(cut.find_last_not_of(' ') + 1));
  };
  return text(lastName) + "," + text(firstName) + "," + NumberText(recordNumber);
}

IndexEntry ParseIndexEntry(std::string_view line) {
  const std::vector<std::string> items = shell::SplitAnswerItems(line);
  IndexEntry entry;
  if (!items.empty()) entry.lastName = items[0];
  if (items.size() > 1) entry.firstName = items[1];
  if (items.size() > 2) entry.recordNumber = shell::RoundHalfEven(shell::LeadingNumber(items[2]));
  return entry;
}

std::optional<IndexEntry> IndexReader::Next(int step) {
  for (;;) {
    if (files_.AtEnd(number_)) return std::nullopt;
    std::string line = files_.ReadLine(number_, step);
    const bool first = first_;
    // Cleared before the test, so at most one empty line is passed over; a second one is returned
    // as an entry with empty names and number 0.
    first_ = false;
    if (first && skipEmptyFirstLine_ && line.empty()) continue;
    return ParseIndexEntry(line);
  }
}

std::optional<std::int32_t> FindRecordByName(platform::Files& files, int number,
                                             std::string_view firstName, std::string_view lastName,
                                             int step) {
  IndexReader reader(files, number);
  while (auto entry = reader.Next(step)) {
    if (entry->lastName == lastName && entry->firstName == firstName) return entry->recordNumber;
  }
  return std::nullopt;
}

std::string IndexTextFromEndMark(platform::Files& files, int step) {
  if (!files.Exists(kIndexFileName)) return "";
  const int number = files.FreeNumber();
  files.Open(number, kIndexFileName, platform::FileMode::kInput, step);
  std::string rest;
  bool marked = false;
  try {
    for (;;) {
      const std::string piece = files.ReadBytes(number, 1u << 20, step);
      if (piece.empty()) break;
      if (marked) {
        rest += piece;
      } else if (const std::size_t mark = piece.find(platform::kEndOfTextMark);
                 mark != std::string::npos) {
        // The mark is a single byte, so it cannot be split between two pieces. It stays at the
        // head of the result, and later pieces are appended whole.
        marked = true;
        rest = piece.substr(mark);
      }
    }
  } catch (...) {
    files.Close(number, step);
    throw;
  }
  files.Close(number, step);
  return rest;
}

std::vector<std::string> SortedIndexLines(std::vector<std::string> lines) {
  std::stable_sort(lines.begin(), lines.end(), [](const std::string& a, const std::string& b) {
    // Compared as unsigned, bytes from 128 up sort after ASCII even where char is signed. The
    // numbers are compared as text too: under the same names, 10 comes before 9.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
      return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
  });
  return lines;
}

}  // namespace celestra::database
