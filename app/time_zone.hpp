#pragma once
// Offsets from universal time by the IANA tz database of the system (its zoneinfo files):
// which offset and whether summer time applies at a local date and time.
#include <optional>
#include <string>

namespace celestra::app {

// A civil date in the program's calendar: Julian before 15 October 1582, Gregorian from then
// on; years in the astronomical count (0 is 1 B.C.).
struct CivilDate {
  int year = 0, month = 0, day = 0;
};

// Whether the date exists in the program's calendar (5 to 14 October 1582 do not).
bool IsCalendarDate(const CivilDate& date);

struct ZoneOffset {
  int seconds = 0;  // east of Greenwich positive
  bool summer = false;
  std::string abbreviation;
  bool placeMeanTime = false;  // the mean time of the birth place's own longitude
};

struct LocalTimeZone {
  enum class Kind { kUnique, kAmbiguous, kSkipped };
  Kind kind = Kind::kUnique;
  // kUnique: the offset in `earlier`. kAmbiguous (the repeated hour when the clocks go
  // back): the offset of the first pass in `earlier`, of the second in `later`. kSkipped (the
  // hour missed when they go forward): the offset before the change in `earlier`, after it in
  // `later`.
  ZoneOffset earlier, later;
};

// Whether `name` is a time zone of the system's database.
bool IsTimeZone(const std::string& name);

// The offsets at a local date (IsCalendarDate) and minutes after local midnight (0 to 1439)
// in zone `name` (IsTimeZone). Throws std::runtime_error when the database cannot be read.
LocalTimeZone ResolveLocalTime(const std::string& name, const CivilDate& date, int minutes);

// Seconds from 1970-01-01 00:00 to a date (IsCalendarDate) and minutes after its midnight, on
// one clock (local or universal).
long long ClockSeconds(const CivilDate& date, int minutes);

// A zone's first period when it is local mean time ("LMT", the mean time of the zone's
// reference city): its offset, the universal time at which it ends (ClockSeconds) and the
// offset of the period that follows.
struct MeanTimePeriod {
  int seconds = 0;
  long long end = 0;
  ZoneOffset next;
};
// Nothing when the zone starts otherwise. Throws std::runtime_error when the database cannot
// be read.
std::optional<MeanTimePeriod> FirstMeanTimePeriod(const std::string& name);

// The country (ISO 3166 code) of a zone as the database's zone.tab lists it; "" when it lists
// none (UTC, the fixed offsets) or cannot be read.
std::string ZoneCountry(const std::string& name);

}  // namespace celestra::app
