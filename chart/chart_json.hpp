#pragma once
// The chart and its reports as JSON, for scripts and other programs: the values behind the
// report texts, every angle in degrees (the radian values of the time scales kept beside them).
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "chart/chart_data.hpp"
#include "shell/custom_parameters.hpp"

namespace celestra::chart {

// Members stay in the order they are written.
using Json = nlohmann::ordered_json;

// The names of the birth fields, in the chart object's "birth" member: the birth data exactly
// as given (as typed in the dialogue, or on the command line), the same names as the columns of
// the chart-file export. A reader of charts takes them from here.
namespace birth_fields {
inline constexpr const char* kFirstName = "firstName";
inline constexpr const char* kLastName = "lastName";
inline constexpr const char* kSex = "sex";
inline constexpr const char* kBirthDate = "birthDate";  // text, MM.DD.YYYY as typed
inline constexpr const char* kBirthTime = "birthTime";  // number, HH.MM on the 12-hour clock
inline constexpr const char* kAmPm = "amPm";            // "AM" or "PM"
inline constexpr const char* kTimeZone = "timeZone";    // number, HH.MM, west positive
inline constexpr const char* kLongitude = "longitude";  // number, DDD.MM, west positive
inline constexpr const char* kLatitude = "latitude";    // number, DD.MM, north positive
inline constexpr const char* kRemarks = "remarks";
}  // namespace birth_fields

// The double that a single-precision value's shortest decimal text reads as (123.45, not
// 123.44999694824219); the value must be finite.
double DecimalValue(float value);
// A single-precision value as the double its shortest decimal text reads (123.45, not
// 123.44999694824219); NaN and infinities become null.
Json JsonNumber(float value);
Json JsonNumber(double value);
// Program text (CP437) as a UTF-8 string, trailing blanks removed.
Json JsonText(std::string_view cp437);
// A chart point (1..15) or house cusp (16..27) by number and name.
Json PointJson(int point);

// The full name as the chart title shows it, "FIRST LAST".
Json NameJson(const BirthData& birth);
// The birth fields (see birth_fields).
Json BirthJson(const BirthData& birth);

// The chart in memory, just computed: the name, the birth data as given, the time scales,
// zodiac and house system, the 15 points and the 12 cusps.
Json ChartObject(const ChartData& chart, const shell::Settings& settings);
// The chart object with the member "report" and the report's values after it (null for none),
// as JsonDocument prints such a tree, written without the tree.
std::string ChartDocument(const ChartData& chart, const shell::Settings& settings,
                          std::string_view report, const Json& reportValues);
// A chart loaded from record `record` of the chart file: what the record holds. The time scales
// follow from its birth data; the motion values and the sidereal offset of the moment, which a
// record does not keep, are null.
Json SavedChartObject(const ChartData& chart, const shell::Settings& settings, int record);

// The reports' values: the aspects with the communication index, the midpoints with their
// conjunctions, and the supplemental values.
Json AspectsJson(const ChartData& chart, const shell::Settings& settings);
Json MidpointsJson(const ChartData& chart, const shell::Settings& settings);
Json SupplementalJson(const ChartData& chart);

// A JSON document as printed: indented, with a final line end.
std::string JsonDocument(const Json& json);
// A list of many items as printed: {"key": [ and then each item on a line of its own, so that
// a line-oriented tool can read the items one by one.
class JsonListWriter {
 public:
  explicit JsonListWriter(const std::string& key);
  // With a line of members before the list: `lead` is the document's opening brace and those
  // members, ending with a comma.
  JsonListWriter(const std::string& key, const std::string& lead);
  // The text of the next item, with what goes before it.
  std::string Item(const Json& item);
  // The same for an item already written out on one line.
  std::string ItemText(std::string_view dumped);
  // The text that ends the document.
  std::string End() const;
  // The whole document for a list at once.
  static std::string Document(const std::string& key, const Json& items);

 private:
  std::string start_;
  bool first_ = true;
};

// A JSON string of UTF-8 text: quotes, backslashes and control characters escaped.
std::string JsonString(std::string_view utf8);

}  // namespace celestra::chart
