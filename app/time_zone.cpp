#include "app/time_zone.hpp"

#include <date/julian.h>

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "app/tzif.hpp"
#include "platform/small_file.hpp"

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

// The system's compiled tz database; each zone is read from its own file when it is needed.
constexpr const char* kZoneDirectory = "/usr/share/zoneinfo";
// The largest zone files hold a few kilobytes.
constexpr std::size_t kMaxZoneFile = 1u << 20;

// The zone of that name, or nullopt when the database has none: the files of the posix/ and
// right/ trees and "Factory" are not zones of their own, and the tables and lists beside the
// zones are not TZif files.
std::optional<TzifZone> ReadZoneFile(const std::string& name) {
  if (!WellFormedName(name) || name == "Factory" || name.rfind("posix/", 0) == 0 ||
      name.rfind("right/", 0) == 0)
    return std::nullopt;
  std::string bytes;
  if (platform::ReadSmallFile(std::string(kZoneDirectory) + "/" + name, kMaxZoneFile, bytes) != 0)
    return std::nullopt;
  return TzifZone::Parse(bytes);
}

// The zones read so far in this run, so that a batch of charts reads each zone's file once; at
// most as many as the database holds zones.
constexpr std::size_t kKeptZones = 1024;

const std::optional<TzifZone>& ReadZone(const std::string& name) {
  static std::map<std::string, std::optional<TzifZone>> kept;
  auto it = kept.find(name);
  if (it != kept.end()) return it->second;
  if (kept.size() >= kKeptZones) kept.clear();
  return kept.emplace(name, ReadZoneFile(name)).first->second;
}

ZoneOffset OffsetOf(const TzifPeriod& period) {
  return {period.offset, period.summer, period.abbreviation};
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
  return ReadZone(name).has_value();
}

LocalTimeZone ResolveLocalTime(const std::string& name, const CivilDate& date, int minutes) {
  const auto& zone = ReadZone(name);
  if (!zone) throw std::runtime_error("unknown time zone " + name);
  std::int64_t local =
      static_cast<std::int64_t>(DaysOf(date).time_since_epoch().count()) * 86400 + minutes * 60;
  TzifLocal info = zone->AtLocal(local);
  LocalTimeZone result;
  result.earlier = OffsetOf(info.first);
  result.later = OffsetOf(info.second);
  switch (info.kind) {
    case TzifLocal::Kind::kUnique:
      result.kind = LocalTimeZone::Kind::kUnique;
      result.later = result.earlier;
      break;
    case TzifLocal::Kind::kAmbiguous:
      result.kind = LocalTimeZone::Kind::kAmbiguous;
      break;
    case TzifLocal::Kind::kSkipped:
      result.kind = LocalTimeZone::Kind::kSkipped;
      break;
  }
  return result;
}

long long ClockSeconds(const CivilDate& date, int minutes) {
  return static_cast<long long>(DaysOf(date).time_since_epoch().count()) * 86400 +
         static_cast<long long>(minutes) * 60;
}

std::optional<MeanTimePeriod> FirstMeanTimePeriod(const std::string& name) {
  const auto& zone = ReadZone(name);
  if (!zone) throw std::runtime_error("unknown time zone " + name);
  // The first period reaches back beyond every date the program takes.
  const TzifPeriod first = zone->AtUniversal(ClockSeconds({-9999, 1, 1}, 0));
  const TzifPeriod next = zone->AtUniversal(first.end);
  if (first.abbreviation != "LMT" || next.begin != first.end) return std::nullopt;
  return MeanTimePeriod{first.offset, first.end, OffsetOf(next)};
}

std::string ZoneCountry(const std::string& name) {
  std::string table;
  if (!WellFormedName(name) ||
      platform::ReadSmallFile(std::string(kZoneDirectory) + "/zone.tab", kMaxZoneFile, table) != 0)
    return "";
  // Lines of "CODE<TAB>COORDINATES<TAB>ZONE[<TAB>COMMENT]".
  for (std::size_t start = 0; start < table.size();) {
    std::size_t end = table.find('\n', start);
    if (end == std::string::npos) end = table.size();
    const std::string_view line(table.data() + start, end - start);
    start = end + 1;
    const std::size_t first = line.find('\t');
    const std::size_t second = first == std::string_view::npos ? first : line.find('\t', first + 1);
    if (line.empty() || line[0] == '#' || second == std::string_view::npos) continue;
    const std::size_t third = line.find('\t', second + 1);
    if (line.substr(second + 1, third == std::string_view::npos ? third : third - second - 1) ==
        name)
      return std::string(line.substr(0, first));
  }
  return "";
}

}  // namespace celestra::app
