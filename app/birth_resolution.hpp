#pragma once
// Birth data as people have them: a place by name, an IANA time zone, an ISO date and a
// 24-hour time. Each is turned into the value the birth-data dialogue would have been typed,
// so that the chart is the one the dialogue gives for those values:
//   --place "NAME[, REGION|COUNTRY]" [--pick N]  -> --long DDD.MM, --lat DD.MM (to the minute,
//                                                   west and north positive) and the zone name
//   --tz AREA/CITY                               -> the zone name (instead of the place's)
//   zone name, date and time                     -> --zone HH.MM (west positive, summer time
//                                                   included), --fold earlier|later choosing
//                                                   in the repeated or skipped hour
//   --date YYYY-MM-DD                            -> --date MM.DD.YYYY
//   --time HH:MM (24-hour)                       -> --time HH.MM --ampm AM|PM
// Typed --zone, --long and --lat given as well win over what the place and zone give.
#include <optional>
#include <set>
#include <string>

#include "app/birth_arguments.hpp"
#include "app/gazetteer.hpp"
#include "app/time_zone.hpp"

namespace celestra::app {

// A gazetteer that cannot be read (exit status 3).
struct DataError {
  std::string message;
};

struct ResolvedBirth {
  std::optional<Place> place;  // when --place chose one
  std::string zoneName;        // when the zone was computed from a time-zone name
  ZoneOffset offset;
  // The offset is the tz database's, before 1970, for a country whose clock history it does not
  // know well (WellDocumentedBefore1970).
  bool uncertainRules = false;
  std::string placeNote;  // how --place chose the place, when its name alone does not say
  bool Used() const { return place.has_value() || !zoneName.empty(); }
};

// The options above, for the option lists of the commands that take birth data.
const std::set<std::string>& BirthLookupOptions();

// Rewrites the options above in `parsed` into their typed forms (BirthFromArguments then reads
// them as it reads typed ones). Throws UsageError for a bad value, an unknown or ambiguous
// place, an unknown zone or a local time that is repeated or skipped without --fold, and
// DataError when the gazetteer cannot be read.
ResolvedBirth ResolveBirthOptions(ParsedArguments& parsed);

// The same for the start of a transits list: --start may be YYYY-MM-DD, and --place gives
// --long.
ResolvedBirth ResolveStartOptions(ParsedArguments& parsed);

// The one place that --place names: --pick choosing among several, or the one that
// ChoosePlaceMatch takes (--strict refusing a dominant one). `note` is set to how it was
// chosen when the name alone does not say: another of the place's names, or the largest of
// several places of that name and how many others share it.
Place ChoosePlace(const ParsedArguments& parsed, std::string* note = nullptr);

// The typed forms: longitude DDD.MM west positive and latitude DD.MM north positive, rounded
// to the minute, from degrees east and north; the zone HH.MM west positive, rounded to the
// minute, from seconds east.
std::string TypedLongitude(double degreesEast);
std::string TypedLatitude(double degreesNorth);
std::string TypedZone(int secondsEast);
// "UT+1", "UT-5", "UT+5:30", "UT-4:56:02".
std::string OffsetText(int secondsEast);
// "Springfield, Illinois, United States".
std::string PlaceTitle(const Place& place);

// The "birthData" member added to a chart's JSON: the typed values the chart was made from
// (after ResolveBirthOptions) and, where they were resolved, the place and the time zone.
std::string ResolvedBirthJson(const ResolvedBirth& resolved, const ParsedArguments& typed);

// What was resolved, in one line for standard error: the date and time as understood
// (YYYY-MM-DD HH:MM), the place with its coordinates and the typed --long and --lat it gave, the
// zone with its abbreviation (or "local mean time of the place"), offset and typed --zone.
std::string ResolutionNote(const ResolvedBirth& resolved, const ParsedArguments& typed);

// `json` (an object) with one more member at its end.
std::string AddJsonMember(const std::string& json, const std::string& member);

}  // namespace celestra::app
