/*
 * Finds the offset from universal time that a zone had at a local date and time. Dates of both
 * calendars are first brought to one day count, the minutes are added, and the date library looks
 * the result up. Zone names pass a check of their form before they reach the library.
 * ResolveLocalTime does not check its date, so callers run IsCalendarDate first.
 */
#include "app/time_zone.hpp"

#include <date/julian.h>
#include <date/tz.h>

#include <stdexcept>

namespace celestra::app {
namespace {

bool BeforeGregorianReform(const CivilDate& d) {
  if (d.year != 1582) return d.year < 1582;
  return d.month < 10 || (d.month == 10 && d.day < 15);
}

// Both branches count days from 1 January 1970, so 4 October 1582 (Julian) and 15 October 1582
// (Gregorian) come out as neighbouring days.
date::sys_days DaysOf(const CivilDate& d) {
  if (BeforeGregorianReform(d)) {
    return date::sys_days(julian::year{d.year} / julian::month{static_cast<unsigned>(d.month)} /
                          julian::day{static_cast<unsigned>(d.day)});
  }
  return date::sys_days(date::year{d.year} / date::month{static_cast<unsigned>(d.month)} /
                        date::day{static_cast<unsigned>(d.day)});
}

// The offset already includes any summer-time shift, so the shift itself is kept only as a yes or
// no.
ZoneOffset OffsetOf(const date::sys_info& info) {
  return {static_cast<int>(info.offset.count()), info.save.count() != 0, info.abbrev};
}

// A time-zone name is one or more parts of letters, digits, "_", "+" and "-", joined by
// "/"; this keeps anything that looks like a path out of the database lookup.
bool WellFormedName(const std::string& name) {
  if (name.empty() || name.size() > 64 || name.front() == '/' || name.back() == '/') return false;
  char previous = '/';
  for (char c : name) {
    bool part = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                c == '_' || c == '+' || c == '-';
    if (!part && c != '/') return false;
    // With the tests of the first and last characters, this keeps every part non-empty:
    // "Europe//Berlin" fails here.
    if (c == '/' && previous == '/') return false;
    previous = c;
  }
  return name.find("..") == std::string::npos;
}

// The zone belongs to the library's database and must not be deleted. An exception from the lookup
// becomes null.
const date::time_zone* Locate(const std::string& name) {
  if (!WellFormedName(name)) return nullptr;
  try {
    return date::locate_zone(name);
  } catch (const std::runtime_error&) {
    return nullptr;
  }
}

}  // namespace

bool IsCalendarDate(const CivilDate& d) {
  // The ranges are tested first because the library keeps days and months in a byte, where day 257
  // would turn into 1.
  if (d.year < -9999 || d.year > 9999 || d.month < 1 || d.month > 12 || d.day < 1 || d.day > 31)
    return false;
  // As Julian dates these ten days would pass the test below.
  if (d.year == 1582 && d.month == 10 && d.day > 4 && d.day < 15) return false;
  // The calendar in force decides on leap days: 29 February 1500 exists, 29 February 1900 does
  // not.
  if (BeforeGregorianReform(d)) {
    return (julian::year{d.year} / julian::month{static_cast<unsigned>(d.month)} /
            julian::day{static_cast<unsigned>(d.day)})
        .ok();
  }
  return (date::year{d.year} / date::month{static_cast<unsigned>(d.month)} /
          date::day{static_cast<unsigned>(d.day)})
      .ok();
}

bool IsTimeZone(const std::string& name) {
  return Locate(name) != nullptr;
}

LocalTimeZone ResolveLocalTime(const std::string& name, const CivilDate& date, int minutes) {
  const date::time_zone* zone = Locate(name);
  if (zone == nullptr) throw std::runtime_error("unknown time zone " + name);
  // The day count is relabelled as local time with no offset applied, since the offset is what is
  // being sought.
  auto local = date::local_seconds(DaysOf(date).time_since_epoch()) + std::chrono::minutes(minutes);
  date::local_info info = zone->get_info(local);
  LocalTimeZone result;
  result.earlier = OffsetOf(info.first);
  result.later = OffsetOf(info.second);
  switch (info.result) {
    case date::local_info::unique:
      result.kind = LocalTimeZone::Kind::kUnique;
      // The library leaves the second entry empty for a unique time, so it is replaced and either
      // field can be read.
      result.later = result.earlier;
      break;
    case date::local_info::ambiguous:
      result.kind = LocalTimeZone::Kind::kAmbiguous;
      break;
    case date::local_info::nonexistent:
      result.kind = LocalTimeZone::Kind::kSkipped;
      break;
  }
  return result;
}

}  // namespace celestra::app
