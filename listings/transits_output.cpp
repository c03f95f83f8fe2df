/*
 * Turns search results into text and supplies the figures a list starts from: start planet,
 * months, days and a time estimate. Each TransitHit becomes one line through HitLine, which takes
 * names and aspect texts from the shared shell tables. TransitsListText joins the header and those
 * lines in the order given, so SortHits has to run on the hits first. Apart from that in-place
 * sort, the functions only return values.
 */
#include "listings/transits_output.hpp"

#include <cmath>

#include "engine/calendar.hpp"
#include "engine/transit_order.hpp"
#include "shell/format.hpp"
#include "shell/tables.hpp"

namespace celestra::listings {

// Out-of-range values are replaced, not clamped: 11 gives 5, not 10.
int StartPlanetFrom(std::int32_t parameter) {
  return parameter >= 1 && parameter <= 10 ? parameter : 5;
}

int MonthsFrom(std::int32_t parameter) {
  return parameter >= 1 && parameter <= 12 ? parameter : 6;
}

int DaysOf(int months) {
  // Rounds down to whole days: 1 month gives 30, 6 give 182 (from 182.625) and 12 give 365.
  return static_cast<int>(std::floor(months * 30.4375));
}

std::string MonthWord(int months) {
  return months == 1 ? " month " : " months ";
}

int EstimatedMinutes(float speed, int months, bool nodes, bool majorOnly, int startPlanet) {
  const auto& tables = shell::Tables();
  const auto& weights = majorOnly ? tables.TransitTimeWeightsA : tables.TransitTimeWeightsB;
  const float nodeFactor = nodes ? 1.08f : 1.0f;
  // Scaled to a six-month run: 6 months without nodes make base equal to speed, 12 months double
  // it.
  const float base = static_cast<float>(months) * speed * nodeFactor / 6.0f;
  float sum = 0;
  // The start planet must be at least 1, because p - 1 indexes the weights; a later start adds up
  // fewer of them.
  for (int p = startPlanet; p <= 10; ++p) sum += weights[static_cast<std::size_t>(p - 1)] * base;
  return shell::RoundHalfEven(sum);
}

std::string StatusPlanetText(int startPlanet, int months) {
  const auto& names = shell::Tables().PointNames;
  return "Starting planet: " +
         names[static_cast<std::size_t>(engine::TransitOrderToChartPoint(startPlanet))] +
         "   Months:" + shell::PlainNumber(static_cast<float>(months));
}

std::string StatusTimeText(int minutes) {
  return "Calc time:" + shell::PlainNumber(static_cast<float>(minutes)) + "min";
}

std::string FreeMemoryFigure(std::uint64_t freeBytes) {
  // Columns 72 to 79: a blank and seven digits at most.
  const std::uint64_t shown = freeBytes > 9999999 ? 9999999 : freeBytes;
  return " " + std::to_string(shown);
}

std::string TransitsHeader(int months, const std::string& startDate, const std::string& firstName,
                           const std::string& lastName) {
  return "Transits for " + shell::PlainNumber(static_cast<float>(months)) + MonthWord(months) +
         "starting  " + startDate + "  for  " + firstName + " " + lastName;
}

std::string HitLine(const TransitHit& hit) {
  const auto& tables = shell::Tables();
  const auto date = engine::CalendarFromJulianDay(hit.julianDay);
  // Aspects count from 1, hence the - 1. PointNames is indexed by the point number itself, and a
  // cusp carries 15 + house, so house 2 reads entry 17.
  const std::string& aspect = tables.AspectTexts[static_cast<std::size_t>(hit.point.aspect - 1)];
  return shell::FormatUsing("##_/", date.month) + shell::FormatUsing("##_/", date.day) +
         shell::FormatUsing("####", date.year) + " " + (hit.halfDay == 1 ? "AM" : "PM") + "   " +
         tables.PointNames[static_cast<std::size_t>(engine::TransitOrderToChartPoint(hit.planet))] +
         "  " + aspect.substr(0, 3) + "  " +
         tables.PointNames[static_cast<std::size_t>(hit.point.natalPoint)] + "   " +
         SideWord(hit.point.side);
}

void SortHits(std::vector<TransitHit>& hits) {
  // Gapped passes are not stable: hits with equal keys can leave the order in which the search
  // recorded them.
  GappedInsertionSort(hits, [](const TransitHit& h) { return h.SortKey(); });
}

std::string TransitsListText(int months, const std::string& startDate, const std::string& firstName,
                             const std::string& lastName,
                             const std::vector<TransitHit>& sortedHits) {
  if (sortedHits.empty()) return "";
  std::string text = TransitsHeader(months, startDate, firstName, lastName) + "\r\n\r\n";
  for (const auto& hit : sortedHits) text += HitLine(hit) + "\r\n";
  return text;
}

}  // namespace celestra::listings
