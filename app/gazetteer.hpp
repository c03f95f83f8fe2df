#pragma once
// The gazetteer: the world's places with their region, country, coordinates, population and
// time-zone name, read from gazetteer.bin (made by tools/make_gazetteer.mjs).
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace celestra::app {

struct Place {
  std::string name;  // UTF-8, as the gazetteer spells it
  std::string regionCode;
  std::string region;  // empty when the gazetteer has no name for the region
  std::string countryCode;
  std::string country;
  double latitude = 0;   // degrees, north positive
  double longitude = 0;  // degrees, east positive
  std::int64_t population = 0;
  std::string zone;  // IANA time-zone name
};

struct PlaceMatch {
  Place place;
  bool exact = false;  // the whole name matched, not only its beginning
};

struct PlaceMatches {
  std::vector<PlaceMatch> best;  // the first of them, best first
  std::size_t total = 0;         // how many places match
  std::size_t exact = 0;         // how many of them by their whole name
};

// The longest query accepted, in bytes.
constexpr std::size_t kMaxPlaceQuery = 200;

class Gazetteer {
 public:
  // Reads the tables of a gazetteer file; nullopt with `error` set when it cannot be read or
  // is not a well-formed gazetteer.
  static std::optional<Gazetteer> Open(const std::string& path, std::string& error);
  // The same for the bytes of a file.
  static std::optional<Gazetteer> FromBytes(std::string bytes, std::string& error);
  // Opens gazetteer.bin from the working directory or the installed data directories.
  static std::optional<Gazetteer> OpenInstalled(std::string& error);

  // The places that match "NAME[, REGION|COUNTRY]...", best first: whole names before
  // beginnings of names, then by falling population. Names compare case- and
  // accent-insensitively; each qualifier must be the place's country (code or name) or its
  // region (code or name). A name with commas of its own is found whole when the split form
  // finds nothing. At most `limit` places are returned, with the count of all.
  PlaceMatches Find(const std::string& query, std::size_t limit) const;

  // The key a text is compared by: lower case, accents and punctuation dropped.
  std::string Fold(const std::string& utf8) const;

  std::size_t ZoneCount() const { return zones_.size(); }

 private:
  struct Country {
    std::string code, name;
    std::vector<std::string> keys;
  };
  struct Region {
    std::string code, name, key;  // code is COUNTRY.CODE
  };
  struct Block {
    std::size_t offset = 0, size = 0, plainSize = 0;
    std::string firstKey;
  };

  bool ParseTables(const std::string& text, std::string& error);
  bool ReadBlock(const Block& block, std::string& plain) const;
  struct Candidate {
    bool exact;
    std::int64_t population;
    std::string_view line;
  };
  void Collect(const std::string& name, const std::vector<std::string>& qualifiers,
               std::deque<std::string>& blocks, std::vector<Candidate>& out) const;
  PlaceMatch MakeMatch(const Candidate& candidate) const;
  bool Qualifies(const std::string& country, const std::string& region,
                 const std::vector<std::string>& qualifiers) const;

  std::string file_;
  std::size_t blocksStart_ = 0;
  std::vector<std::string> zones_;
  std::vector<Country> countries_;                      // sorted by code
  std::vector<Region> regions_;                         // sorted by code
  std::vector<std::pair<char32_t, std::string>> fold_;  // sorted by code point
  std::vector<Block> blocks_;
};

// The file name of the gazetteer in the data directories.
constexpr const char* kGazetteerFile = "gazetteer.bin";

}  // namespace celestra::app
