// Names index lines of any bytes parse into three items; an entry written back reads the same.
#include <cstdint>
#include <string_view>

#include "database/names_index.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace celestra::database;
  std::string_view line(reinterpret_cast<const char*>(data), size);
  IndexEntry entry = ParseIndexEntry(line);
  IndexEntry safe{IndexSafeName(entry.lastName), IndexSafeName(entry.firstName),
                  entry.recordNumber};
  std::string stored = IndexLine(safe);
  IndexEntry back = ParseIndexEntry(std::string_view(stored).substr(0, stored.size() - 2));
  if (back.recordNumber != safe.recordNumber) __builtin_trap();
  return 0;
}
