#pragma once
// The gazetteer: the world's places with their region, country, coordinates, population and
// time-zone name, and the other names they are known by, read from gazetteer.bin (made by
// tools/make_gazetteer.mjs). The file is mapped, not read: a lookup inflates only the blocks
// its name can be in.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/place_choice.hpp"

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
  bool exact = false;     // the whole name matched, not only its beginning
  std::string alternate;  // the other name of the place that matched; empty for its own name
};

struct PlaceMatches {
  std::vector<PlaceMatch> best;  // the first of them, best first
  std::size_t total = 0;         // how many places match
  std::size_t exact = 0;         // how many of them by a whole name
  // Every place that matches, in the order of `best`, for ChoosePlaceMatch.
  std::vector<ChoiceCandidate> ranking;
};

// The longest query accepted, in bytes.
constexpr std::size_t kMaxPlaceQuery = 200;

class Gazetteer {
 public:
  // Maps a gazetteer file and reads its tables; nullopt with `error` set when it cannot be
  // read or is not a well-formed gazetteer.
  static std::optional<Gazetteer> Open(const std::string& path, std::string& error);
  // The same for the bytes of a file.
  static std::optional<Gazetteer> FromBytes(std::string bytes, std::string& error);
  // Opens gazetteer.bin from the working directory or the installed data directories.
  static std::optional<Gazetteer> OpenInstalled(std::string& error);

  // The places that match "NAME[, REGION|COUNTRY]...", best first: whole names (a place's own
  // or one of its other names) before beginnings of names, then by falling population. Names
  // compare case- and accent-insensitively; each qualifier must be the place's country (code
  // or name) or its region (code or name). A name with commas of its own is found whole when
  // the split form finds nothing. The beginnings of other names count from three letters on.
  // A place that several of its names match is listed once, by
  // its best match (whole before beginning, its own name before another, the spelling typed
  // before other spellings of the same other name). At most `limit`
  // places are returned, with the count of all.
  PlaceMatches Find(const std::string& query, std::size_t limit) const;

  // The key a text is compared by: lower case, accents and punctuation dropped.
  std::string Fold(const std::string& utf8) const;

  std::size_t ZoneCount() const;

  struct Tables;

 private:
  struct Candidate;
  bool Load(std::string& error);
  void CollectPlaces(const std::string& name, std::vector<Candidate>& out) const;
  void CollectNames(const std::string& name, std::vector<Candidate>& out) const;
  bool PlaceLine(std::size_t number, std::string_view& line) const;
  bool Qualifies(std::string_view country, std::string_view region,
                 const std::vector<std::string>& qualifiers) const;
  PlaceMatch MakeMatch(const Candidate& candidate) const;
  void Collect(const std::string& name, std::string_view typed,
               const std::vector<std::string>& qualifiers, std::vector<Candidate>& out) const;

  std::shared_ptr<Tables> t_;
};

// The file name of the gazetteer in the data directories.
constexpr const char* kGazetteerFile = "gazetteer.bin";

}  // namespace celestra::app
