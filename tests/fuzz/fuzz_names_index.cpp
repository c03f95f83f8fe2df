// Names index lines of any bytes parse into three items; an entry written back reads the same,
// its names as IndexSafeName gives them, and a name the reader gave is one it leaves alone.
#include <cstdint>
#include <string_view>

#include "database/names_index.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace celestra::database;
  std::string_view line(reinterpret_cast<const char*>(data), size);
  const IndexEntry entry = ParseIndexEntry(line);
  const IndexEntry safe{IndexSafeName(entry.lastName), IndexSafeName(entry.firstName),
                        entry.recordNumber};
  const std::string stored = IndexLine(entry);
  if (stored.size() < 2 || stored.compare(stored.size() - 2, 2, "\r\n") != 0) __builtin_trap();
  const std::string_view body = std::string_view(stored).substr(0, stored.size() - 2);
  if (body.find_first_of("\r\n\x1a") != std::string_view::npos) __builtin_trap();
  if (!(ParseIndexEntry(body) == safe)) __builtin_trap();
  // A line the reader took whole (no line end or end-of-text mark in it) is written back as
  // the same entry.
  if (line.find_first_of(std::string_view("\r\n\x1a", 3)) == std::string_view::npos &&
      !(safe == entry))
    __builtin_trap();
  return 0;
}
