/*
 * Turns the convenient forms of birth options, such as ISO dates, 24-hour times, place names and
 * time-zone names, into the typed forms that BirthFromArguments reads. The options are rewritten
 * in place, in a fixed order: date and time first, then the place's coordinates, then the range
 * check, and last the zone offset, which needs the date and time settled. What was found on the
 * way is kept in a ResolvedBirth, from which a one-line note and a JSON member can be made
 * afterwards. A coordinate or zone the user typed wins over a looked-up one.
 */
#include "app/birth_resolution.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "app/birth_ranges.hpp"
#include "app/command_line.hpp"
#include "app/place_time.hpp"
#include "chart/birth_data.hpp"
#include "chart/chart_json.hpp"
#include "shell/format.hpp"

namespace celestra::app {
namespace {

// How many candidates an ambiguous --place lists.
constexpr std::size_t kListedCandidates = 10;

// The length is checked first, so a text too short gives false and is never indexed past its end.
bool AllDigits(const std::string& text, std::size_t from, std::size_t count) {
  if (from + count > text.size()) return false;
  for (std::size_t i = from; i < from + count; ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

std::string TwoDigits(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", n);
  return buf;
}

std::string DateText(const CivilDate& d) {
  char buf[32];
  // Years below zero get their own format because the width in %04d counts the sign: -44 would
  // come out as -044 instead of -0044.
  if (d.year < 0) {
    std::snprintf(buf, sizeof buf, "-%04d-%02d-%02d", -d.year, d.month, d.day);
  } else {
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
  }
  return buf;
}

// YYYY-MM-DD (a leading "-" for years before 1 B.C. in the astronomical count), checked
// to be a real date of the program's calendar.
CivilDate IsoDate(const std::string& option, const std::string& text) {
  std::size_t sign = !text.empty() && text[0] == '-' ? 1 : 0;
  // The exact length rules out anything after the date, and it is tested first so that the
  // positions of the dashes exist. With only digits in the fields, std::stoi below cannot fail.
  if (text.size() != sign + 10 || !AllDigits(text, sign, 4) || text[sign + 4] != '-' ||
      !AllDigits(text, sign + 5, 2) || text[sign + 7] != '-' || !AllDigits(text, sign + 8, 2))
    throw UsageError{"bad value for " + option + ": '" + text +
                     "' (expected YYYY-MM-DD or MM.DD.YYYY)"};
  CivilDate d{std::stoi(text.substr(sign, 4)) * (sign != 0 ? -1 : 1),
              std::stoi(text.substr(sign + 5, 2)), std::stoi(text.substr(sign + 8, 2))};
  // The reason is picked in the order month, calendar gap, day, so 2023-13-40 is blamed on its
  // month.
  if (!IsCalendarDate(d)) {
    std::string why = d.month < 1 || d.month > 12 ? "there is no month " + std::to_string(d.month)
                      : d.year == 1582 && d.month == 10 && d.day > 4 && d.day < 15
                          ? "the calendar went from 4 to 15 October 1582"
                          : "the month has no day " + std::to_string(d.day);
    throw UsageError{"bad value for " + option + ": '" + text + "' is not a date (" + why + ")"};
  }
  return d;
}

// An ISO date option replaced by its typed form MM.DD.YYYY; a typed one is left as it is.
void IsoDateToTyped(ParsedArguments& parsed, const std::string& option) {
  auto it = parsed.values.find(option);
  if (it == parsed.values.end()) return;
  const std::string& text = it->second;
  // A dot marks the typed form. The search for a dash starts at the second character, so the minus
  // of a negative year does not by itself make a text ISO. Text with neither mark is left for the
  // later checks.
  if (text.find('.') != std::string::npos || text.find('-', 1) == std::string::npos) return;
  CivilDate d = IsoDate(option, text);
  char year[16];
  // The four digits matter: 0045-03-15 becomes 03.15.0045, which CheckTypedDate accepts, while a
  // year written 45 would be refused. -0044-03-15 becomes 03.15.-0044.
  std::snprintf(year, sizeof year, d.year < 0 ? "-%04d" : "%04d", std::abs(d.year));
  it->second = TwoDigits(d.month) + "." + TwoDigits(d.day) + "." + year;
}

// A 24-hour HH:MM replaced by the typed --time H.MM and --ampm: 0:xx is 12.xx AM, 12:xx is
// 12.xx PM, 13:xx to 23:xx are 1.xx to 11.xx PM.
void TimeToTyped(ParsedArguments& parsed) {
  auto it = parsed.values.find("--time");
  if (it == parsed.values.end() || it->second.find(':') == std::string::npos) return;
  const std::string text = it->second;
  std::size_t colon = text.find(':');
  // Takes one or two hour digits and exactly two minute digits: 9:05 and 09:05 pass, 9:5 and
  // 09:05:00 do not.
  if (colon < 1 || colon > 2 || text.size() != colon + 3 || !AllDigits(text, 0, colon) ||
      !AllDigits(text, colon + 1, 2))
    throw UsageError{"bad value for --time: '" + text + "' (expected HH:MM, 24-hour, or HH.MM)"};
  int hour = std::stoi(text.substr(0, colon));
  int minute = std::stoi(text.substr(colon + 1));
  if (hour > 23 || minute > 59)
    throw UsageError{"bad value for --time: '" + text + "' is not a time of day (00:00 to 23:59)"};
  // A 24-hour time already says which half of the day is meant, so an --ampm beside it could
  // contradict it, and would be overwritten below.
  if (parsed.Has("--ampm"))
    throw UsageError{"--ampm goes with --time HH.MM, not with the 24-hour --time " + text};
  int shown = hour % 12 == 0 ? 12 : hour % 12;
  // The minutes keep two digits because they are read as the part after a point: 15:05 must become
  // 3.05, since 3.5 would mean fifty minutes.
  it->second = std::to_string(shown) + "." + TwoDigits(minute);
  parsed.values["--ampm"] = hour < 12 ? "AM" : "PM";
}

// The date of the typed --date, which must be a real one to find its offset.
CivilDate TypedDate(const ParsedArguments& parsed) {
  auto it = parsed.values.find("--date");
  if (it == parsed.values.end()) throw UsageError{"missing --date"};
  float month = 0, day = 0, year = 0;
  CivilDate d;
  // The parse comes first in the chain, so the three numbers are compared only once they have been
  // read.
  bool whole = chart::ParseDateText(it->second, month, day, year) && month == std::trunc(month) &&
               day == std::trunc(day) && year == std::trunc(year);
  if (whole) d = {static_cast<int>(year), static_cast<int>(month), static_cast<int>(day)};
  if (!whole || !IsCalendarDate(d))
    throw UsageError{"bad value for --date: '" + it->second +
                     "' is not a date, which the time zone needs"};
  return d;
}

// Minutes after local midnight of the typed --time and --ampm, as the chart reads them.
int TypedMinutes(const ParsedArguments& parsed) {
  float time = NumberArgument(parsed, "--time");
  auto ampm = parsed.values.find("--ampm");
  if (ampm == parsed.values.end()) throw UsageError{"missing --ampm"};
  // Twelve is taken off and PM puts it back, which settles noon and midnight alike: 12.30 AM is 30
  // minutes and 12.30 PM is 750. 3.05 PM is 3.0833 hours plus 12, or 905 minutes, and 15.05 PM
  // gives the same.
  float working = time >= 12 ? time - 12 : time;
  double hours =
      chart::DmsToDecimal(working) + (chart::NormalizeAmPm(ampm->second) == "PM" ? 12 : 0);
  // Rounding absorbs the small error of the float subtraction and of the fraction of an hour;
  // truncating could lose a minute.
  long minutes = std::lround(hours * 60);
  if (!std::isfinite(hours) || minutes < 0 || minutes >= 24 * 60)
    throw UsageError{"bad value for --time: '" + parsed.values.at("--time") +
                     "' is not a time of day, which the time zone needs"};
  return static_cast<int>(minutes);
}

std::string ClockText(int minutes) {
  return TwoDigits(minutes / 60) + ":" + TwoDigits(minutes % 60);
}

// "local mean time of the place" for the mean time of the birth's longitude, else the
// zone's abbreviation.
std::string OffsetName(const ZoneOffset& o) {
  return o.placeMeanTime ? "local mean time of the place" : o.abbreviation;
}

// For New York in summer this reads "UT-4 (EDT, summer time, --zone 4.00)", so the user also sees
// the --zone that could be typed instead.
std::string OffsetDescription(const ZoneOffset& o) {
  return OffsetText(o.seconds) + " (" + OffsetName(o) + (o.summer ? ", summer time" : "") +
         ", --zone " + TypedZone(o.seconds) + ")";
}

// The zone offset at the typed date and time: --fold chooses in a repeated or skipped hour.
// With a longitude, the zone's local-mean-time period is the mean time of that longitude.
ZoneOffset ZoneAt(const ParsedArguments& parsed, const std::string& zoneName) {
  CivilDate date = TypedDate(parsed);
  int minutes = TypedMinutes(parsed);
  LocalTimeZone local;
  try {
    if (parsed.Has("--long")) {
      // Typed longitudes count west as positive, while MeanTimeSeconds is given degrees east,
      // hence the change of sign.
      const double west = chart::DmsToDecimal(NumberArgument(parsed, "--long"));
      local = ResolvePlaceTime(zoneName, date, minutes, MeanTimeSeconds(-west));
    } else {
      local = ResolveLocalTime(zoneName, date, minutes);
    }
  } catch (const std::runtime_error& error) {
    throw DataError{std::string("cannot read the time-zone database: ") + error.what()};
  }
  if (local.kind == LocalTimeZone::Kind::kUnique) return local.earlier;
  auto fold = parsed.values.find("--fold");
  // Anything but "earlier" means later here, because ResolveBirthOptions has already refused other
  // words.
  if (fold != parsed.values.end()) return fold->second == "earlier" ? local.earlier : local.later;
  std::string when = ClockText(minutes) + " on " + DateText(date) + " in " + zoneName;
  if (local.kind == LocalTimeZone::Kind::kAmbiguous) {
    throw UsageError{when + " happens twice, first at " + OffsetDescription(local.earlier) +
                     ", then at " + OffsetDescription(local.later) +
                     "; choose one with --fold earlier or --fold later"};
  }
  throw UsageError{
      when + " does not exist: the clocks went from " + OffsetDescription(local.earlier) + " to " +
      OffsetDescription(local.later) +
      "; --fold earlier reads the time at the first offset, --fold later at the second"};
}

std::string DegreesMinutes(double degrees, int degreeDigits) {
  // Rounds to whole minutes before splitting, so that a carry reaches the degrees: 5.9999 becomes
  // 360 minutes and 6.00, never 5.60. A value that rounds to zero loses its sign, so no -0.00 is
  // written.
  long total = std::lround(std::fabs(degrees) * 60);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%s%0*ld.%02ld", degrees < 0 && total != 0 ? "-" : "",
                degreeDigits, total / 60, total % 60);
  return buf;
}

std::string PickList(const PlaceMatches& matches) {
  std::string text;
  // The numbers shown are the ones --pick takes, counted from 1. The cap matters when a large
  // --pick has made the search return more than ten matches.
  for (std::size_t i = 0; i < matches.best.size() && i < kListedCandidates; ++i) {
    const Place& p = matches.best[i].place;
    const std::string& other = matches.best[i].alternate;
    text += "\n  " + std::to_string(i + 1) + "  " + PlaceTitle(p) + "  (" +
            (other.empty() ? "" : "also called " + other + ", ") + p.zone + ", population " +
            std::to_string(p.population) + ")";
  }
  if (matches.total > kListedCandidates)
    text += "\n  ... and " + std::to_string(matches.total - kListedCandidates) +
            " more (celestra place lists them all)";
  return text;
}

// The installed gazetteer, read once a run: a batch of charts by place looks up every row's
// place in it. Throws DataError when it cannot be read.
const Gazetteer* InstalledGazetteer() {
  // This stands before gazetteer because the initialiser below fills it. Both are static, so a
  // failed read is remembered: later calls throw the same message without another try.
  static std::string error;
  static const std::optional<Gazetteer> gazetteer = Gazetteer::OpenInstalled(error);
  if (!gazetteer) throw DataError{"cannot read the gazetteer: " + error};
  return &*gazetteer;
}

// How a place was taken for a name, when the name alone does not say: "took Köln, North
// Rhine-Westphalia, Germany (population 963395) for 'Cologne', another of its names: 2 other
// places share the name ..."; empty when the place has the name as its own and is the only one.
std::string ChoiceNote(const std::string& query, const PlaceMatch& taken,
                       const PlaceChoice& choice) {
  bool dominant = choice.kind == PlaceChoice::Kind::kDominant;
  if (!dominant && taken.alternate.empty()) return "";
  std::string note = "took " + PlaceTitle(taken.place);
  if (dominant) note += " (population " + std::to_string(taken.place.population) + ")";
  note += " for '" + query + "'";
  if (!taken.alternate.empty()) {
    note += ", another of its names";
    // Only the part of the query before the comma is compared, and with case: "Cologne" already
    // shows the name, while "cologne" does not match it and gets "(Cologne)" added.
    if (query.substr(0, query.find(',')).find(taken.alternate) == std::string::npos)
      note += " (" + taken.alternate + ")";
  }
  if (dominant)
    note += ": " + std::to_string(choice.namesakes) + " other place" +
            (choice.namesakes == 1 ? " shares" : "s share") +
            " the name (--pick N chooses one of them, --strict refuses)";
  return note;
}

}  // namespace

// The options whose values are turned into --long, --lat and --zone. --strict is read as a flag
// and is not among them.
const std::set<std::string>& BirthLookupOptions() {
  static const std::set<std::string> options = {"--place", "--pick", "--tz", "--fold"};
  return options;
}

// The caller must have made sure of --place, since at() throws std::out_of_range without it; note
// may be null when no explanation is wanted. With --pick the rank decides. Without it
// ChoosePlaceMatch decides, and a name it cannot settle is refused with a numbered list.
Place ChoosePlace(const ParsedArguments& parsed, std::string* note) {
  const std::string& query = parsed.values.at("--place");
  if (query.size() > kMaxPlaceQuery)
    throw UsageError{"bad value for --place: longer than " + std::to_string(kMaxPlaceQuery) +
                     " bytes"};
  const Gazetteer* gazetteer = InstalledGazetteer();
  if (gazetteer->Fold(query.substr(0, query.find(','))).empty())
    throw UsageError{"bad value for --place: '" + query + "' (expected NAME[, REGION|COUNTRY])"};
  auto pick = parsed.values.find("--pick");
  double n = 0;
  // The upper bound keeps the cast to size_t below in range, and NaN is refused because it differs
  // from its own truncation.
  if (pick != parsed.values.end() &&
      (!shell::ParseNumber(pick->second, n) || n != std::trunc(n) || n < 1 || n > 1e6))
    throw UsageError{"bad value for --pick: '" + pick->second + "' (expected a whole number)"};
  // Asks for at least ten matches so that an error can list them, and for n when that is more, so
  // that the picked one can be among them: --pick 25 asks for 25.
  auto matches =
      gazetteer->Find(query, std::max<std::size_t>(kListedCandidates, static_cast<std::size_t>(n)));
  if (matches.total == 0)
    throw UsageError{"no place is called '" + query + "' (celestra place NAME lists the places " +
                     "whose names begin so)"};
  if (pick != parsed.values.end()) {
    if (n > static_cast<double>(matches.total))
      throw UsageError{"bad value for --pick: '" + pick->second + "' (expected 1 to " +
                       std::to_string(matches.total) + ":" + PickList(matches) + ")"};
    const PlaceMatch& picked = matches.best[static_cast<std::size_t>(n) - 1];
    if (note != nullptr) *note = ChoiceNote(query, picked, {});
    return picked.place;
  }
  PlaceChoice choice = ChoosePlaceMatch(matches.ranking, parsed.Flag("--strict"));
  if (choice.kind == PlaceChoice::Kind::kNone)
    throw UsageError{"place '" + query + "' is ambiguous; add its region or country (\"NAME, " +
                     "REGION\") or choose one with --pick N:" + PickList(matches)};
  // The choice is an index into the ranking, which may reach beyond the matches fetched: index 14
  // with ten fetched repeats the search for 15.
  if (choice.index >= matches.best.size()) matches = gazetteer->Find(query, choice.index + 1);
  const PlaceMatch& taken = matches.best.at(choice.index);
  if (note != nullptr) *note = ChoiceNote(query, taken, choice);
  return taken.place;
}

// Changes parsed as it goes, so a throw leaves the rewrites made up to that point.
ResolvedBirth ResolveBirthOptions(ParsedArguments& parsed) {
  ResolvedBirth resolved;
  if (!parsed.Has("--date")) throw UsageError{"missing --date"};
  // Both rewrites come before the range check and the zone lookup, which read only the typed
  // forms.
  IsoDateToTyped(parsed, "--date");
  TimeToTyped(parsed);
  if (parsed.Has("--fold") && parsed.values["--fold"] != "earlier" &&
      parsed.values["--fold"] != "later")
    throw UsageError{"bad value for --fold: '" + parsed.values["--fold"] +
                     "' (expected earlier or later)"};
  if (parsed.Has("--pick") && !parsed.Has("--place")) throw UsageError{"--pick needs --place"};
  std::string zoneName;
  if (parsed.Has("--tz")) {
    zoneName = parsed.values["--tz"];
    if (!IsTimeZone(zoneName))
      throw UsageError{"unknown time zone '" + zoneName + "' (expected an IANA name such as " +
                       "America/New_York or Europe/Paris)"};
  }
  if (parsed.Has("--place")) {
    Place place = ChoosePlace(parsed, &resolved.placeNote);
    if (!parsed.Has("--long")) parsed.values["--long"] = TypedLongitude(place.longitude);
    if (!parsed.Has("--lat")) parsed.values["--lat"] = TypedLatitude(place.latitude);
    if (zoneName.empty()) zoneName = place.zone;
    resolved.place = std::move(place);
  }
  // Runs once the place has filled in its coordinates and before ZoneAt, so the lookup gets values
  // already in range.
  CheckTypedBirth(parsed);
  // With a typed --zone no lookup is made and zoneName stays empty, which the note and the JSON
  // take as a sign to leave the zone out.
  if (!parsed.Has("--zone")) {
    if (zoneName.empty()) throw UsageError{"missing --zone (or --tz or --place)"};
    // A --tz name was checked above, so a failure here concerns the gazetteer's zone and is a data
    // error, not a usage error.
    if (!IsTimeZone(zoneName))
      throw DataError{"the time zone " + zoneName + " of the place is not in the system's tz " +
                      "database"};
    resolved.offset = ZoneAt(parsed, zoneName);
    resolved.zoneName = zoneName;
    // Local clock seconds less the offset east give universal time, and a count below zero is
    // treated as before 1970. Half past midnight on 1 January 1970 at UT+1 is 1800 - 3600 = -1800,
    // so it falls before.
    const long long universal =
        ClockSeconds(TypedDate(parsed), TypedMinutes(parsed)) - resolved.offset.seconds;
    const std::string country =
        resolved.place ? resolved.place->countryCode : ZoneCountry(zoneName);
    // Place mean time comes from the longitude and not from the database's rules, so it raises no
    // doubt; neither does a zone without a known country.
    resolved.uncertainRules = universal < 0 && !resolved.offset.placeMeanTime && !country.empty() &&
                              !WellDocumentedBefore1970(country);
    // The typed form holds whole minutes: an offset of -17762 seconds becomes 4.56, and the exact
    // figure stays in resolved.offset.
    parsed.values["--zone"] = TypedZone(resolved.offset.seconds);
  }
  return resolved;
}

// Only a longitude is taken from the place. No zone is looked up, so ResolutionNote has none to
// report.
ResolvedBirth ResolveStartOptions(ParsedArguments& parsed) {
  ResolvedBirth resolved;
  IsoDateToTyped(parsed, "--start");
  if (parsed.Has("--pick") && !parsed.Has("--place")) throw UsageError{"--pick needs --place"};
  if (parsed.Has("--place")) {
    resolved.place = ChoosePlace(parsed, &resolved.placeNote);
    if (!parsed.Has("--long")) parsed.values["--long"] = TypedLongitude(resolved.place->longitude);
  }
  return resolved;
}

// typed must be the options after resolution, because the --long, --lat and --zone quoted here are
// the rewritten ones.
std::string ResolutionNote(const ResolvedBirth& resolved, const ParsedArguments& typed) {
  auto value = [&](const char* name) {
    auto it = typed.values.find(name);
    return it == typed.values.end() ? std::string() : it->second;
  };
  std::string note;
  // The birth's date and time as they were understood, so that a day and month taken the
  // wrong way round show at once.
  if (typed.Has("--date") && typed.Has("--time") && typed.Has("--ampm")) {
    // The note is only information, so a date or time that cannot be read drops this part instead
    // of failing the command.
    try {
      note = DateText(TypedDate(typed)) + " " + ClockText(TypedMinutes(typed)) + " local time";
    } catch (const UsageError&) {
      note.clear();
    }
  }
  if (!resolved.placeNote.empty()) note += (note.empty() ? "" : "; ") + resolved.placeNote;
  if (resolved.place) {
    const Place& p = *resolved.place;
    char coordinates[64];
    std::snprintf(coordinates, sizeof coordinates, "%.5f %c %.5f %c", std::fabs(p.latitude),
                  p.latitude < 0 ? 'S' : 'N', std::fabs(p.longitude), p.longitude < 0 ? 'W' : 'E');
    note += (note.empty() ? "" : "; ") + PlaceTitle(p) + " (" + coordinates + "): --long " +
            value("--long");
    // ResolveStartOptions sets no --lat, so it can be absent beside a place.
    if (typed.Has("--lat")) note += " --lat " + value("--lat");
  }
  if (!resolved.zoneName.empty()) {
    note += (note.empty() ? "" : "; ") + resolved.zoneName + " " + OffsetName(resolved.offset) +
            " " + OffsetText(resolved.offset.seconds) +
            (resolved.offset.summer ? " summer time" : "") + ": --zone " + value("--zone");
    if (resolved.uncertainRules)
      note +=
          "; the tz database's rules before 1970 are uncertain outside well-documented "
          "countries (a typed --zone overrides them)";
  }
  return note;
}

// West is positive in the typed form, so the sign turns: -74.00597 rounds to 4440 minutes and
// becomes 74.00.
std::string TypedLongitude(double degreesEast) {
  return DegreesMinutes(-degreesEast, 1);
}

// North is positive in both forms, so the sign stays: -33.8688 becomes -33.52.
std::string TypedLatitude(double degreesNorth) {
  return DegreesMinutes(degreesNorth, 1);
}

// UT+5:30 is 19800 seconds and becomes -5.30. Dividing by 3600.0 keeps the fraction; integer
// division would drop the half hour.
std::string TypedZone(int secondsEast) {
  return DegreesMinutes(-secondsEast / 3600.0, 1);
}

std::string OffsetText(int secondsEast) {
  int a = std::abs(secondsEast);
  std::string text = std::string("UT") + (secondsEast < 0 ? "-" : "+") + std::to_string(a / 3600);
  // The remainder of the hour includes the seconds, so seconds are never written without minutes
  // before them: -17762 gives UT-4:56:02, 19800 gives UT+5:30 and 0 gives UT+0.
  if (a % 3600 != 0) text += ":" + TwoDigits(a / 60 % 60);
  if (a % 60 != 0) text += ":" + TwoDigits(a % 60);
  return text;
}

std::string PlaceTitle(const Place& place) {
  std::string title = place.name;
  // A region that repeats the name is left out, so Berlin in the region Berlin is not written
  // twice.
  if (!place.region.empty() && place.region != place.name) title += ", " + place.region;
  return title + ", " + place.country;
}

// Puts member, a ready "key": value text, before the last closing brace. The object must already
// hold a member, because a comma is written first. Text without a closing brace comes back
// unchanged.
std::string AddJsonMember(const std::string& json, const std::string& member) {
  std::size_t close = json.rfind('}');
  if (close == std::string::npos) return json;
  std::size_t end = close;
  while (end > 0 && (json[end - 1] == '\n' || json[end - 1] == ' ')) --end;
  return json.substr(0, end) + ",\n  " + member + "\n" + json.substr(close);
}

// Gives a member and not an object of its own, in the form AddJsonMember takes. Options that are
// absent become empty strings.
std::string ResolvedBirthJson(const ResolvedBirth& resolved, const ParsedArguments& typed) {
  auto value = [&](const char* name) {
    auto it = typed.values.find(name);
    return chart::JsonString(it == typed.values.end() ? "" : it->second);
  };
  std::string out = "\"birthData\": {\"date\": " + value("--date") +
                    ", \"time\": " + value("--time") + ", \"ampm\": " + value("--ampm") +
                    ", \"zone\": " + value("--zone") + ", \"long\": " + value("--long") +
                    ", \"lat\": " + value("--lat");
  if (resolved.place) {
    const Place& p = *resolved.place;
    // These are decimal degrees with east and north positive, unlike the typed "long" above: a
    // place at longitude -74.00597 has "long" 74.00.
    char coordinates[96];
    std::snprintf(coordinates, sizeof coordinates, "\"latitude\": %.5f, \"longitude\": %.5f",
                  p.latitude, p.longitude);
    out += ",\n    \"place\": {\"name\": " + chart::JsonString(p.name) +
           ", \"region\": " + chart::JsonString(p.region) +
           ", \"country\": " + chart::JsonString(p.country) +
           ", \"countryCode\": " + chart::JsonString(p.countryCode) + ", " + coordinates +
           ", \"population\": " + std::to_string(p.population) +
           ", \"timeZone\": " + chart::JsonString(p.zone) + "}";
  }
  if (!resolved.zoneName.empty()) {
    out += ",\n    \"timeZone\": {\"name\": " + chart::JsonString(resolved.zoneName) +
           ", \"abbreviation\": " + chart::JsonString(resolved.offset.abbreviation) +
           ", \"offset\": " + chart::JsonString(OffsetText(resolved.offset.seconds)) +
           ", \"offsetSeconds\": " + std::to_string(resolved.offset.seconds) +
           ", \"summerTime\": " + (resolved.offset.summer ? "true" : "false") +
           ", \"placeMeanTime\": " + (resolved.offset.placeMeanTime ? "true" : "false") + "}";
  }
  return out + "}";
}

}  // namespace celestra::app
