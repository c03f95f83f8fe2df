/*
 * Loads a gazetteer file into memory and answers place queries from it. FromBytes checks the head
 * and unpacks the tables, which ParseTables turns into lookup lists; the place blocks stay
 * compressed until a query needs them. Find folds the query, Collect scans the blocks that can
 * hold the name, and MakeMatch builds results from the best candidates. Candidates point into the
 * unpacked blocks, so those must live until the results are built. The binary searches rely on the
 * sorting done in ParseTables.
 */
#include "app/gazetteer.hpp"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <string_view>

#include "app/data_directories.hpp"
#include "platform/cp437.hpp"
#include "platform/small_file.hpp"

namespace celestra::app {
namespace {

constexpr std::string_view kMagic = "CELESTRA GAZETTEER 1\n";
// Limits on what a gazetteer file may hold; the delivered one is about a tenth of each.
constexpr std::size_t kMaxFileSize = 64u << 20;
constexpr std::size_t kMaxPlainSize = 16u << 20;
constexpr std::size_t kMaxEntries = 1u << 20;

// Reads the lowest byte first: the bytes 10 02 00 00 (hex) give 0x210, which is 528. The cast to
// unsigned char keeps bytes above 0x7F from being sign-extended. The caller must make sure that
// four bytes are there.
std::uint32_t ReadU32(const std::string& s, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(s[at + i]);
  return v;
}

// The fields are views into `line` and live only as long as its text. Empty fields are kept, and
// an empty line gives one empty field.
std::vector<std::string_view> SplitTabs(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (;;) {
    std::size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
    if (tab == std::string_view::npos) return fields;
    start = tab + 1;
  }
}

// The eight fields of a place line, without allocating: false when it has another count.
constexpr std::size_t kPlaceFields = 8;
bool PlaceFields(std::string_view line, std::array<std::string_view, kPlaceFields>& fields) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < kPlaceFields; ++i) {
    std::size_t tab = line.find('\t', start);
    bool last = i + 1 == kPlaceFields;
    // A tab must follow each field but the last, and none may follow the last, so the line needs
    // exactly seven tabs. When this fails, `fields` may be partly filled.
    if ((tab == std::string_view::npos) != last) return false;
    fields[i] = line.substr(start, last ? std::string_view::npos : tab - start);
    start = tab + 1;
  }
  return true;
}

// The whole text must be a number: "12x" and an empty text fail, and so does a value too large for
// T. `value` may have been changed even when the result is false, as "12x" stores 12 first.
template <typename T>
bool ParseWhole(std::string_view text, T& value, int base = 10) {
  auto result = std::from_chars(text.data(), text.data() + text.size(), value, base);
  return result.ec == std::errc() && result.ptr == text.data() + text.size() && !text.empty();
}

bool Inflate(std::string_view packed, std::size_t plainSize, std::string& plain) {
  // The size comes from the file, so it is limited before memory is set aside for it. The length
  // check below also refuses data that unpack to less than was announced.
  if (plainSize > kMaxPlainSize) return false;
  plain.assign(plainSize, '\0');
  uLongf length = static_cast<uLongf>(plainSize);
  int status =
      uncompress(reinterpret_cast<Bytef*>(plain.data()), &length,
                 reinterpret_cast<const Bytef*>(packed.data()), static_cast<uLong>(packed.size()));
  return status == Z_OK && length == plainSize;
}

// The fixed folding of ASCII: letters to lower case, separators to spaces, full stops and
// apostrophes dropped (the generator folds the names by the same rule).
void FoldAscii(char c, std::string& out) {
  if (c >= 'A' && c <= 'Z') {
    out += static_cast<char>(c - 'A' + 'a');
  } else if (c == '-' || c == '/' || c == '_' || c == ',' || c == '\t') {
    out += ' ';
  } else if (c != '.' && c != '\'' && c != '`') {
    out += c;
  }
}

// Runs of spaces to one, none at either end, and the abbreviations the generator writes out
// ("st louis" is "saint louis") when another word follows.
std::string CollapseSpaces(const std::string& text) {
  static const std::pair<std::string_view, std::string_view> kAbbreviations[] = {
      {"st", "saint"}, {"ste", "sainte"}, {"mt", "mount"}, {"ft", "fort"}};
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    bool space = c == ' ' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    if (!space) {
      word += c;
    } else if (!word.empty()) {
      words.push_back(std::move(word));
      // A string that has been moved from has no specified content, so it must be cleared before
      // the next word is gathered.
      word.clear();
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  std::string out;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) out += ' ';
    std::string_view w = words[i];
    // The last word is never expanded: "mt" alone stays "mt", while "port st lucie" becomes "port
    // saint lucie".
    if (i + 1 < words.size()) {
      for (const auto& [abbreviation, full] : kAbbreviations)
        if (w == abbreviation) w = full;
    }
    out += w;
  }
  return out;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

std::optional<Gazetteer> Gazetteer::Open(const std::string& path, std::string& error) {
  std::string bytes;
  if (int e = platform::ReadSmallFile(path, kMaxFileSize, bytes); e != 0) {
    error = e == ENOENT   ? "cannot open " + path
            : e == EINVAL ? path + " is not a regular file"
            : e == EFBIG  ? path + " is not a gazetteer (too large)"
                          : "cannot read " + path + ": " + std::strerror(e);
    return std::nullopt;
  }
  auto g = FromBytes(std::move(bytes), error);
  // FromBytes does not know the path, so it is put in front of the message here.
  if (!g) error = path + ": " + error;
  return g;
}

std::optional<Gazetteer> Gazetteer::FromBytes(std::string bytes, std::string& error) {
  Gazetteer g;
  g.file_ = std::move(bytes);
  const std::size_t head = kMagic.size() + 8;
  // The size must be known to cover the magic text and the two 4-byte numbers after it before
  // ReadU32 reads them.
  if (g.file_.size() > kMaxFileSize || g.file_.size() < head ||
      std::string_view(g.file_).substr(0, kMagic.size()) != kMagic) {
    error = "not a gazetteer";
    return std::nullopt;
  }
  std::size_t packed = ReadU32(g.file_, kMagic.size());
  std::size_t plainSize = ReadU32(g.file_, kMagic.size() + 4);
  std::string tables;
  error.clear();
  // The order matters: the packed size is checked against what is left of the file, then the
  // tables are unpacked, and only then parsed. ParseTables sets its own message; the other
  // failures leave the error empty and become "damaged".
  if (packed > g.file_.size() - head ||
      !Inflate(std::string_view(g.file_).substr(head, packed), plainSize, tables) ||
      !g.ParseTables(tables, error)) {
    if (error.empty()) error = "damaged";
    return std::nullopt;
  }
  g.blocksStart_ = head + packed;
  std::size_t offset = g.blocksStart_;
  for (auto& block : g.blocks_) {
    block.offset = offset;
    // `offset` never exceeds the file size, so the subtraction cannot wrap, whereas a sum of
    // offset and size could. Blocks lie end to end: with a start of 500 and sizes 100 and 80, the
    // offsets are 500 and 600. ReadBlock relies on this check.
    if (block.size > g.file_.size() - offset) {
      error = "damaged (blocks beyond the end of the file)";
      return std::nullopt;
    }
    offset += block.size;
  }
  return g;
}

std::optional<Gazetteer> Gazetteer::OpenInstalled(std::string& error) {
  // When no directory has the file, FindDataFile returns the bare name, and Open then reports that
  // name in its error.
  return Open(FindDataFile(kGazetteerFile), error);
}

bool Gazetteer::ParseTables(const std::string& text, std::string& error) {
  std::string_view rest(text);
  std::string section;
  std::size_t expected = 0;
  // Compares the number of entries read with the count in the section's header line. Before the
  // first header there is nothing to compare. A section of an unknown name counts as 0 entries, so
  // it passes only when its header says 0.
  auto finishSection = [&]() {
    std::size_t have = section == "zones"       ? zones_.size()
                       : section == "countries" ? countries_.size()
                       : section == "regions"   ? regions_.size()
                       : section == "fold"      ? fold_.size()
                       : section == "blocks"    ? blocks_.size()
                                                : 0;
    return section.empty() || have == expected;
  };
  while (!rest.empty()) {
    std::size_t end = rest.find('\n');
    if (end == std::string_view::npos) {
      error = "damaged (unfinished line)";
      return false;
    }
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end + 1);
    if (!line.empty() && line[0] == '#') {
      // The section being left must be checked before its name and expected count are overwritten
      // by the new header. A header such as "#zones 400" is split at the space into the name and
      // the count.
      if (!finishSection()) {
        error = "damaged (section " + section + " is short)";
        return false;
      }
      std::size_t space = line.find(' ');
      if (space == std::string_view::npos || !ParseWhole(line.substr(space + 1), expected) ||
          expected > kMaxEntries) {
        error = "damaged (bad section line)";
        return false;
      }
      section = std::string(line.substr(1, space - 1));
      continue;
    }
    auto f = SplitTabs(line);
    bool ok = true;
    if (section == "zones") {
      ok = !line.empty();
      // Zones keep the order of the file, because place lines name them by their index in this
      // list.
      zones_.emplace_back(line);
    } else if (section == "countries" && f.size() == 3) {
      Country c{std::string(f[0]), std::string(f[1]), {}};
      std::string_view keys = f[2];
      while (!keys.empty()) {
        std::size_t bar = keys.find('|');
        c.keys.emplace_back(keys.substr(0, bar));
        // A last key without a bar after it uses up the rest, which ends the loop; "a|b" gives two
        // keys and an empty field gives none.
        keys.remove_prefix(bar == std::string_view::npos ? keys.size() : bar + 1);
      }
      countries_.push_back(std::move(c));
    } else if (section == "regions" && f.size() == 3) {
      regions_.push_back({std::string(f[0]), std::string(f[1]), std::string(f[2])});
    } else if (section == "fold" && f.size() == 2) {
      std::uint32_t cp = 0;
      // Code points below 0x80 are refused because Fold sends those to FoldAscii and would never
      // look them up here.
      ok = ParseWhole(f[0], cp, 16) && cp >= 0x80 && cp <= 0x10FFFF;
      fold_.emplace_back(static_cast<char32_t>(cp), std::string(f[1]));
    } else if (section == "blocks" && f.size() == 3) {
      Block b;
      ok =
          ParseWhole(f[0], b.size) && ParseWhole(f[1], b.plainSize) && b.plainSize <= kMaxPlainSize;
      b.firstKey = std::string(f[2]);
      blocks_.push_back(std::move(b));
    } else {
      ok = false;
    }
    if (!ok) {
      error = "damaged (bad line in section " + section + ")";
      return false;
    }
  }
  // The blocks must be the last section, so a file that ends after an earlier table is refused
  // even when that table is complete.
  if (!finishSection() || section != "blocks" || zones_.empty()) {
    error = "damaged (tables incomplete)";
    return false;
  }
  auto byCode = [](const auto& a, const auto& b) { return a.code < b.code; };
  std::sort(countries_.begin(), countries_.end(), byCode);
  std::sort(regions_.begin(), regions_.end(), byCode);
  std::sort(fold_.begin(), fold_.end());
  for (std::size_t i = 1; i < blocks_.size(); ++i) {
    // Equal first keys are allowed, since places with the same key may run over several blocks.
    // The blocks are checked and not sorted, because their order in the file decides their
    // offsets.
    if (blocks_[i].firstKey < blocks_[i - 1].firstKey) {
      error = "damaged (blocks out of order)";
      return false;
    }
  }
  return true;
}

std::string Gazetteer::Fold(const std::string& utf8) const {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    // DecodeUtf8 moves `i` past the character it reads; the loop has no step of its own.
    char32_t cp = platform::DecodeUtf8(utf8, i);
    if (cp < 0x80) {
      FoldAscii(static_cast<char>(cp), out);
      continue;
    }
    auto it = std::lower_bound(fold_.begin(), fold_.end(), cp,
                               [](const auto& entry, char32_t c) { return entry.first < c; });
    // A character without an entry in the table is kept as it is. For example, "St. John's" is
    // first folded to "st johns", and CollapseSpaces makes it "saint johns".
    if (it != fold_.end() && it->first == cp) {
      out += it->second;
    } else {
      platform::AppendUtf8(out, cp);
    }
  }
  return CollapseSpaces(out);
}

bool Gazetteer::ReadBlock(const Block& block, std::string& plain) const {
  return Inflate(std::string_view(file_).substr(block.offset, block.size), block.plainSize, plain);
}

bool Gazetteer::Qualifies(const std::string& country, const std::string& region,
                          const std::vector<std::string>& qualifiers) const {
  if (qualifiers.empty()) return true;
  auto c = std::lower_bound(countries_.begin(), countries_.end(), country,
                            [](const Country& a, const std::string& b) { return a.code < b; });
  const Country* countryEntry = c != countries_.end() && c->code == country ? &*c : nullptr;
  // Regions are keyed by country and region together, as in "US.CA", because the same region code
  // can occur in several countries.
  std::string fullRegion = country + "." + region;
  auto r = std::lower_bound(regions_.begin(), regions_.end(), fullRegion,
                            [](const Region& a, const std::string& b) { return a.code < b; });
  const Region* regionEntry = r != regions_.end() && r->code == fullRegion ? &*r : nullptr;
  std::string regionKey = Fold(region);
  std::string countryKey = Fold(country);
  for (const auto& q : qualifiers) {
    // Every qualifier must match something, but each may match a different thing: the country's
    // code or one of its keys, the region's code or its key. The codes are folded first because
    // the qualifiers already are.
    bool match = q == countryKey || (!regionKey.empty() && q == regionKey) ||
                 (regionEntry != nullptr && q == regionEntry->key);
    if (!match && countryEntry != nullptr)
      match = std::find(countryEntry->keys.begin(), countryEntry->keys.end(), q) !=
              countryEntry->keys.end();
    if (!match) return false;
  }
  return true;
}

void Gazetteer::Collect(const std::string& name, const std::vector<std::string>& qualifiers,
                        std::deque<std::string>& blocks, std::vector<Candidate>& out) const {
  // Block i holds the keys from its first key up to the next block's first key. The keys
  // that start with `name` begin in the last block whose first key sorts before it (a block
  // that starts with `name` itself may continue a run of the same key from the block before)
  // and end in the last block whose first key still starts with it.
  auto from = std::lower_bound(blocks_.begin(), blocks_.end(), name,
                               [](const Block& b, const std::string& n) { return b.firstKey < n; });
  // With first keys "a", "m" and "p", the name "ne" finds "p" and steps back to the block of "m".
  // The name "m" finds "m" itself and starts one block earlier, at "a".
  std::size_t first =
      from == blocks_.begin() ? 0 : static_cast<std::size_t>(from - blocks_.begin()) - 1;
  for (std::size_t i = first; i < blocks_.size(); ++i) {
    if (i > first && !StartsWith(blocks_[i].firstKey, name)) break;
    // A deque does not move its elements when it grows at the end, so lines already collected stay
    // valid. A block that cannot be unpacked is passed over and the scan goes on.
    blocks.emplace_back();
    if (!ReadBlock(blocks_[i], blocks.back())) continue;
    std::string_view rest(blocks.back());
    while (!rest.empty()) {
      std::size_t end = rest.find('\n');
      std::string_view line = rest.substr(0, end);
      rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
      std::string_view key = line.substr(0, line.find('\t'));
      if (!StartsWith(key, name)) {
        // Keys are in order, so the first one that sorts after the name without starting with it
        // ends the run in this block. Smaller keys before the run are skipped.
        if (key > name) break;
        continue;
      }
      std::array<std::string_view, kPlaceFields> f;
      std::int64_t lat = 0, lon = 0, population = 0;
      std::size_t zone = 0;
      // A line with a bad number, an unknown zone or a position beyond 90 degrees of latitude or
      // 180 of longitude is left out. MakeMatch depends on this and does not check again.
      if (!PlaceFields(line, f) || !ParseWhole(f[4], lat) || !ParseWhole(f[5], lon) ||
          !ParseWhole(f[6], population) || !ParseWhole(f[7], zone) || zone >= zones_.size() ||
          lat < -9000000 || lat > 9000000 || lon < -18000000 || lon > 18000000)
        continue;
      if (!qualifiers.empty() && !Qualifies(std::string(f[2]), std::string(f[3]), qualifiers))
        continue;
      // The key is known to start with the name, so equal length means that it is the same.
      out.push_back({key.size() == name.size(), population, line});
    }
  }
}

PlaceMatch Gazetteer::MakeMatch(const Candidate& candidate) const {
  std::array<std::string_view, kPlaceFields> f;
  PlaceFields(candidate.line, f);  // checked by Collect
  std::int64_t lat = 0, lon = 0;
  std::size_t zone = 0;
  ParseWhole(f[4], lat);
  ParseWhole(f[5], lon);
  ParseWhole(f[7], zone);
  PlaceMatch m;
  m.exact = candidate.exact;
  Place& p = m.place;
  p.name = std::string(f[1]);
  p.countryCode = std::string(f[2]);
  p.regionCode = std::string(f[3]);
  // The file holds hundred-thousandths of a degree: 4071278 is 40.71278.
  p.latitude = static_cast<double>(lat) / 1e5;
  p.longitude = static_cast<double>(lon) / 1e5;
  p.population = candidate.population;
  p.zone = zones_[zone];
  auto c = std::lower_bound(countries_.begin(), countries_.end(), p.countryCode,
                            [](const Country& a, const std::string& b) { return a.code < b; });
  // An unknown country shows its code as its name, while an unknown region leaves the region name
  // empty.
  p.country = c != countries_.end() && c->code == p.countryCode ? c->name : p.countryCode;
  std::string fullRegion = p.countryCode + "." + p.regionCode;
  auto r = std::lower_bound(regions_.begin(), regions_.end(), fullRegion,
                            [](const Region& a, const std::string& b) { return a.code < b; });
  if (r != regions_.end() && r->code == fullRegion) p.region = r->name;
  return m;
}

PlaceMatches Gazetteer::Find(const std::string& query, std::size_t limit) const {
  PlaceMatches result;
  if (query.size() > kMaxPlaceQuery) return result;
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    std::size_t comma = query.find(',', start);
    // The query is split before folding, because Fold turns commas into spaces and the parts would
    // run together.
    parts.push_back(Fold(query.substr(start, comma == std::string::npos ? comma : comma - start)));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  std::vector<std::string> qualifiers;
  for (std::size_t i = 1; i < parts.size(); ++i)
    if (!parts[i].empty()) qualifiers.push_back(parts[i]);
  std::deque<std::string> blocks;  // stays in place while the candidates point into it
  std::vector<Candidate> candidates;
  if (!parts[0].empty()) Collect(parts[0], qualifiers, blocks, candidates);
  // A comma may belong to the name itself. "Washington, D.C." is first tried as "washington" with
  // the qualifier "dc", and when nothing is found as the single name "washington dc".
  if (candidates.empty() && parts.size() > 1) {
    std::string whole = Fold(query);
    if (!whole.empty()) Collect(whole, {}, blocks, candidates);
  }
  // Within a block the places are in key order; the stable sort keeps that order among
  // places of the same kind and population.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& a, const Candidate& b) {
                     // An exact name comes before a longer one whatever their sizes; among equals
                     // in this, the larger population comes first.
                     if (a.exact != b.exact) return a.exact;
                     return a.population > b.population;
                   });
  // The counts cover all candidates, so a caller can tell that `limit` has cut the list of best
  // matches.
  result.total = candidates.size();
  for (const auto& c : candidates) result.exact += c.exact ? 1 : 0;
  for (std::size_t i = 0; i < candidates.size() && i < limit; ++i)
    result.best.push_back(MakeMatch(candidates[i]));
  return result;
}

}  // namespace celestra::app
