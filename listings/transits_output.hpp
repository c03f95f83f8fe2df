#pragma once
// The texts of the transits list: the settings it starts from, the status row, the header and
// one line per hit, in date order.
#include <cstdint>
#include <string>
#include <vector>

#include "listings/transits_search.hpp"

namespace celestra::listings {

// The first transiting planet (transit order): the custom value when it is 1..10, else Mars.
int StartPlanetFrom(std::int32_t parameter);
// The months listed: the custom value when it is 1..12, else 6.
int MonthsFrom(std::int32_t parameter);
// The days searched for a month count: floor(months * 30.4375).
int DaysOf(int months);
// " month" and a blank for one month, " months " for more.
std::string MonthWord(int months);

// The calculation-time estimate in minutes from the machine's speed (SpeedProbe seconds).
int EstimatedMinutes(float speed, int months, bool nodes, bool majorOnly, int startPlanet);
// The status row's pieces: from column 1, from column 37, and the figure from column 72, which
// ends before the last column so that the row never scrolls.
std::string StatusPlanetText(int startPlanet, int months);
std::string StatusTimeText(int minutes);
std::string FreeMemoryFigure(std::uint64_t freeBytes);

// "Transits for", the months, "starting", the start date as typed, "for" and the name.
std::string TransitsHeader(int months, const std::string& startDate, const std::string& firstName,
                           const std::string& lastName);
// Date, AM or PM, the transiting planet, the aspect, the natal point and the side word.
std::string HitLine(const TransitHit& hit);

// In date order, AM before PM (by Julian day + half-day flag * 0.01, gapped insertion sort).
void SortHits(std::vector<TransitHit>& hits);

// The list as a file holds it: the header, an empty line and the hit lines, each ended by CR LF;
// nothing at all when there is no hit.
std::string TransitsListText(int months, const std::string& startDate, const std::string& firstName,
                             const std::string& lastName,
                             const std::vector<TransitHit>& sortedHits);

}  // namespace celestra::listings
