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
// a blank after it, and CR LF. Each name is written so that ParseIndexEntry reads it back
// unchanged (after IndexSafeName): as it is, or in double quotes when it holds a comma, begins
// with a double quote or has blanks at either end, which the reader would otherwise split at or
// drop.
std::string IndexLine(const IndexEntry& entry);
// A name as an index line can hold it. A line end or an end-of-text mark (Ctrl-Z) would cut the
// line or the file short and becomes "?"; so does a double quote in a name that has to be
// quoted, since a quoted item ends at the next double quote. Every name ParseIndexEntry returns
// from a line is left as it is.
std::string IndexSafeName(std::string_view name);
// The line the rebuild writes for record n from the names cut out of its record fields (the
// padding a cut leaves stays in the line, where the reader drops it). It reads back as the
// names without their padding: IndexNameOfField of each.
std::string RebuiltIndexLine(std::string_view lastName, std::string_view firstName,
                             std::int32_t recordNumber);
// A name cut out of a record field as an index line built from it reads back.
std::string IndexNameOfField(std::string_view cutName);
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

// What POINTER.ZOD holds from its first end-of-text mark (Ctrl-Z) on; empty when it has none
// or does not exist. Readers do not see those lines, but they are not the program's to drop: a
// rewrite of the index keeps them as they stand after its own lines.
std::string IndexTextFromEndMark(platform::Files& files, int step);

// Whole lines ordered by their character codes (byte values), equal lines in their old order.
std::vector<std::string> SortedIndexLines(std::vector<std::string> lines);

}  // namespace celestra::database
