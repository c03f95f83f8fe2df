#include "chart/chart_json.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "base/failure.hpp"
#include "chart/aspect_table.hpp"
#include "chart/aspects.hpp"
#include "chart/birth_data.hpp"
#include "chart/midpoints.hpp"
#include "chart/supplemental.hpp"
#include "chart/zodiac_place.hpp"
#include "engine/calendar.hpp"
#include "engine/chart_point.hpp"
#include "engine/time_scales.hpp"
#include "platform/cp437.hpp"
#include "shell/format.hpp"
#include "shell/tables.hpp"

namespace celestra::chart {
namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;

// What the motion values are: the engine's direction indicator, not a rate.
constexpr const char* kMotionUnit = "indicator (dimensionless; negative: retrograde)";

std::string Trimmed(std::string text) {
  const std::size_t end = text.find_last_not_of(' ');
  text.erase(end == std::string::npos ? 0 : end + 1);
  return text;
}

Json Degrees(double radians) {
  return JsonNumber(radians * kDegreesPerRadian);
}

// A signed decimal of degrees, without the minus sign of a zero.
Json SignedDegrees(float degrees) {
  return JsonNumber(degrees == 0 ? 0.0f : degrees);
}

// The instant of a Julian Day as ISO 8601 universal time to the second, "1976-07-04T20:30:00Z";
// null when it is not a finite day.
Json IsoInstant(double julianDay) {
  if (!std::isfinite(julianDay) || std::fabs(julianDay) > 1e9) return Json();
  double midnight = std::floor(julianDay + 0.5) - 0.5;
  long long seconds = std::llround((julianDay - midnight) * 86400.0);
  if (seconds >= 86400) {
    midnight += 1;
    seconds -= 86400;
  }
  engine::CalendarDate date;
  try {
    date = engine::CalendarFromJulianDay(midnight);
  } catch (const Failure&) {
    return Json();
  }
  const long long year = std::llround(date.year);
  char text[64];
  std::snprintf(text, sizeof text, "%s%04lld-%02d-%02dT%02lld:%02lld:%02lldZ", year < 0 ? "-" : "",
                year < 0 ? -year : year, static_cast<int>(date.month), static_cast<int>(date.day),
                seconds / 3600, seconds / 60 % 60, seconds % 60);
  return text;
}

// A typed HH.MM or DDD.MM number as its text: the shortest decimal that reads as the number,
// with at least the two digits of the minutes ("2.30", "74.50", "-5.00").
std::string TypedNumberText(float value) {
  if (!std::isfinite(value)) return "";
  char buf[32];
  const auto result = std::to_chars(buf, buf + sizeof buf, value == 0 ? 0.0f : value);
  std::string text(buf, result.ptr);
  if (text.find_first_of("eE") != std::string::npos) return text;
  const std::size_t dot = text.find('.');
  if (dot == std::string::npos) return text + ".00";
  if (text.size() - dot < 3) text.append(3 - (text.size() - dot), '0');
  return text;
}

// The sign, the degrees within it and, for a point, the house of a longitude; null for a
// point the chart does not hold.
void AddZodiacPlace(Json& item, const ChartData& chart, float longitude, bool present,
                    bool withHouse) {
  if (!present || !std::isfinite(longitude)) {
    item["sign"] = nullptr;
    item["signIndex"] = nullptr;
    item["degreeInSign"] = nullptr;
    if (withHouse) item["house"] = nullptr;
    return;
  }
  const SignPlace sign = SignOf(longitude);
  item["sign"] = sign.name;
  item["signIndex"] = sign.index;
  item["degreeInSign"] = JsonNumber(sign.degreesIn);
  if (withHouse) {
    const int house = HouseOf(longitude, chart.Cusp);
    item["house"] = house == 0 ? Json() : Json(house);
  }
}

// The name, the birth data and the frame of the chart: time scales, zodiac and house system.
// `universalHours` is the birth time in universal time on the birth date; the sidereal offset
// is null when it is not known.
void AddFrame(Json& out, const ChartData& chart, const shell::Settings& settings,
              double universalHours, bool offsetKnown) {
  out["name"] = NameJson(chart.birth);
  out["birth"] = BirthJson(chart.birth);
  out["westLongitudeDegrees"] = JsonNumber(DmsToDecimal(chart.birth.LongitudeEntered));
  out["northLatitudeDegrees"] = JsonNumber(DmsToDecimal(chart.birth.LatitudeEntered));
  out["timeZoneHours"] = JsonNumber(DmsToDecimal(chart.birth.ZoneEntered));
  out["latitudeNorth"] = SignedDegrees(DmsToDecimal(chart.birth.LatitudeEntered));
  out["longitudeEast"] = SignedDegrees(-DmsToDecimal(chart.birth.LongitudeEntered));
  out["julianDay"] = JsonNumber(chart.JulianDay);
  out["julianDayOfBirth"] = JsonNumber(chart.JulianDay + universalHours / 24.0);
  out["utc"] = IsoInstant(chart.JulianDay + universalHours / 24.0);
  out["centuries"] = JsonNumber(chart.Centuries);
  out["obliquity"] = JsonNumber(chart.Obliquity);
  out["obliquityDegrees"] = Degrees(chart.Obliquity);
  out["ramc"] = JsonNumber(chart.Ramc);
  out["ramcDegrees"] = Degrees(chart.Ramc);
  out["siderealOffset"] = offsetKnown ? JsonNumber(chart.SiderealOffset) : Json();
  out["deltaDegMin"] = JsonNumber(chart.DeltaDegMin);
  out["siderealAdjustmentDegrees"] = JsonNumber(DmsToDecimal(chart.DeltaDegMin));
  out["houseSystem"] = JsonText(settings.houseSystemName);
  if (chart.PolarFallbackFrom != 0)
    out["polarFallback"] =
        Json{{"from", chart.PolarFallbackFrom == 2 ? "KOCH" : "PLACIDUS"}, {"to", "PORPHYRY"}};
  out["zodiac"] = JsonText(settings.zodiacName);
  if (!chart.AyanamsaName.empty())
    out["ayanamsa"] =
        Json{{"name", chart.AyanamsaName}, {"degrees", JsonNumber(chart.AyanamsaDegrees)}};
  out["motionUnit"] = kMotionUnit;
}

Json PointsJson(const ChartData& chart, bool motionKnown) {
  Json points = Json::array();
  for (int i = 1; i <= kPointCount; ++i) {
    const auto u = static_cast<std::size_t>(i);
    const bool present = i <= engine::kMidheaven ||
                         (i <= engine::kSouthNode && chart.NodesPresent != 0) ||
                         (i == engine::kPartOfFortune && chart.FortunePresent != 0);
    Json point = PointJson(i);
    point["longitude"] = present ? JsonNumber(chart.Position[u]) : Json();
    point["motion"] = !motionKnown ? Json() : JsonNumber(i <= 12 ? chart.MotionIndicator[u] : 0.0f);
    point["retro"] = chart.RetroMark[u] == " R";
    point["text"] = present ? JsonText(chart.PositionText[u]) : Json();
    AddZodiacPlace(point, chart, chart.Position[u], present, true);
    points.push_back(std::move(point));
  }
  return points;
}

Json CuspsJson(const ChartData& chart) {
  Json cusps = Json::array();
  for (int k = 1; k <= 12; ++k) {
    const auto u = static_cast<std::size_t>(k);
    Json cusp{{"house", k},
              {"longitude", JsonNumber(chart.Cusp[u])},
              {"text", JsonText(chart.CuspText[u])}};
    AddZodiacPlace(cusp, chart, chart.Cusp[u], true, false);
    cusps.push_back(std::move(cusp));
  }
  return cusps;
}

}  // namespace

Json JsonNumber(float value) {
  if (!std::isfinite(value)) return Json();
  char buf[32];
  const auto result = std::to_chars(buf, buf + sizeof buf - 1, value);
  *result.ptr = '\0';
  return std::strtod(buf, nullptr);
}

Json JsonNumber(double value) {
  if (!std::isfinite(value)) return Json();
  return value;
}

Json JsonText(const std::string& cp437) {
  return platform::Cp437ToUtf8(Trimmed(cp437));
}

Json PointJson(int point) {
  const auto& names = shell::Tables().PointNames;
  return Json{{"index", point}, {"name", JsonText(names[static_cast<std::size_t>(point)])}};
}

Json NameJson(const BirthData& birth) {
  return JsonText(Trimmed(Trimmed(birth.FirstName) + " " + Trimmed(birth.LastName)));
}

Json BirthJson(const BirthData& birth) {
  namespace f = birth_fields;
  Json out;
  out[f::kFirstName] = JsonText(birth.FirstName);
  out[f::kLastName] = JsonText(birth.LastName);
  out[f::kSex] = JsonText(birth.Sex);
  out[f::kBirthDate] = JsonText(birth.DateText);
  out[f::kBirthTime] = JsonNumber(birth.TimeEntered);
  out[f::kAmPm] = JsonText(birth.AmPm);
  out[f::kTimeZone] = JsonNumber(birth.ZoneEntered);
  out[f::kLongitude] = JsonNumber(birth.LongitudeEntered);
  out[f::kLatitude] = JsonNumber(birth.LatitudeEntered);
  out[f::kRemarks] = JsonText(birth.Remarks);
  // The numbers in the form they are typed in: 2.30 is two hours thirty, which the number 2.3
  // would read wrongly as a decimal.
  out["typed"] = Json{{f::kBirthDate, JsonText(birth.DateText)},
                      {f::kBirthTime, TypedNumberText(birth.TimeEntered)},
                      {f::kAmPm, JsonText(birth.AmPm)},
                      {f::kTimeZone, TypedNumberText(birth.ZoneEntered)},
                      {f::kLongitude, TypedNumberText(birth.LongitudeEntered)},
                      {f::kLatitude, TypedNumberText(birth.LatitudeEntered)}};
  return out;
}

Json ChartObject(const ChartData& chart, const shell::Settings& settings) {
  Json out;
  // Once the chart is computed its universal time holds the 12 hours of a PM time.
  AddFrame(out, chart, settings, chart.birth.UniversalHours, true);
  out["points"] = PointsJson(chart, true);
  out["cusps"] = CuspsJson(chart);
  out["ascText"] = JsonText(chart.AscText);
  return out;
}

Json SavedChartObject(const ChartData& chart, const shell::Settings& settings, int record) {
  // The time scales of the record's birth data, as the chart was computed from them; a record
  // whose numbers lie beyond the calculation's range leaves them null.
  BirthData converted = chart.birth;
  ConvertBirthData(converted, false);
  if (converted.AmPm == "PM") converted.UniversalHours += 12;
  ChartData timed = chart;
  bool timeKnown = true;
  try {
    const auto time = engine::ComputeTimeScales(converted.Year, converted.Month, converted.Day,
                                                converted.UniversalHours, converted.Longitude);
    timed.JulianDay = time.julianDay;
    timed.Centuries = time.centuries;
    timed.Obliquity = time.obliquity;
    timed.Ramc = time.ramc;
  } catch (const Failure&) {
    timeKnown = false;
  }
  Json out;
  out["record"] = record;
  AddFrame(out, timed, settings, converted.UniversalHours, false);
  if (!timeKnown) {
    for (const char* key : {"julianDay", "julianDayOfBirth", "utc", "centuries", "obliquity",
                            "obliquityDegrees", "ramc", "ramcDegrees"})
      out[key] = nullptr;
  }
  out["points"] = PointsJson(chart, false);
  out["cusps"] = CuspsJson(chart);
  out["ascText"] = JsonText(chart.AscText);
  return out;
}

Json AspectsJson(const ChartData& chart, const shell::Settings& settings) {
  const auto findings = FindNatalAspects(chart, settings, AspectPointCount(chart, settings));
  Json list = Json::array();
  for (const AspectFinding& finding : findings) {
    const Aspect& aspect = Aspects().Entry(finding.aspect);
    list.push_back(Json{{"point1", PointJson(finding.first)},
                        {"point2", PointJson(finding.second)},
                        {"aspect", aspect.abbreviation},
                        {"aspectAngle", aspect.angle},
                        {"orbAllowed", aspect.orb},
                        {"separation", JsonNumber(finding.distance)},
                        {"orb", JsonNumber(finding.deviation)},
                        {"text", JsonText(AspectLineText(finding))}});
  }
  const float sum = CommunicationIndexSum(findings);
  return Json{{"aspects", std::move(list)},
              {"communicationIndexSum", JsonNumber(sum)},
              {"communicationIndex", shell::RoundHalfEven(sum)}};
}

Json MidpointsJson(const ChartData& chart, const shell::Settings& settings) {
  MidpointTables tables;
  ComputeMidpoints(chart, settings, tables);
  SortMidpoints(tables);
  FindConjunctions(chart, tables);
  auto pairJson = [&](int slot) {
    const auto& pair = tables.pair[static_cast<std::size_t>(slot)];
    return Json::array({PointJson(pair[0]), PointJson(pair[1])});
  };
  Json midpoints = Json::array();
  for (int k = 1; k <= tables.count; ++k) {
    const auto u = static_cast<std::size_t>(k);
    midpoints.push_back(Json{{"points", pairJson(k)},
                             {"longitude", JsonNumber(tables.value[u])},
                             {"text", JsonText(tables.text[u])}});
  }
  Json conjunctions = Json::array();
  for (std::size_t n = 0; n < tables.conjunctionSlots.size(); ++n) {
    const MidpointConjunction& c = tables.conjunctionSlots[n];
    const float position = chart.Position[static_cast<std::size_t>(c.point)];
    const float midpoint = tables.value[static_cast<std::size_t>(c.slot)];
    float separation = std::fabs(position - midpoint);
    if (separation > 180) separation = 360 - separation;
    conjunctions.push_back(Json{{"point", PointJson(c.point)},
                                {"longitude", JsonNumber(position)},
                                {"midpoint", pairJson(c.slot)},
                                {"midpointLongitude", JsonNumber(midpoint)},
                                {"separation", JsonNumber(separation)},
                                {"text", JsonText(tables.conjunctions[n])}});
  }
  return Json{{"midpoints", std::move(midpoints)}, {"conjunctions", std::move(conjunctions)}};
}

Json SupplementalJson(const ChartData& chart) {
  const double ramcDegrees = static_cast<double>(chart.Ramc) * kDegreesPerRadian;
  return Json{{"julianDayAtNoon", JsonNumber(chart.JulianDay + 0.5)},
              {"siderealTimeHours", JsonNumber(ramcDegrees / 15)},
              {"julianDayText", JsonText(JulianDayText(chart.JulianDay))},
              {"siderealTimeText", JsonText(SiderealTimeText(chart.Ramc))}};
}

std::string JsonString(std::string_view utf8) {
  std::string out = "\"";
  for (unsigned char c : utf8) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::string JsonDocument(const Json& json) {
  return json.dump(2) + "\n";
}

JsonListWriter::JsonListWriter(const std::string& key) : start_("{" + Json(key).dump() + ": [") {}

JsonListWriter::JsonListWriter(const std::string& key, const std::string& lead)
    : start_(lead + "\n" + Json(key).dump() + ": [") {}

std::string JsonListWriter::Item(const Json& item) {
  return ItemText(item.dump());
}

std::string JsonListWriter::ItemText(std::string_view dumped) {
  std::string text = first_ ? start_ + "\n" : ",\n";
  first_ = false;
  return text.append(dumped);
}

std::string JsonListWriter::End() const {
  return first_ ? start_ + "]}\n" : "\n]}\n";
}

std::string JsonListWriter::Document(const std::string& key, const Json& items) {
  JsonListWriter writer(key);
  std::string text;
  for (const Json& item : items) text += writer.Item(item);
  return text + writer.End();
}

}  // namespace celestra::chart
