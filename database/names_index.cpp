#include "database/names_index.hpp"

#include <algorithm>

#include "shell/console.hpp"
#include "shell/custom_parameters.hpp"
#include "shell/format.hpp"

namespace celestra::database {

std::string IndexLine(const IndexEntry& entry) {
  return entry.lastName + "," + entry.firstName + "," +
         shell::SignedIntegerText(entry.recordNumber) + " \r\n";
}

std::string IndexSafeName(std::string_view name) {
  std::string safe(name);
  for (std::size_t i = 0; i < safe.size(); ++i) {
    const char c = safe[i];
    if (c == ',' || c == '\r' || c == '\n' || c == platform::kEndOfTextMark || (c == '"' && i == 0))
      safe[i] = '?';
  }
  return safe;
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

std::vector<std::string> SortedIndexLines(std::vector<std::string> lines) {
  std::stable_sort(lines.begin(), lines.end(), [](const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
      return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
  });
  return lines;
}

}  // namespace celestra::database
