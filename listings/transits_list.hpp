#pragma once
// TRANSITS LIST: for a saved chart, the dated transits of the planets to its points over one to
// twelve months, on the screen, the printer or in a file.
#include "chart/chart_session.hpp"
#include "listings/transits_points.hpp"
#include "listings/transits_search.hpp"

namespace celestra::listings {

// The natal points of the chart in memory: SUN..MID, with the Moon's nodes when they are
// switched on and the chart has them, and the house cusps.
NatalPoints NatalPointsOf(const chart::ChartData& chart, const shell::Settings& settings);

// The zodiac of a chart loaded from its record: the zodiac name the loading took from the
// record into the settings, and the chart's stored sidereal adjustment. The custom parameters'
// zodiac of the moment plays no part.
TransitZodiac ZodiacOf(const chart::ChartData& chart, const shell::Settings& settings);

// The period from the typed start date and place (as the birth-data dialogue converted them).
TransitPeriod PeriodOf(const chart::BirthData& start, int months);

// Main-menu item 6: chart selection, start date and target, the search and the list.
void RunTransitsList(chart::ChartSession& session);

}  // namespace celestra::listings
