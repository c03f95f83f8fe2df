/*
 * Turns transit hits and planet events (ingresses and stations) into report lines, JSON values and
 * an iCalendar text, and writes such text to a file. ExactHitInstants first finds the moment of
 * each hit; its result runs parallel to the hits, with an empty entry where there is no moment,
 * and ExactHitLine, ExactJson and IcsText each handle that case. Report and calendar dates go
 * through MinuteOf, so they round alike. Instants are Julian Days in universal time, and local
 * mean time is derived from the west longitude.
 */
#include "app/transit_extras.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/derived_chart.hpp"
#include "engine/calendar.hpp"
#include "engine/transit_order.hpp"
#include "platform/checked_files.hpp"
#include "platform/standard_streams.hpp"
#include "shell/format.hpp"
#include "shell/tables.hpp"

namespace celestra::app {
namespace {

// Indexed from 0 by TransitEvent::sign without a range check, as is kSignWords, so the two tables
// must keep the same order.
const char* const kSigns[] = {"Ari", "Tau", "Gem", "Can", "Leo", "Vir",
                              "Lib", "Sco", "Sag", "Cap", "Aqu", "Pis"};
const char* const kSignWords[] = {"Aries",       "Taurus",    "Gemini",   "Cancer",
                                  "Leo",         "Virgo",     "Libra",    "Scorpio",
                                  "Sagittarius", "Capricorn", "Aquarius", "Pisces"};
// Chart points 1..15 and the cusps 16..27 in words.
const char* const kPointWords[] = {"",          "Sun",        "Moon",       "Mercury",
                                   "Venus",     "Mars",       "Jupiter",    "Saturn",
                                   "Uranus",    "Neptune",    "Pluto",      "Ascendant",
                                   "Midheaven", "North Node", "South Node", "Part of Fortune"};
// Aspects are numbered from 1, so a lookup subtracts 1: aspect 3 is "trine".
const char* const kAspectWords[] = {"conjunction",    "opposition", "trine",
                                    "square",         "sextile",    "semi-square",
                                    "sesquiquadrate", "inconjunct", "quintile"};

// Cusps are counted on from the points: 16 is house 1 and 27 is house 12. Numbers outside 1 to 27
// give "?".
std::string PointWords(int point) {
  if (point >= 16 && point <= 27) return "the cusp of house " + std::to_string(point - 15);
  return point >= 1 && point <= 15 ? kPointWords[point] : "?";
}

// The point is used as an index unchecked, so it must lie within the PointNames table.
std::string TableName(int point) {
  std::string name = shell::Tables().PointNames[static_cast<std::size_t>(point)];
  return name;
}

// The civil date and time of a Julian Day to the minute, as numbers.
struct Minute {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
};
// Rounds to whole minutes before splitting off the day, so 23:59:40 becomes 00:00 of the next day
// and never 23:60. Julian Days begin at noon, and the added half day moves the split to midnight:
// 2451545.0 gives day 2451545 and 720 minutes, which is 12:00.
Minute MinuteOf(double julianDay) {
  const long long minutes = std::llround((julianDay + 0.5) * 1440.0);
  // Division rounded down for negative counts too. For -1 minute it gives day -1 and a rest of
  // 1439 (23:59), where plain integer division would give day 0 and a rest of -1.
  const long long dayNumber = minutes >= 0 ? minutes / 1440 : -((-minutes + 1439) / 1440);
  const long long rest = minutes - dayNumber * 1440;
  // Taking the half day off again gives the Julian Day of the midnight that starts this civil day.
  const engine::CalendarDate date =
      engine::CalendarFromJulianDay(static_cast<double>(dayNumber) - 0.5);
  return {static_cast<int>(date.year), static_cast<int>(date.month), static_cast<int>(date.day),
          static_cast<int>(rest / 60), static_cast<int>(rest % 60)};
}

std::string UtText(double julianDay) {
  const Minute m = MinuteOf(julianDay);
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d UT", m.year, m.month, m.day, m.hour,
                m.minute);
  return text;
}

// The local mean time of a west longitude, as the list gives its dates: M/DD/YYYY HH:MM.
std::string LocalText(double julianDay, float westLongitude) {
  // The earth turns 360 degrees a day, so 90 degrees west is 0.25 days (6 hours) behind universal
  // time; an east longitude is negative and moves the clock forward. The shift comes before the
  // split, so the date can change as well.
  const Minute m = MinuteOf(julianDay - westLongitude / 360.0);
  char text[48];
  std::snprintf(text, sizeof text, "%2d/%02d/%04d %02d:%02d", m.month, m.day, m.year, m.hour,
                m.minute);
  return text;
}

// The trailing Z marks universal time, so local instants must not be passed in. Seconds are fixed
// at 00 because MinuteOf has already rounded to the minute.
std::string IcsStamp(double julianDay) {
  const Minute m = MinuteOf(julianDay);
  char text[40];
  std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d00Z", m.year, m.month, m.day, m.hour,
                m.minute);
  return text;
}

// A TEXT value escaped (backslash, semicolon, comma, line end).
std::string IcsEscaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\' || c == ';' || c == ',') out += '\\';
    // A real line end would break the content line, so it is written as the two characters
    // backslash and n.
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  return out;
}

// A content line folded after 75 octets (never inside a UTF-8 sequence), CRLF ended.
std::string IcsLine(const std::string& line) {
  std::string out;
  std::size_t start = 0;
  std::size_t limit = 75;
  // A line of 160 ASCII characters is cut into pieces of 75, 74 and 11.
  while (line.size() - start > limit) {
    // line[cut] would begin the next piece. While it is a UTF-8 continuation byte (10xxxxxx) the
    // cut moves back, so the whole character goes to the next line.
    std::size_t cut = start + limit;
    while (cut > start && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
    out += line.substr(start, cut - start) + "\r\n ";
    start = cut;
    limit = 74;  // the blank that begins a continuation counts
  }
  return out + line.substr(start) + "\r\n";
}

}  // namespace

// Keeps one entry for each hit, in the same order, because IcsText matches the two lists by index.
std::vector<std::optional<double>> ExactHitInstants(listings::TransitEphemeris& ephemeris,
                                                    const listings::TransitPeriod& period,
                                                    const std::vector<listings::TransitHit>& hits) {
  std::vector<std::optional<double>> out;
  out.reserve(hits.size());
  for (const auto& hit : hits) out.push_back(listings::ExactHitInstant(ephemeris, period, hit));
  return out;
}

std::string YearsHeader(int years, const std::string& startDate, const std::string& firstName,
                        const std::string& lastName) {
  return "Transits for " + shell::PlainNumber(static_cast<float>(years)) +
         (years == 1 ? " year " : " years ") + "starting  " + startDate + "  for  " + firstName +
         " " + lastName;
}

// The direction is given by the letter, so the number is printed without its sign: -15 reads as 15
// E. Zero counts as W.
std::string ExactTimesLine(float westLongitude) {
  return "Exact times in universal time and in local mean time of longitude " +
         shell::FormatUsing("###.##", std::fabs(westLongitude)) +
         (westLongitude >= 0 ? " W" : " E");
}

// Trailing blanks are trimmed and the line is filled to 39 columns so that the times line up; a
// longer line is kept whole. An empty `exact` alone selects the "not exact" wording, and no
// distance is measured here.
std::string ExactHitLine(const std::string& hitLine, std::optional<double> exact,
                         float westLongitude) {
  std::string line = hitLine;
  line.erase(line.find_last_not_of(' ') + 1);
  if (line.size() < 39) line.resize(39, ' ');
  if (!exact) return line + "  not exact within 3 days";
  // Local first, as the list's own dates are local; universal time after it.
  return line + LocalText(*exact, westLongitude) + "  " + UtText(*exact);
}

// The heading is written even when there are no events. Each of the three event texts is 18
// characters wide, which keeps the universal times in one column when the planet names are equally
// wide.
std::string EventsText(const std::vector<listings::TransitEvent>& events, float westLongitude) {
  std::string text = "\r\nIngresses and stations (local mean time, then universal time)\r\n\r\n";
  for (const auto& event : events) {
    std::string what = TableName(event.planet) + "  ";
    if (event.kind == listings::TransitEvent::Kind::kIngress)
      what += std::string("ENTERS  ") + kSigns[event.sign] + "       ";
    else
      what += event.retrograde ? "TURNS   RETROGRADE" : "TURNS   DIRECT    ";
    text += LocalText(event.julianDay, westLongitude) + "   " + what + "  " +
            UtText(event.julianDay) + "\r\n";
  }
  return text;
}

// An ingress carries "sign" and a station carries "direction"; neither has the other's member.
chart::Json EventJson(const listings::TransitEvent& event) {
  chart::Json out;
  const bool ingress = event.kind == listings::TransitEvent::Kind::kIngress;
  out["kind"] = ingress ? "ingress" : "station";
  out["planet"] = chart::PointJson(event.planet);
  out["exactUtc"] = IsoMinute(event.julianDay);
  if (ingress)
    out["sign"] = kSigns[event.sign];
  else
    out["direction"] = event.retrograde ? "retrograde" : "direct";
  return out;
}

// A missing instant becomes JSON null.
chart::Json ExactJson(std::optional<double> julianDay) {
  return julianDay ? chart::Json(IsoMinute(*julianDay)) : chart::Json();
}

// `exact` must have at least as many entries as `hits`, as made by ExactHitInstants. An empty
// `name` words the natal side as "natal", any other as a possessive.
std::string IcsText(const std::vector<listings::TransitHit>& hits,
                    const std::vector<std::optional<double>>& exact,
                    const std::vector<listings::TransitEvent>& events, const std::string& name) {
  std::string text = IcsLine("BEGIN:VCALENDAR") + IcsLine("VERSION:2.0") +
                     IcsLine("PRODID:-//CELESTRA//Transits//EN") + IcsLine("CALSCALE:GREGORIAN");
  // Runs on through hits and events, so two entries of the same kind in the same minute still get
  // different UIDs, such as 1-transit-20000101T120000Z@celestra.
  int n = 0;
  auto event = [&](double julianDay, const std::string& summary, const std::string& kind) {
    const std::string stamp = IcsStamp(julianDay);
    text += IcsLine("BEGIN:VEVENT");
    text += IcsLine("UID:" + std::to_string(++n) + "-" + kind + "-" + stamp + "@celestra");
    // The moment itself stands as the stamp, so that a list written twice is the same file.
    text += IcsLine("DTSTAMP:" + stamp);
    // With no end or duration the entry marks a moment, and TRANSP keeps it from showing as busy
    // time.
    text += IcsLine("DTSTART:" + stamp);
    text += IcsLine("SUMMARY:" + IcsEscaped(summary));
    text += IcsLine("TRANSP:TRANSPARENT");
    text += IcsLine("END:VEVENT");
  };
  const std::string whose = name.empty() ? "natal" : name + "'s";
  for (std::size_t i = 0; i < hits.size(); ++i) {
    // A hit without an exact instant has no time to enter, so it is left out and takes no number.
    if (!exact[i]) continue;
    const auto& hit = hits[i];
    // hit.planet counts in transit order and must be converted before it can index kPointWords;
    // natalPoint and the planets of events are used as chart points directly.
    const int planet = engine::TransitOrderToChartPoint(hit.planet);
    event(*exact[i],
          std::string(kPointWords[planet]) + " " + kAspectWords[hit.point.aspect - 1] + " " +
              whose + " " + PointWords(hit.point.natalPoint),
          "transit");
  }
  for (const auto& e : events) {
    const std::string summary =
        e.kind == listings::TransitEvent::Kind::kIngress
            ? std::string(kPointWords[e.planet]) + " enters " + kSignWords[e.sign]
            : std::string(kPointWords[e.planet]) +
                  (e.retrograde ? " turns retrograde" : " turns direct");
    event(e.julianDay, summary,
          e.kind == listings::TransitEvent::Kind::kIngress ? "ingress" : "station");
  }
  return text + IcsLine("END:VCALENDAR");
}

// Returns false after reporting the problem on standard error. A write that fails midway leaves in
// the file what had already been written.
bool WriteTextFile(const std::string& command, const std::string& path, const std::string& text) {
  const platform::CheckedFile out =
      platform::OpenChecked(path, O_WRONLY | O_CREAT | O_TRUNC, platform::Devices::kTerminalOrNull);
  if (out.fd < 0) {
    platform::StandardError() << command << ": cannot write " << path << ": "
                              << (out.problem == platform::FileProblem::kNotRegular
                                      ? "not a regular file"
                                      : std::strerror(out.err))
                              << "\n";
    return false;
  }
  // write() may take only part of the text, so the loop goes on from the first byte not yet
  // written.
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(out.fd, text.data() + done, text.size() - done);
    // A signal that arrives before anything is written is no failure; the same piece is tried
    // again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Saved before close(), which may overwrite errno.
      const int err = errno;
      ::close(out.fd);
      platform::StandardError() << command << ": cannot write " << path << ": "
                                << std::strerror(err) << "\n";
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  // Some file systems report a failed write only on closing, so success is not returned until
  // close() has succeeded.
  if (::close(out.fd) != 0) {
    platform::StandardError() << command << ": cannot write " << path << ": "
                              << std::strerror(errno) << "\n";
    return false;
  }
  return true;
}

}  // namespace celestra::app
