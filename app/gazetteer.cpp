#include "app/gazetteer.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <map>

#include "app/data_directories.hpp"
#include "platform/checked_files.hpp"
#include "platform/cp437.hpp"

namespace celestra::app {
namespace {

constexpr std::string_view kMagic = "CELESTRA GAZETTEER 2\n";
constexpr std::size_t kHeadSize = kMagic.size() + 8;
// Limits on what a gazetteer file may hold; the delivered one is about a tenth of each.
constexpr std::size_t kMaxFileSize = 64u << 20;
constexpr std::size_t kMaxPlainSize = 16u << 20;
constexpr std::size_t kMaxEntries = 1u << 20;

std::uint32_t ReadU32(std::string_view s, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i)
    v = (v << 8) | static_cast<unsigned char>(s[at + static_cast<std::size_t>(i)]);
  return v;
}

// The `count` fields of a line, without allocating: false when it has another count.
template <std::size_t kCount>
bool Fields(std::string_view line, std::array<std::string_view, kCount>& fields) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < kCount; ++i) {
    std::size_t tab = line.find('\t', start);
    bool last = i + 1 == kCount;
    if ((tab == std::string_view::npos) != last) return false;
    fields[i] = line.substr(start, last ? std::string_view::npos : tab - start);
    start = tab + 1;
  }
  return true;
}

// key, name, country, region code, latitude, longitude, population, zone.
constexpr std::size_t kPlaceFields = 8;
// key, place number, the name as written (empty: the key in title case).
constexpr std::size_t kNameFields = 3;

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

// The usual spelling of a folded name that the name index leaves out: the first letter of each
// word in capitals.
std::string TitleCase(std::string_view key) {
  std::string out(key);
  for (std::size_t i = 0; i < out.size(); ++i)
    if ((i == 0 || out[i - 1] == ' ') && out[i] >= 'a' && out[i] <= 'z')
      out[i] = static_cast<char>(out[i] - 'a' + 'A');
  return out;
}

// The bytes of the file: mapped from the disk, or held in memory.
class Storage {
 public:
  explicit Storage(std::string bytes) : owned_(std::move(bytes)), bytes_(owned_) {}
  Storage(void* map, std::size_t size) : map_(map), bytes_(static_cast<const char*>(map), size) {}
  ~Storage() {
    if (map_ != nullptr) ::munmap(map_, bytes_.size());
  }
  Storage(const Storage&) = delete;
  Storage& operator=(const Storage&) = delete;
  std::string_view Bytes() const { return bytes_; }

 private:
  std::string owned_;
  void* map_ = nullptr;
  std::string_view bytes_;
};

// The sections of the file's head.
enum class Section { kNone, kZones, kCountries, kFold, kPlaceBlocks, kNameBlocks };

Section SectionNamed(std::string_view name) {
  return name == "zones"         ? Section::kZones
         : name == "countries"   ? Section::kCountries
         : name == "fold"        ? Section::kFold
         : name == "placeblocks" ? Section::kPlaceBlocks
         : name == "nameblocks"  ? Section::kNameBlocks
                                 : Section::kNone;
}

}  // namespace

// Everything read from a file, shared by the copies of a Gazetteer; the views point into the
// file. The region and fold tables are searched where they lie, as sorted lines.
struct Gazetteer::Tables {
  struct Country {
    std::string_view code, name;
    std::vector<std::string_view> keys;
  };
  struct Block {
    std::size_t offset = 0, size = 0, plainSize = 0;
    std::size_t firstPlace = 0, places = 0;  // place blocks: the numbers they hold
    std::string_view firstKey;
  };

  std::unique_ptr<Storage> storage;
  std::string_view file;
  std::string_view head, regions, fold;
  std::vector<std::string_view> zones;
  std::vector<Country> countries;  // sorted by code
  std::vector<Block> placeBlocks, nameBlocks;
  std::size_t placeCount = 0;
  // The blocks inflated so far, by their offset in the file.
  mutable std::map<std::size_t, std::string> inflated;

  bool ParseHead(std::string& error);
  // Takes one entry line of `section`; false when it is not a good one. `previousFold` is the
  // code of the fold line before (the fold lines' codes rise).
  bool ParseEntry(Section section, std::string_view line, std::string_view& previousFold);
  const std::string* Inflated(const Block& block) const;
  // The region line "COUNTRY.CODE \t name \t key" of a code; empty when there is none.
  std::string_view Region(std::string_view country, std::string_view code) const;
};

struct Gazetteer::Candidate {
  std::size_t number = 0;  // the place's number
  bool exact = false;
  std::string alternate;  // the other name that matched; empty for the place's own
  std::int64_t population = 0;
  std::string_view line;  // the place's line
};

namespace {

// A fold line: six hex digits of the code point, a tab and what it folds to.
constexpr std::size_t kFoldCodeDigits = 6;

// The line of `text` (lines sorted by their first field, each ending in a newline) whose first
// field is `key`; empty when there is none.
std::string_view SortedLine(std::string_view text, std::string_view key) {
  std::size_t low = 0, high = text.size();  // lines that start in [low, high)
  while (low < high) {
    std::size_t middle = low + (high - low) / 2;
    std::size_t start = middle == 0 ? 0 : text.rfind('\n', middle - 1) + 1;
    if (start < low) start = low;
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    std::string_view field = line.substr(0, line.find('\t'));
    if (field == key) return line;
    if (field < key) {
      low = end + 1;
    } else {
      high = start;
    }
  }
  return {};
}

}  // namespace

bool Gazetteer::Tables::ParseEntry(Section section, std::string_view line,
                                   std::string_view& previousFold) {
  bool ok = true;
  switch (section) {
    case Section::kZones:
      ok = ok && !line.empty();
      zones.push_back(line);
      break;
    case Section::kCountries: {
      std::array<std::string_view, 3> f;
      ok = ok && Fields(line, f);
      Country c{f[0], f[1], {}};
      std::string_view keys = f[2];
      while (ok && !keys.empty()) {
        std::size_t bar = keys.find('|');
        c.keys.push_back(keys.substr(0, bar));
        keys.remove_prefix(bar == std::string_view::npos ? keys.size() : bar + 1);
      }
      countries.push_back(std::move(c));
      break;
    }
    case Section::kFold: {
      // Checked here, searched in place later: six hex digits of a code point beyond ASCII,
      // in rising order.
      std::uint32_t cp = 0;
      std::string_view code = line.substr(0, kFoldCodeDigits);
      ok = ok && line.size() > kFoldCodeDigits && line[kFoldCodeDigits] == '\t' &&
           ParseWhole(code, cp, 16) && cp >= 0x80 && cp <= 0x10FFFF && code > previousFold &&
           line.find('\t', kFoldCodeDigits + 1) == std::string_view::npos;
      previousFold = code;
      break;
    }
    case Section::kPlaceBlocks: {
      std::array<std::string_view, 4> f;
      Block b;
      ok = ok && Fields(line, f) && ParseWhole(f[0], b.size) && ParseWhole(f[1], b.plainSize) &&
           b.plainSize <= kMaxPlainSize && ParseWhole(f[2], b.places) && b.places > 0 &&
           b.places <= kMaxEntries;
      b.firstPlace = placeCount;
      placeCount += b.places;
      b.firstKey = f[3];
      ok = ok && placeCount <= kMaxEntries &&
           (placeBlocks.empty() || placeBlocks.back().firstKey <= b.firstKey);
      placeBlocks.push_back(b);
      break;
    }
    case Section::kNameBlocks: {
      std::array<std::string_view, 3> f;
      Block b;
      ok = ok && Fields(line, f) && ParseWhole(f[0], b.size) && ParseWhole(f[1], b.plainSize) &&
           b.plainSize <= kMaxPlainSize;
      b.firstKey = f[2];
      ok = ok && (nameBlocks.empty() || nameBlocks.back().firstKey <= b.firstKey);
      nameBlocks.push_back(b);
      break;
    }
    case Section::kNone:
      ok = false;
      break;
  }
  return ok;
}

bool Gazetteer::Tables::ParseHead(std::string& error) {
  std::string_view rest(head);
  Section section = Section::kNone;
  std::size_t expected = 0, have = 0;
  std::size_t foldStart = 0;
  std::string_view previousFold;
  auto where = [&]() { return static_cast<std::size_t>(rest.data() - head.data()); };
  while (!rest.empty()) {
    std::size_t end = rest.find('\n');
    if (end == std::string_view::npos) {
      error = "damaged (unfinished line)";
      return false;
    }
    std::string_view line = rest.substr(0, end);
    std::size_t lineStart = where();
    rest.remove_prefix(end + 1);
    if (!line.empty() && line[0] == '#') {
      if (section != Section::kNone && have != expected) {
        error = "damaged (a section is short)";
        return false;
      }
      if (section == Section::kFold) fold = head.substr(foldStart, lineStart - foldStart);
      std::size_t space = line.find(' ');
      section = space == std::string_view::npos ? Section::kNone
                                                : SectionNamed(line.substr(1, space - 1));
      if (section == Section::kNone || !ParseWhole(line.substr(space + 1), expected) ||
          expected > kMaxEntries) {
        error = "damaged (bad section line)";
        return false;
      }
      have = 0;
      foldStart = where();
      continue;
    }
    ++have;
    const bool ok = have <= expected && ParseEntry(section, line, previousFold);
    if (!ok) {
      error = "damaged (bad line in the tables)";
      return false;
    }
  }
  if (section != Section::kNameBlocks || have != expected || zones.empty()) {
    error = "damaged (tables incomplete)";
    return false;
  }
  auto byCode = [](const auto& a, const auto& b) { return a.code < b.code; };
  std::sort(countries.begin(), countries.end(), byCode);
  return true;
}

std::string_view Gazetteer::Tables::Region(std::string_view country, std::string_view code) const {
  std::string full;
  full.reserve(country.size() + 1 + code.size());
  full.append(country).append(".").append(code);
  return SortedLine(regions, full);
}

const std::string* Gazetteer::Tables::Inflated(const Block& block) const {
  auto found = inflated.find(block.offset);
  if (found != inflated.end()) return &found->second;
  std::string plain;
  if (!Inflate(file.substr(block.offset, block.size), block.plainSize, plain)) return nullptr;
  return &inflated.emplace(block.offset, std::move(plain)).first->second;
}

std::optional<Gazetteer> Gazetteer::Open(const std::string& path, std::string& error) {
  platform::CheckedFile opened = platform::OpenChecked(path, O_RDONLY, platform::Devices::kRefused,
                                                       static_cast<long>(kMaxFileSize));
  if (opened.problem != platform::FileProblem::kNone) {
    int e = opened.err;
    error = opened.problem == platform::FileProblem::kNotRegular ? path + " is not a regular file"
            : opened.problem == platform::FileProblem::kTooLarge
                ? path + " is not a gazetteer (too large)"
            : e == ENOENT ? "cannot open " + path
                          : "cannot read " + path + ": " + std::strerror(e);
    return std::nullopt;
  }
  struct stat info {};
  if (::fstat(opened.fd, &info) != 0) {
    error = "cannot read " + path + ": " + std::strerror(errno);
    ::close(opened.fd);
    return std::nullopt;
  }
  auto size = static_cast<std::size_t>(info.st_size);
  void* map = size == 0 ? MAP_FAILED : ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, opened.fd, 0);
  int mapError = errno;
  ::close(opened.fd);
  Gazetteer g;
  g.t_ = std::make_shared<Tables>();
  if (map == MAP_FAILED) {
    // An empty file cannot be mapped; it is refused as every too-short one is.
    if (size != 0) {
      error = "cannot read " + path + ": " + std::strerror(mapError);
      return std::nullopt;
    }
    g.t_->storage = std::make_unique<Storage>(std::string());
  } else {
    g.t_->storage = std::make_unique<Storage>(map, size);
  }
  g.t_->file = g.t_->storage->Bytes();
  std::string why;
  if (!g.Load(why)) {
    error = path + ": " + why;
    return std::nullopt;
  }
  return g;
}

std::optional<Gazetteer> Gazetteer::FromBytes(std::string bytes, std::string& error) {
  Gazetteer g;
  g.t_ = std::make_shared<Tables>();
  g.t_->storage = std::make_unique<Storage>(std::move(bytes));
  g.t_->file = g.t_->storage->Bytes();
  if (!g.Load(error)) return std::nullopt;
  return g;
}

bool Gazetteer::Load(std::string& error) {
  Tables& t = *t_;
  std::string_view file = t.file;
  if (file.size() > kMaxFileSize || file.size() < kHeadSize ||
      file.substr(0, kMagic.size()) != kMagic) {
    error = "not a gazetteer";
    return false;
  }
  std::size_t headSize = ReadU32(file, kMagic.size());
  std::size_t regionSize = ReadU32(file, kMagic.size() + 4);
  error.clear();
  std::size_t room = file.size() - kHeadSize;
  if (headSize > room || regionSize > room - headSize) {
    error = "damaged (tables beyond the end of the file)";
    return false;
  }
  t.head = file.substr(kHeadSize, headSize);
  t.regions = file.substr(kHeadSize + headSize, regionSize);
  if (!t.ParseHead(error)) {
    if (error.empty()) error = "damaged";
    return false;
  }
  std::size_t offset = kHeadSize + headSize + regionSize;
  for (auto* blocks : {&t.placeBlocks, &t.nameBlocks}) {
    for (auto& block : *blocks) {
      block.offset = offset;
      if (block.size > file.size() - offset) {
        error = "damaged (blocks beyond the end of the file)";
        return false;
      }
      offset += block.size;
    }
  }
  return true;
}

std::optional<Gazetteer> Gazetteer::OpenInstalled(std::string& error) {
  // When no directory has the file, FindDataFile returns the bare name, and Open then reports that
  // name in its error.
  return Open(FindDataFile(kGazetteerFile), error);
}

std::size_t Gazetteer::ZoneCount() const {
  return t_ ? t_->zones.size() : 0;
}

std::string Gazetteer::Fold(const std::string& utf8) const {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t cp = platform::DecodeUtf8(utf8, i);
    if (cp < 0x80) {
      FoldAscii(static_cast<char>(cp), out);
      continue;
    }
    // DecodeUtf8 gives code points up to 10FFFF: six hex digits.
    char code[kFoldCodeDigits];
    for (std::size_t d = 0; d < kFoldCodeDigits; ++d)
      code[d] = "0123456789abcdef"[(cp >> (4 * (kFoldCodeDigits - 1 - d))) & 0xF];
    std::string_view line = SortedLine(t_->fold, std::string_view(code, kFoldCodeDigits));
    if (!line.empty()) {
      out += line.substr(kFoldCodeDigits + 1);
    } else {
      platform::AppendUtf8(out, cp);
    }
  }
  return CollapseSpaces(out);
}

namespace {

// The postal abbreviations of the regions whose gazetteer codes are numbers ("London, ON",
// "Sydney, NSW"); the United States' codes are their postal abbreviations already. Folded.
struct PostalRegion {
  std::string_view country, code, abbreviation;
};
constexpr PostalRegion kPostalRegions[] = {
    {"AU", "01", "act"}, {"AU", "02", "nsw"}, {"AU", "03", "nt"},  {"AU", "04", "qld"},
    {"AU", "05", "sa"},  {"AU", "06", "tas"}, {"AU", "07", "vic"}, {"AU", "08", "wa"},
    {"CA", "01", "ab"},  {"CA", "02", "bc"},  {"CA", "03", "mb"},  {"CA", "04", "nb"},
    {"CA", "05", "nl"},  {"CA", "07", "ns"},  {"CA", "08", "on"},  {"CA", "09", "pe"},
    {"CA", "10", "qc"},  {"CA", "11", "sk"},  {"CA", "12", "yt"},  {"CA", "13", "nt"},
    {"CA", "14", "nu"},
};

bool IsPostalAbbreviation(std::string_view country, std::string_view region,
                          std::string_view folded) {
  for (const PostalRegion& r : kPostalRegions)
    if (r.country == country && r.code == region && r.abbreviation == folded) return true;
  return false;
}

}  // namespace

bool Gazetteer::Qualifies(std::string_view country, std::string_view region,
                          const std::vector<std::string>& qualifiers) const {
  if (qualifiers.empty()) return true;
  const Tables& t = *t_;
  auto c =
      std::lower_bound(t.countries.begin(), t.countries.end(), country,
                       [](const Tables::Country& a, std::string_view b) { return a.code < b; });
  const Tables::Country* countryEntry =
      c != t.countries.end() && c->code == country ? &*c : nullptr;
  std::array<std::string_view, 3> regionEntry;
  bool hasRegion = Fields(t.Region(country, region), regionEntry);
  std::string regionKey = Fold(std::string(region));
  std::string countryKey = Fold(std::string(country));
  for (const auto& q : qualifiers) {
    bool match = q == countryKey || (!regionKey.empty() && q == regionKey) ||
                 (hasRegion && q == regionEntry[2]) || IsPostalAbbreviation(country, region, q);
    if (!match && countryEntry != nullptr)
      match = std::find(countryEntry->keys.begin(), countryEntry->keys.end(), q) !=
              countryEntry->keys.end();
    if (!match) return false;
  }
  return true;
}

namespace {

// The blocks whose keys may start with `name`: block i holds the keys from its first key up to
// the next block's first key. They begin in the last block whose first key sorts before it (a
// block that starts with `name` itself may continue a run of the same key from the block
// before) and end in the last block whose first key still starts with it.
// With `wholeOnly`, the blocks that may hold `name` itself.
template <typename Block>
std::pair<std::size_t, std::size_t> BlockRange(const std::vector<Block>& blocks,
                                               const std::string& name, bool wholeOnly = false) {
  auto from = std::lower_bound(blocks.begin(), blocks.end(), name,
                               [](const Block& b, const std::string& n) { return b.firstKey < n; });
  std::size_t first =
      from == blocks.begin() ? 0 : static_cast<std::size_t>(from - blocks.begin()) - 1;
  std::size_t last = first;
  while (last + 1 < blocks.size() && (wholeOnly ? blocks[last + 1].firstKey == name
                                                : StartsWith(blocks[last + 1].firstKey, name)))
    ++last;
  return {first, blocks.empty() ? 0 : last + 1};
}

// Calls `take(line, index, exact)` for each line of a block's text whose key starts with
// `name` (with `wholeOnly`, is `name`).
template <typename Take>
void ScanBlock(std::string_view text, const std::string& name, bool wholeOnly, Take take) {
  std::size_t index = 0;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    std::string_view key = line.substr(0, line.find('\t'));
    if (StartsWith(key, name) && (!wholeOnly || key.size() == name.size())) {
      take(line, index, key.size() == name.size());
    } else if (key > name) {
      return;
    }
    ++index;
  }
}

// The beginnings of other names count from this many letters on: a letter or two begins a
// good part of every name in every language, and the places' own names list those.
constexpr std::size_t kShortestOtherBeginning = 3;

std::size_t Letters(std::string_view utf8) {
  std::size_t n = 0;
  for (char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return n;
}

// Whether a place line is well formed, with its population.
bool CheckPlace(std::string_view line, std::size_t zones, std::int64_t& population) {
  std::array<std::string_view, kPlaceFields> f;
  std::int64_t lat = 0, lon = 0;
  std::size_t zone = 0;
  return Fields(line, f) && ParseWhole(f[4], lat) && ParseWhole(f[5], lon) &&
         ParseWhole(f[6], population) && ParseWhole(f[7], zone) && zone < zones &&
         lat >= -9000000 && lat <= 9000000 && lon >= -18000000 && lon <= 18000000;
}

}  // namespace

void Gazetteer::CollectPlaces(const std::string& name, std::vector<Candidate>& out) const {
  const Tables& t = *t_;
  auto [first, end] = BlockRange(t.placeBlocks, name);
  for (std::size_t i = first; i < end; ++i) {
    const auto& block = t.placeBlocks[i];
    const std::string* text = t.Inflated(block);
    if (text == nullptr) continue;
    ScanBlock(*text, name, false, [&](std::string_view line, std::size_t index, bool exact) {
      std::int64_t population = 0;
      if (index >= block.places || !CheckPlace(line, t.zones.size(), population)) return;
      out.push_back({block.firstPlace + index, exact, {}, population, line});
    });
  }
}

void Gazetteer::CollectNames(const std::string& name, std::vector<Candidate>& out) const {
  const Tables& t = *t_;
  bool wholeOnly = Letters(name) < kShortestOtherBeginning;
  auto [first, end] = BlockRange(t.nameBlocks, name, wholeOnly);
  for (std::size_t i = first; i < end; ++i) {
    const std::string* text = t.Inflated(t.nameBlocks[i]);
    if (text == nullptr) continue;
    ScanBlock(*text, name, wholeOnly, [&](std::string_view line, std::size_t, bool exact) {
      std::array<std::string_view, kNameFields> f;
      std::size_t number = 0;
      if (!Fields(line, f) || !ParseWhole(f[1], number) || number >= t.placeCount) return;
      out.push_back({number, exact, f[2].empty() ? TitleCase(f[0]) : std::string(f[2]), 0, {}});
    });
  }
}

bool Gazetteer::PlaceLine(std::size_t number, std::string_view& line) const {
  const Tables& t = *t_;
  auto block =
      std::upper_bound(t.placeBlocks.begin(), t.placeBlocks.end(), number,
                       [](std::size_t n, const Tables::Block& b) { return n < b.firstPlace; });
  if (block == t.placeBlocks.begin()) return false;
  --block;
  const std::string* text = t.Inflated(*block);
  if (text == nullptr) return false;
  std::string_view rest(*text);
  for (std::size_t i = block->firstPlace; i < number && !rest.empty(); ++i) {
    std::size_t end = rest.find('\n');
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
  }
  line = rest.substr(0, rest.find('\n'));
  return !line.empty();
}

void Gazetteer::Collect(const std::string& name, std::string_view typed,
                        const std::vector<std::string>& qualifiers,
                        std::vector<Candidate>& out) const {
  std::vector<Candidate> found;
  CollectPlaces(name, found);
  CollectNames(name, found);
  // Each place once, by its best match: whole before beginning, its own name before another.
  // The place's line comes with a match of its own name.
  auto better = [typed](const Candidate& a, const Candidate& b) {
    if (a.exact != b.exact) return a.exact;
    if (a.alternate.empty() != b.alternate.empty()) return a.alternate.empty();
    return a.alternate == typed && b.alternate != typed;
  };
  std::map<std::size_t, Candidate> byPlace;
  for (auto& c : found) {
    auto [it, added] = byPlace.try_emplace(c.number, c);
    if (added) continue;
    Candidate& kept = it->second;
    std::string_view line = kept.line.empty() ? c.line : kept.line;
    std::int64_t population = kept.line.empty() ? c.population : kept.population;
    if (better(c, kept)) kept = std::move(c);
    kept.line = line;
    kept.population = population;
  }
  for (auto& [number, c] : byPlace) {
    if (c.line.empty() &&
        (!PlaceLine(number, c.line) || !CheckPlace(c.line, t_->zones.size(), c.population)))
      continue;
    std::array<std::string_view, kPlaceFields> f;
    Fields(c.line, f);  // checked by CheckPlace
    if (!Qualifies(f[2], f[3], qualifiers)) continue;
    out.push_back(std::move(c));
  }
}

PlaceMatch Gazetteer::MakeMatch(const Candidate& candidate) const {
  const Tables& t = *t_;
  std::array<std::string_view, kPlaceFields> f;
  Fields(candidate.line, f);  // checked by Collect
  std::int64_t lat = 0, lon = 0;
  std::size_t zone = 0;
  ParseWhole(f[4], lat);
  ParseWhole(f[5], lon);
  ParseWhole(f[7], zone);
  PlaceMatch m;
  m.exact = candidate.exact;
  m.alternate = candidate.alternate;
  Place& p = m.place;
  p.name = std::string(f[1]);
  p.countryCode = std::string(f[2]);
  p.regionCode = std::string(f[3]);
  p.latitude = static_cast<double>(lat) / 1e5;
  p.longitude = static_cast<double>(lon) / 1e5;
  p.population = candidate.population;
  p.zone = std::string(t.zones[zone]);
  auto c =
      std::lower_bound(t.countries.begin(), t.countries.end(), f[2],
                       [](const Tables::Country& a, std::string_view b) { return a.code < b; });
  p.country = std::string(c != t.countries.end() && c->code == f[2] ? c->name : f[2]);
  std::array<std::string_view, 3> region;
  if (Fields(t.Region(f[2], f[3]), region)) p.region = std::string(region[1]);
  return m;
}

PlaceMatches Gazetteer::Find(const std::string& query, std::size_t limit) const {
  PlaceMatches result;
  if (query.size() > kMaxPlaceQuery || !t_) return result;
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    std::size_t comma = query.find(',', start);
    parts.push_back(Fold(query.substr(start, comma == std::string::npos ? comma : comma - start)));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  std::vector<std::string> qualifiers;
  for (std::size_t i = 1; i < parts.size(); ++i)
    if (!parts[i].empty()) qualifiers.push_back(parts[i]);
  std::vector<Candidate> candidates;
  auto trimmed = [](std::string_view text) {
    std::size_t first = text.find_first_not_of(" \t");
    std::size_t last = text.find_last_not_of(" \t");
    return first == std::string_view::npos ? std::string_view()
                                           : text.substr(first, last - first + 1);
  };
  std::string_view typed = trimmed(std::string_view(query).substr(0, query.find(',')));
  if (!parts[0].empty()) Collect(parts[0], typed, qualifiers, candidates);
  if (candidates.empty() && parts.size() > 1) {
    std::string whole = Fold(query);
    if (!whole.empty()) Collect(whole, trimmed(query), {}, candidates);
  }
  // Ties keep the order of the place numbers, which is that of the keys.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& a, const Candidate& b) {
                     if (a.exact != b.exact) return a.exact;
                     return a.population > b.population;
                   });
  result.total = candidates.size();
  for (const auto& c : candidates) {
    result.exact += c.exact ? 1 : 0;
    result.ranking.push_back({c.population, c.exact, !c.alternate.empty()});
  }
  for (std::size_t i = 0; i < candidates.size() && i < limit; ++i)
    result.best.push_back(MakeMatch(candidates[i]));
  return result;
}

}  // namespace celestra::app
