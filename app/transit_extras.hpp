#pragma once
// What the transits command adds to its list on request: the exact moment of each hit
// (--exact), the ingresses and stations of the transiting planets (--events), and the hits and
// events as an iCalendar file (--ics FILE).
#include <optional>
#include <string>
#include <vector>

#include "chart/chart_json.hpp"
#include "listings/transit_times.hpp"

namespace celestra::app {

struct TransitExtras {
  bool exact = false;
  bool events = false;
  std::string icsFile;
  int years = 0;  // --years Y instead of --months; 0 when not given
  bool Any() const { return exact || events || !icsFile.empty() || years != 0; }
};

// The exact moments of the hits, in their order (nothing for a hit not found exact).
std::vector<std::optional<double>> ExactHitInstants(listings::TransitEphemeris& ephemeris,
                                                    const listings::TransitPeriod& period,
                                                    const std::vector<listings::TransitHit>& hits);

// The list's header for a period of whole years.
std::string YearsHeader(int years, const std::string& startDate, const std::string& firstName,
                        const std::string& lastName);
// The line under the header that says which clocks the exact times are given on.
std::string ExactTimesLine(float westLongitude);
// A hit line with its exact moment after it: universal time, and the local mean time of the
// list's longitude.
std::string ExactHitLine(const std::string& hitLine, std::optional<double> exact,
                         float westLongitude);
// The events as lines of the list, after a line naming them.
std::string EventsText(const std::vector<listings::TransitEvent>& events, float westLongitude);

// An event as data: kind, planet, exactUtc, and the sign entered or the direction.
chart::Json EventJson(const listings::TransitEvent& event);
// "2027-01-14T08:23Z", or null.
chart::Json ExactJson(std::optional<double> julianDay);

// The iCalendar text (RFC 5545) of the hits (those with an exact moment) and the events: one
// VEVENT each, its DTSTART the moment in universal time, its SUMMARY in words.
std::string IcsText(const std::vector<listings::TransitHit>& hits,
                    const std::vector<std::optional<double>>& exact,
                    const std::vector<listings::TransitEvent>& events, const std::string& name);

// Writes `text` to `path`; false after a message on standard error (`command` first).
bool WriteTextFile(const std::string& command, const std::string& path, const std::string& text);

}  // namespace celestra::app
