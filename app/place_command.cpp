/*
 * Looks a typed name up in the installed gazetteer and prints the places found as text or JSON.
 * The arguments are checked first, then the gazetteer is opened, the name tested and the search
 * made; the whole answer is built in one string before it is written. Each failure returns at once
 * with its own message, so nothing reaches standard output unless a place was found.
 */
#include "app/place_command.hpp"

#include <cmath>
#include <cstdio>

#include "app/birth_arguments.hpp"
#include "app/birth_resolution.hpp"
#include "app/command_line.hpp"
#include "app/exit_status.hpp"
#include "app/gazetteer.hpp"
#include "chart/chart_json.hpp"
#include "platform/standard_streams.hpp"
#include "shell/format.hpp"

namespace celestra::app {
namespace {

constexpr int kDefaultLimit = 10;
constexpr int kMaxLimit = 1000;

// The letter replaces the sign: -33.86785 with 'N' and 'S' gives "33.86785 S". Zero takes the
// positive letter.
std::string Decimal(double degrees, char positive, char negative) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.5f %c", std::fabs(degrees), degrees < 0 ? negative : positive);
  return buf;
}

std::string PlaceText(std::size_t number, const PlaceMatch& m) {
  const Place& p = m.place;
  std::string other = m.alternate.empty() ? "" : "  (also called " + m.alternate + ")";
  return std::to_string(number) + "  " + PlaceTitle(p) + other + "\n   " +
         Decimal(p.latitude, 'N', 'S') + "  " + Decimal(p.longitude, 'E', 'W') + "   LAT " +
         TypedLatitude(p.latitude) + "  LONG " + TypedLongitude(p.longitude) + "   population " +
         std::to_string(p.population) + "   " + p.zone + "\n";
}

std::string PlaceJson(const PlaceMatch& m) {
  const Place& p = m.place;
  // Coordinates within -90 to 90 and -180 to 180 need at most 46 characters here, so the buffer
  // has room to spare.
  char coordinates[96];
  std::snprintf(coordinates, sizeof coordinates, "\"latitude\": %.5f, \"longitude\": %.5f",
                p.latitude, p.longitude);
  // The texts go through JsonString, the numbers are written as they are. "alternateName" is
  // present only when the place matched by another name, so a reader must treat it as optional.
  return "    {\"name\": " + chart::JsonString(p.name) +
         ", \"region\": " + chart::JsonString(p.region) +
         ", \"regionCode\": " + chart::JsonString(p.regionCode) +
         ", \"country\": " + chart::JsonString(p.country) +
         ", \"countryCode\": " + chart::JsonString(p.countryCode) + ", " + coordinates +
         ", \"lat\": " + chart::JsonString(TypedLatitude(p.latitude)) +
         ", \"long\": " + chart::JsonString(TypedLongitude(p.longitude)) +
         ", \"population\": " + std::to_string(p.population) +
         ", \"timeZone\": " + chart::JsonString(p.zone) +
         ", \"exact\": " + (m.exact ? "true" : "false") +
         (m.alternate.empty() ? "" : ", \"alternateName\": " + chart::JsonString(m.alternate)) +
         "}";
}

}  // namespace

int RunPlaceCommand(const std::vector<std::string>& args, const std::string&) {
  std::string query;
  int limit = kDefaultLimit;
  bool json = false;
  try {
    auto parsed = ParseArguments(args, {"--limit"}, {"--json"});
    // Joining the words with a space lets an unquoted New York be one query.
    for (const auto& word : parsed.positional) query += (query.empty() ? "" : " ") + word;
    if (query.empty()) throw UsageError{"missing QUERY (a place name)"};
    if (query.size() > kMaxPlaceQuery)
      throw UsageError{"the query is longer than " + std::to_string(kMaxPlaceQuery) + " bytes"};
    if (parsed.Has("--limit")) {
      double n = 0;
      const std::string& text = parsed.values["--limit"];
      // 2.5 fails the trunc test, 0 and 1001 fail the range. The range must be tested before the
      // cast below, since converting a double too large for int is undefined.
      if (!shell::ParseNumber(text, n) || n != std::trunc(n) || n < 1 || n > kMaxLimit)
        throw UsageError{"bad value for --limit: '" + text + "' (expected a whole number 1 to " +
                         std::to_string(kMaxLimit) + ")"};
      limit = static_cast<int>(n);
    }
    json = parsed.flags.count("--json") != 0;
  } catch (const UsageError& error) {
    return ReportUsageError("place", error.message);
  }
  std::string error;
  auto gazetteer = Gazetteer::OpenInstalled(error);
  if (!gazetteer) {
    platform::StandardError() << "celestra place: cannot read the gazetteer: " << error << "\n";
    return kExitMissingData;
  }
  // Only the part before the comma is the name; without a comma, substr takes the whole query. A
  // query such as ", Texas" has no name to search for and gets a message about its form rather
  // than "no place is called".
  if (gazetteer->Fold(query.substr(0, query.find(','))).empty()) {
    platform::StandardError() << "celestra place: '" << query
                              << "' names no place (expected NAME[, REGION|COUNTRY])\n";
    return kExitBadArguments;
  }
  auto matches = gazetteer->Find(query, static_cast<std::size_t>(limit));
  if (matches.total == 0) {
    platform::StandardError() << "celestra place: no place is called '" << query << "'\n";
    return kExitBadArguments;
  }
  // `total` counts the matches found, `best` holds those within the limit: 25 matches at the
  // default limit of 10 end with "(15 more; --limit N shows more)". The JSON form gives the total
  // instead of that line.
  std::size_t shown = matches.best.size();
  std::string out;
  if (json) {
    out = "{\n  \"query\": " + chart::JsonString(query) +
          ",\n  \"matches\": " + std::to_string(matches.total) + ",\n  \"places\": [\n";
    for (std::size_t i = 0; i < shown; ++i)
      out += PlaceJson(matches.best[i]) + (i + 1 < shown ? ",\n" : "\n");
    out += "  ]\n}\n";
  } else {
    for (std::size_t i = 0; i < shown; ++i) out += PlaceText(i + 1, matches.best[i]);
    if (shown < matches.total)
      out += "(" + std::to_string(matches.total - shown) + " more; --limit N shows more)\n";
  }
  platform::StandardOutput() << out;
  // Flushing before the test brings out a write error that buffering would otherwise hide until
  // after the exit status is chosen.
  platform::StandardOutput().flush();
  if (!platform::StandardOutput()) {
    platform::StandardError() << "celestra place: cannot write to standard output\n";
    return kExitOutputFailure;
  }
  return kExitOk;
}

}  // namespace celestra::app
