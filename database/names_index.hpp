#pragma once
// The names index POINTER.ZOD: one text line per saved chart, "LAST,FIRST, n " and CR LF, in the
// order the charts were added until the sort utility orders it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.hpp"

namespace celestra::database {

inline constexpr const char* kIndexFileName = "POINTER.ZOD";
// The new copy of the index while it is rewritten.
inline constexpr const char* kIndexTempName = "TEMP1.ZOD";
// The copy taken before sorting, and the sorted index before it replaces the old one.
inline constexpr const char* kSortBackupName = "POINTER.SAV";
inline constexpr const char* kSortOutputName = "POINTER.TMP";

struct IndexEntry {
  std::string lastName;
  std::string firstName;
  std::int32_t recordNumber = 0;
  bool operator==(const IndexEntry&) const = default;
};

// The stored line: last name, ",", first name, ",", the number with a blank (or "-") before and
// a blank after it, and CR LF.
std::string IndexLine(const IndexEntry& entry);
// A name as an index line can hold it: the line has no escaping, so a comma, a line end, an
// end-of-file mark (which would end the index for its readers) or a leading double quote (which
// would change how the line reads back) becomes "?".
std::string IndexSafeName(std::string_view name);
// One line read as three comma-separated items with the blanks around them dropped; the third
// is the record number to the nearest integer (0 when it is not a number). Missing items are
// empty, further items are ignored.
IndexEntry ParseIndexEntry(std::string_view line);

// Reads entries from an index opened for input under `number`.
class IndexReader {
 public:
  // With `skipEmptyFirstLine` an empty first line is passed over (the delete and the birth-data
  // printout read the index so).
  IndexReader(platform::Files& files, int number, bool skipEmptyFirstLine = false)
      : files_(files), number_(number), skipEmptyFirstLine_(skipEmptyFirstLine) {}
  // The next entry, or nothing at the end of the file.
  std::optional<IndexEntry> Next(int step);

 private:
  platform::Files& files_;
  int number_;
  bool skipEmptyFirstLine_;
  bool first_ = true;
};

// The record number of the first entry whose names equal the given ones exactly, reading from
// the current position of the open index; nothing when the end comes first.
std::optional<std::int32_t> FindRecordByName(platform::Files& files, int number,
                                             std::string_view firstName, std::string_view lastName,
                                             int step);

// Whole lines ordered by their character codes (byte values), equal lines in their old order.
std::vector<std::string> SortedIndexLines(std::vector<std::string> lines);

}  // namespace celestra::database
