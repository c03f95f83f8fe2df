// Gazetteer files of any bytes: the first line is a query, the rest the file. A file is
// refused or searched; every place found has coordinates in range and a zone name.
#include <cstdint>
#include <string>

#include "app/gazetteer.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  std::size_t newline = input.find('\n');
  std::string query = input.substr(0, newline);
  std::string file = newline == std::string::npos ? "" : input.substr(newline + 1);
  std::string error;
  auto gazetteer = celestra::app::Gazetteer::FromBytes(file, error);
  if (!gazetteer) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  gazetteer->Fold(query);
  for (const std::string& q : {query, std::string("a"), std::string("p, x")}) {
    auto found = gazetteer->Find(q, 20);
    if (found.best.size() > found.total || found.exact > found.total) __builtin_trap();
    for (const auto& m : found.best) {
      const auto& p = m.place;
      if (p.zone.empty() || !(p.latitude >= -90 && p.latitude <= 90) ||
          !(p.longitude >= -180 && p.longitude <= 180))
        __builtin_trap();
    }
  }
  return 0;
}
