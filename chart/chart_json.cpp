/*
 * Turns charts, aspects, midpoints and supplemental values into JSON. The members of a chart are
 * listed once, in the Add... templates, which run either with TreeMembers to build a Json tree or
 * with WrittenMembers to send the same members straight to a JsonWriter. Each member travels as a
 * small Value that TreeValue or WriteValue then converts. Numbers that are not finite and values
 * that a chart does not hold become null, so that the keys of a list entry stay the same.
 * JsonListWriter is separate: it hands out the text of a long list piece by piece.
 */
#include "chart/chart_json.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "base/failure.hpp"
#include "chart/aspect_table.hpp"
#include "chart/aspects.hpp"
#include "chart/birth_data.hpp"
#include "chart/json_writer.hpp"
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

// 180 divided by pi; the obliquity and the RAMC are held in radians and are given in both units.
constexpr double kDegreesPerRadian = 57.29577951308232;

// What the motion values are: the engine's direction indicator, not a rate.
constexpr const char* kMotionUnit = "indicator (dimensionless; negative: retrograde)";

// Cuts blanks at the end only. A text of nothing but blanks finds no last character and is erased
// from 0, which leaves it empty.
std::string Trimmed(std::string text) {
  const std::size_t end = text.find_last_not_of(' ');
  text.erase(end == std::string::npos ? 0 : end + 1);
  return text;
}

// The instant of a Julian Day as ISO 8601 universal time to the second, "1976-07-04T20:30:00Z";
// null when it is not a finite day.
Json IsoInstant(double julianDay) {
  // The bound of a billion days is tested before any rounding to integers, so the conversions
  // below work on numbers of a limited size.
  if (!std::isfinite(julianDay) || std::fabs(julianDay) > 1e9) return Json();
  // A Julian Day begins at noon, so midnights lie at .5. For 1976-07-04 20:30 the day is about
  // 2442964.35417, the midnight before it 2442963.5, and the rest 73800 seconds.
  double midnight = std::floor(julianDay + 0.5) - 0.5;
  long long seconds = std::llround((julianDay - midnight) * 86400.0);
  // Rounding can reach a full day, as for 23:59:59.7; it becomes 00:00:00 of the next day instead
  // of an hour 24.
  if (seconds >= 86400) {
    midnight += 1;
    seconds -= 86400;
  }
  engine::CalendarDate date;
  try {
    date = engine::CalendarFromJulianDay(midnight);
  } catch (const Failure&) {
    // A day the calendar conversion refuses is reported like one that is not finite.
    return Json();
  }
  const long long year = std::llround(date.year);
  // The minus sign is printed apart from the year because %04lld would count it among the four
  // places: -44 has to give -0044, not -044.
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
  // The comparison is also true for a negative zero, which is thereby replaced by a plain one and
  // prints no minus sign.
  const auto result = std::to_chars(buf, buf + sizeof buf, value == 0 ? 0.0f : value);
  std::string text(buf, result.ptr);
  // A number in exponent form has no minutes to pad and is returned as it is.
  if (text.find_first_of("eE") != std::string::npos) return text;
  const std::size_t dot = text.find('.');
  if (dot == std::string::npos) return text + ".00";
  // Pads to two decimals and never shortens: "2.3" has 2 characters from the dot on, so one 0 is
  // added to give "2.30".
  if (text.size() - dot < 3) text.append(3 - (text.size() - dot), '0');
  return text;
}

// A member's value as the chart object's code gives it: made into a tree value, or written
// out as it is without one.
struct Value {
  // TreeValue and WriteValue each switch over these kinds, so a new kind needs a case in both.
  // Without one the tree would receive null, and the writer would be left with a key that has no
  // value.
  enum class Kind { kNull, kBool, kInteger, kFloat, kDouble, kProgramText, kText, kTree };
  Value() {}  // NOLINT(modernize-use-equals-default): not noexcept, as the tree's is not
  Value(std::nullptr_t) {}
  Value(bool value) : kind(Kind::kBool), integer(value ? 1 : 0) {}
  Value(int value) : kind(Kind::kInteger), integer(value) {}
  // A string literal needs this constructor: without it the pointer would convert to bool and the
  // member would read true.
  Value(const char* utf8) : kind(Kind::kText), text(utf8) {}
  Value(const std::string& utf8) : kind(Kind::kText), text(utf8) {}
  Value(Json value) : kind(Kind::kTree), tree(std::move(value)) {}

  Kind kind = Kind::kNull;
  long long integer = 0;
  float single = 0;
  double number = 0;
  // The view copies nothing. A temporary such as the result of TypedNumberText lives until the end
  // of the statement that calls Put, so a Value holding text must not be stored beyond it.
  std::string_view text;  // valid while the member is put
  Json tree;
};

// A number as JsonNumber makes it.
Value Number(float value) {
  // The float is kept as a float because JsonNumber treats the two widths differently: 0.1f has to
  // come out as 0.1, while its widened value is 0.10000000149011612.
  Value v;
  v.kind = Value::Kind::kFloat;
  v.single = value;
  return v;
}

// A double is passed on at full precision, without the detour through the shortest decimal that a
// float takes.
Value Number(double value) {
  Value v;
  v.kind = Value::Kind::kDouble;
  v.number = value;
  return v;
}

// Program text as JsonText makes it.
Value Text(std::string_view cp437) {
  // Only the view of the program's bytes is kept here; trimming and the change to UTF-8 happen
  // when the value is put.
  Value v;
  v.kind = Value::Kind::kProgramText;
  v.text = cp437;
  return v;
}

// A float argument is widened before the multiplication, so the product goes out as a double with
// all its digits.
Value DegreesNumber(double radians) {
  return Number(radians * kDegreesPerRadian);
}

// A signed decimal of degrees, without the minus sign of a zero.
Value SignedNumber(float degrees) {
  // Negating a longitude of 0 for longitudeEast gives -0.0, which compares equal to 0 and is
  // replaced here.
  return Number(degrees == 0 ? 0.0f : degrees);
}

// Takes the value as an rvalue so that a tree inside it can be moved out rather than copied; the
// value is spent afterwards.
Json TreeValue(Value&& value) {
  switch (value.kind) {
    case Value::Kind::kNull:
      return Json();
    case Value::Kind::kBool:
      return value.integer != 0;
    case Value::Kind::kInteger:
      return static_cast<int>(value.integer);
    case Value::Kind::kFloat:
      return JsonNumber(value.single);
    case Value::Kind::kDouble:
      return JsonNumber(value.number);
    case Value::Kind::kProgramText:
      return JsonText(value.text);
    case Value::Kind::kText:
      // Copies the viewed characters, since the tree outlives the string they came from.
      return std::string(value.text);
    // Leaves the switch for the move below, which also gives the function a return on every path.
    case Value::Kind::kTree:
      break;
  }
  return std::move(value.tree);
}

// The counterpart of TreeValue for direct output. It is called right after the key was written, so
// each kind has to write exactly one value.
void WriteValue(JsonWriter& writer, const Value& value) {
  switch (value.kind) {
    case Value::Kind::kNull:
      return writer.Null();
    case Value::Kind::kBool:
      return writer.Bool(value.integer != 0);
    case Value::Kind::kInteger:
      return writer.Integer(value.integer);
    case Value::Kind::kFloat:
      return writer.Number(value.single);
    case Value::Kind::kDouble:
      return writer.Number(value.number);
    case Value::Kind::kProgramText:
      return writer.ProgramText(value.text);
    case Value::Kind::kText:
      return writer.String(value.text);
    case Value::Kind::kTree:
      return writer.Value(value.tree);
  }
}

// The members of an object being made, into a tree or written straight out: the chart object
// is made by the same code either way.
class TreeMembers {
 public:
  // Keeps a reference, so the Json has to outlive this object. It may already hold members, as in
  // SavedChartObject, which sets "record" first.
  explicit TreeMembers(Json& json) : json_(json) {}
  // Putting a key twice would replace the value here, whereas WrittenMembers would pass both to
  // its writer; each key should therefore be put once.
  void Put(const char* key, Value value) { json_[key] = TreeValue(std::move(value)); }
  template <class Fill>
  void Object(const char* key, Fill&& fill) {
    // The nested object is filled on its own and moved into place when complete.
    Json inner;
    TreeMembers members(inner);
    fill(members);
    json_[key] = std::move(inner);
  }
  // `fill` is given a function that adds one object to the list, filled by its argument.
  template <class Fill>
  void List(const char* key, Fill&& fill) {
    // Starts as an array, so that a list to which nothing is added comes out as [] and not as
    // null.
    Json list = Json::array();
    // Two levels of callbacks: `fill` runs once and calls the function it gets for each entry, and
    // that function makes a fresh item and lets `fillItem` put its members. AddPoints does so
    // fifteen times.
    fill([&](auto&& fillItem) {
      Json item;
      TreeMembers members(item);
      fillItem(members);
      list.push_back(std::move(item));
    });
    json_[key] = std::move(list);
  }

 private:
  Json& json_;
};

// Offers the calls of TreeMembers but keeps no members itself: what is put goes to the writer at
// once, in the order of the calls, and cannot be changed later. The templates have to work with
// both classes, so a call added to a shared template must exist in each.
class WrittenMembers {
 public:
  explicit WrittenMembers(JsonWriter& writer) : writer_(writer) {}
  void Put(const char* key, const Value& value) {
    writer_.Key(key);
    WriteValue(writer_, value);
  }
  // Writes an existing tree by reference; wrapping it in a Value would copy it first.
  void PutTree(const char* key, const Json& value) {
    writer_.Key(key);
    writer_.Value(value);
  }
  template <class Fill>
  void Object(const char* key, Fill&& fill) {
    writer_.Key(key);
    writer_.BeginObject();
    // The same object serves the nested level, because the Begin and End calls around the fill
    // mark where that level starts and stops.
    fill(*this);
    writer_.EndObject();
  }
  template <class Fill>
  void List(const char* key, Fill&& fill) {
    writer_.Key(key);
    writer_.BeginArray();
    fill([&](auto&& fillItem) {
      // The braces are written here and not by `fillItem`, so an entry is closed even when its
      // filler returns early, as AddZodiacPlace does for an absent point.
      writer_.BeginObject();
      fillItem(*this);
      writer_.EndObject();
    });
    writer_.EndArray();
  }

 private:
  JsonWriter& writer_;
};

// The sign, the degrees within it and, for a point, the house of a longitude; null for a
// point the chart does not hold.
template <class Members>
void AddZodiacPlace(Members& item, const ChartData& chart, float longitude, bool present,
                    bool withHouse) {
  // An absent point keeps its keys with null values. The test also keeps a longitude that is not
  // finite away from SignOf and HouseOf.
  if (!present || !std::isfinite(longitude)) {
    item.Put("sign", nullptr);
    item.Put("signIndex", nullptr);
    item.Put("degreeInSign", nullptr);
    if (withHouse) item.Put("house", nullptr);
    return;
  }
  const SignPlace sign = SignOf(longitude);
  item.Put("sign", sign.name);
  item.Put("signIndex", sign.index);
  item.Put("degreeInSign", Number(sign.degreesIn));
  if (withHouse) {
    const int house = HouseOf(longitude, chart.Cusp);
    // Houses count from 1, so a result of 0 is no house and goes out as null.
    item.Put("house", house == 0 ? Value() : Value(house));
  }
}

// Puts the two members that identify a point, for the chart's list as well as for PointJson. The
// number indexes the name table directly and is not checked here.
template <class Members>
void AddPoint(Members& out, int point) {
  const auto& names = shell::Tables().PointNames;
  out.Put("index", point);
  out.Put("name", Text(names[static_cast<std::size_t>(point)]));
}

// Gives the birth data twice: as numbers, and under "typed" as texts that keep the two digits of
// the minutes. The keys come from birth_fields, so both forms share their names.
template <class Members>
void AddBirth(Members& out, const BirthData& birth) {
  namespace f = birth_fields;
  out.Put(f::kFirstName, Text(birth.FirstName));
  out.Put(f::kLastName, Text(birth.LastName));
  out.Put(f::kSex, Text(birth.Sex));
  out.Put(f::kBirthDate, Text(birth.DateText));
  out.Put(f::kBirthTime, Number(birth.TimeEntered));
  out.Put(f::kAmPm, Text(birth.AmPm));
  out.Put(f::kTimeZone, Number(birth.ZoneEntered));
  out.Put(f::kLongitude, Number(birth.LongitudeEntered));
  out.Put(f::kLatitude, Number(birth.LatitudeEntered));
  out.Put(f::kRemarks, Text(birth.Remarks));
  // The numbers in the form they are typed in: 2.30 is two hours thirty, which the number 2.3
  // would read wrongly as a decimal.
  out.Object("typed", [&](auto& typed) {
    typed.Put(f::kBirthDate, Text(birth.DateText));
    typed.Put(f::kBirthTime, TypedNumberText(birth.TimeEntered));
    typed.Put(f::kAmPm, Text(birth.AmPm));
    typed.Put(f::kTimeZone, TypedNumberText(birth.ZoneEntered));
    typed.Put(f::kLongitude, TypedNumberText(birth.LongitudeEntered));
    typed.Put(f::kLatitude, TypedNumberText(birth.LatitudeEntered));
  });
}

// The name, the birth data and the frame of the chart: time scales, zodiac and house system.
// `universalHours` is the birth time in universal time on the birth date; the sidereal offset
// is null when it is not known, and the time scales when `timeKnown` is false.
template <class Members>
void AddFrame(Members& out, const ChartData& chart, const shell::Settings& settings,
              double universalHours, bool offsetKnown, bool timeKnown) {
  // Swaps a value for null when the time is unknown. The argument has been computed by then in
  // either case, so its expression has to be harmless for unusable times too.
  auto timed = [&](Value value) { return timeKnown ? std::move(value) : Value(); };
  out.Put("name", NameJson(chart.birth));
  out.Object("birth", [&](auto& birth) { AddBirth(birth, chart.birth); });
  out.Put("westLongitudeDegrees", Number(DmsToDecimal(chart.birth.LongitudeEntered)));
  out.Put("northLatitudeDegrees", Number(DmsToDecimal(chart.birth.LatitudeEntered)));
  out.Put("timeZoneHours", Number(DmsToDecimal(chart.birth.ZoneEntered)));
  // The typed longitude is west positive, so the east form is its negative: 74.30 typed is about
  // 74.5 degrees west and -74.5 east.
  out.Put("latitudeNorth", SignedNumber(DmsToDecimal(chart.birth.LatitudeEntered)));
  out.Put("longitudeEast", SignedNumber(-DmsToDecimal(chart.birth.LongitudeEntered)));
  out.Put("julianDay", timed(Number(chart.JulianDay)));
  // JulianDay is the midnight that starts the birth date, and the hours may pass 24: 11 PM in a
  // zone 5 hours west is 23 + 5 = 28 hours, which falls on the next day in universal time.
  out.Put("julianDayOfBirth", timed(Number(chart.JulianDay + universalHours / 24.0)));
  out.Put("utc", timed(IsoInstant(chart.JulianDay + universalHours / 24.0)));
  out.Put("centuries", timed(Number(chart.Centuries)));
  out.Put("obliquity", timed(Number(chart.Obliquity)));
  out.Put("obliquityDegrees", timed(DegreesNumber(chart.Obliquity)));
  out.Put("ramc", timed(Number(chart.Ramc)));
  out.Put("ramcDegrees", timed(DegreesNumber(chart.Ramc)));
  // A saved chart has no known offset, and null keeps that apart from an offset of 0.
  out.Put("siderealOffset", offsetKnown ? Number(chart.SiderealOffset) : Value());
  out.Put("deltaDegMin", Number(chart.DeltaDegMin));
  out.Put("siderealAdjustmentDegrees", Number(DmsToDecimal(chart.DeltaDegMin)));
  out.Put("houseSystem", Text(settings.houseSystemName));
  // This member and "ayanamsa" are left out altogether when they do not apply, unlike the values
  // above that become null.
  if (chart.PolarFallbackFrom != 0)
    out.Object("polarFallback", [&](auto& fallback) {
      fallback.Put("from", chart.PolarFallbackFrom == 2 ? "KOCH" : "PLACIDUS");
      fallback.Put("to", "PORPHYRY");
    });
  out.Put("zodiac", Text(settings.zodiacName));
  if (!chart.AyanamsaName.empty())
    out.Object("ayanamsa", [&](auto& ayanamsa) {
      ayanamsa.Put("name", chart.AyanamsaName);
      ayanamsa.Put("degrees", Number(chart.AyanamsaDegrees));
    });
  out.Put("motionUnit", kMotionUnit);
}

template <class Members>
void AddPoints(Members& out, const ChartData& chart, bool motionKnown) {
  // All fifteen points are listed whether the chart holds them or not, so point i always stands at
  // position i - 1.
  out.List("points", [&](auto&& add) {
    for (int i = 1; i <= kPointCount; ++i) {
      const auto u = static_cast<std::size_t>(i);
      // Points up to the Midheaven are in every chart; the nodes and the Part of Fortune depend on
      // their own flags.
      const bool present = i <= engine::kMidheaven ||
                           (i <= engine::kSouthNode && chart.NodesPresent != 0) ||
                           (i == engine::kPartOfFortune && chart.FortunePresent != 0);
      add([&](auto& point) {
        AddPoint(point, i);
        point.Put("longitude", present ? Number(chart.Position[u]) : Value());
        // Points 13 to 15 are given a motion of 0 and their array entries are not read. A saved
        // chart has no motion at all, hence null.
        point.Put("motion",
                  !motionKnown ? Value() : Number(i <= 12 ? chart.MotionIndicator[u] : 0.0f));
        // The mark is compared with its leading blank; "R" alone would not count.
        point.Put("retro", chart.RetroMark[u] == " R");
        point.Put("text", present ? Text(chart.PositionText[u]) : Value());
        AddZodiacPlace(point, chart, chart.Position[u], present, true);
      });
    }
  });
}

template <class Members>
void AddCusps(Members& out, const ChartData& chart) {
  out.List("cusps", [&](auto&& add) {
    for (int k = 1; k <= 12; ++k) {
      const auto u = static_cast<std::size_t>(k);
      add([&](auto& cusp) {
        cusp.Put("house", k);
        cusp.Put("longitude", Number(chart.Cusp[u]));
        cusp.Put("text", Text(chart.CuspText[u]));
        // The last argument is false because this entry already has a "house" key, the number of
        // the cusp itself.
        AddZodiacPlace(cusp, chart, chart.Cusp[u], true, false);
      });
    }
  });
}

// The chart just computed, with the report named.
template <class Members>
void AddChart(Members& out, const ChartData& chart, const shell::Settings& settings) {
  // Once the chart is computed its universal time holds the 12 hours of a PM time.
  AddFrame(out, chart, settings, chart.birth.UniversalHours, true, true);
  AddPoints(out, chart, true);
  AddCusps(out, chart);
  out.Put("ascText", Text(chart.AscText));
}

}  // namespace

// Goes through the shortest decimal text that reads back as the float, then takes the double
// nearest to that text. Widening directly would show digits the float never had.
double DecimalValue(float value) {
  char buf[32];
  // One byte of the buffer is held back for the terminator that the strtod branch has to add.
  const auto result = std::to_chars(buf, buf + sizeof buf - 1, value);
#if defined(__cpp_lib_to_chars)
  double decimal = 0;
  std::from_chars(buf, result.ptr, decimal);
  return decimal;
#else
  *result.ptr = '\0';
  return std::strtod(buf, nullptr);
#endif
}

// JSON has no notation for infinity or NaN, so both overloads give null for them.
Json JsonNumber(float value) {
  if (!std::isfinite(value)) return Json();
  return DecimalValue(value);
}

Json JsonNumber(double value) {
  if (!std::isfinite(value)) return Json();
  return value;
}

Json JsonText(std::string_view cp437) {
  // Blanks are cut before the conversion, on the program's own bytes. A text of blanks only has no
  // last character and gives an empty string, not null.
  const std::size_t end = cp437.find_last_not_of(' ');
  return platform::Cp437ToUtf8(cp437.substr(0, end == std::string_view::npos ? 0 : end + 1));
}

Json PointJson(int point) {
  Json out;
  TreeMembers members(out);
  AddPoint(members, point);
  return out;
}

Json NameJson(const BirthData& birth) {
  // Each part is trimmed before joining, so padded names end up one blank apart; the outer call
  // removes the joining blank when there is no last name.
  return JsonText(Trimmed(Trimmed(birth.FirstName) + " " + Trimmed(birth.LastName)));
}

Json BirthJson(const BirthData& birth) {
  Json out;
  TreeMembers members(out);
  AddBirth(members, birth);
  return out;
}

// Builds the tree form, for callers that go on working with the object. ChartDocument produces the
// same members as text.
Json ChartObject(const ChartData& chart, const shell::Settings& settings) {
  Json out;
  TreeMembers members(out);
  AddChart(members, chart, settings);
  return out;
}

// Writes the whole document without building a tree for the chart. The report's values follow the
// chart's members at the same level, so their keys must differ from those of the chart.
std::string ChartDocument(const ChartData& chart, const shell::Settings& settings,
                          std::string_view report, const Json& reportValues) {
  JsonWriter writer;
  WrittenMembers members(writer);
  writer.BeginObject();
  AddChart(members, chart, settings);
  // The temporary string lives until this statement ends, which is as long as the Value's view
  // needs it.
  members.Put("report", std::string(report));
  for (const auto& [key, value] : reportValues.items()) members.PutTree(key.c_str(), value);
  writer.EndObject();
  std::string text = writer.Take();
  text += '\n';
  return text;
}

Json SavedChartObject(const ChartData& chart, const shell::Settings& settings, int record) {
  // The time scales of the record's birth data, as the chart was computed from them; a record
  // whose numbers lie beyond the calculation's range leaves them null.
  BirthData converted = chart.birth;
  ConvertBirthData(converted, false);
  // AddFrame expects hours that include the 12 of a PM time, as a freshly computed chart has them;
  // ConvertBirthData leaves them out.
  if (converted.AmPm == "PM") converted.UniversalHours += 12;
  // The recomputed time scales go into a copy, and the caller's chart stays as it was loaded.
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
    // The copy then still has its earlier time values, but AddFrame puts null in their place.
    timeKnown = false;
  }
  Json out;
  out["record"] = record;
  TreeMembers members(out);
  // The frame comes from the copy with the new time scales, the points and cusps from the record
  // itself. The offset and the motions are flagged as unknown.
  AddFrame(members, timed, settings, converted.UniversalHours, false, timeKnown);
  AddPoints(members, chart, false);
  AddCusps(members, chart);
  members.Put("ascText", JsonText(chart.AscText));
  return out;
}

// Gives each finding the angle and orb of its aspect's table entry beside the measured separation
// and deviation. The index is computed from the same findings, once as the plain sum and once
// rounded.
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
  // The order matters: conjunctions refer to midpoints by slot number, and sorting after they were
  // found would leave those numbers pointing at other midpoints.
  ComputeMidpoints(chart, settings, tables);
  SortMidpoints(tables);
  FindConjunctions(chart, tables);
  auto pairJson = [&](int slot) {
    const auto& pair = tables.pair[static_cast<std::size_t>(slot)];
    return Json::array({PointJson(pair[0]), PointJson(pair[1])});
  };
  Json midpoints = Json::array();
  // Midpoint slots count from 1 to tables.count, while the conjunction list below counts from 0.
  for (int k = 1; k <= tables.count; ++k) {
    const auto u = static_cast<std::size_t>(k);
    midpoints.push_back(Json{{"points", pairJson(k)},
                             {"longitude", JsonNumber(tables.value[u])},
                             {"text", JsonText(tables.text[u])}});
  }
  Json conjunctions = Json::array();
  for (std::size_t n = 0; n < tables.conjunctionSlots.size(); ++n) {
    // conjunctionSlots and conjunctions run in parallel: entry n of one holds the numbers, entry n
    // of the other the text.
    const MidpointConjunction& c = tables.conjunctionSlots[n];
    const float position = chart.Position[static_cast<std::size_t>(c.point)];
    const float midpoint = tables.value[static_cast<std::size_t>(c.slot)];
    float separation = std::fabs(position - midpoint);
    // Takes the shorter way round the circle: 359 and 2 differ by 357, which becomes 3.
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
  // JulianDay stands for midnight, so half a day more is noon. Sidereal time is the RAMC at 15
  // degrees an hour, so 90 degrees are 6 hours.
  return Json{{"julianDayAtNoon", JsonNumber(chart.JulianDay + 0.5)},
              {"siderealTimeHours", JsonNumber(ramcDegrees / 15)},
              {"julianDayText", JsonText(JulianDayText(chart.JulianDay))},
              {"siderealTimeText", JsonText(SiderealTimeText(chart.Ramc))}};
}

// Quotes a text without building a Json value. Only quotes, backslashes and control characters are
// escaped, and other bytes pass unchanged, so the input has to be UTF-8 already.
std::string JsonString(std::string_view utf8) {
  std::string out = "\"";
  // Unsigned, because bytes of 0x80 and above could be negative as plain char and would then be
  // taken for control characters.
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

// Indents by two blanks a level and ends the text with a newline, as ChartDocument does.
std::string JsonDocument(const Json& json) {
  return json.dump(2) + "\n";
}

// Json(key).dump() supplies the quotes and escapes of the key. Nothing is handed out yet; the
// start goes out with the first item or with End.
JsonListWriter::JsonListWriter(const std::string& key) : start_("{" + Json(key).dump() + ": [") {}

// Here `lead` has to open the object and end with the comma after its last member, since only the
// key and the bracket are added to it.
JsonListWriter::JsonListWriter(const std::string& key, const std::string& lead)
    : start_(lead + "\n" + Json(key).dump() + ": [") {}

std::string JsonListWriter::Item(const Json& item) {
  return ItemText(item.dump());
}

// The comma is put before each item after the first, so no item needs to know whether another
// follows. The text has to be complete JSON, as it is added unchecked.
std::string JsonListWriter::ItemText(std::string_view dumped) {
  std::string text = first_ ? start_ + "\n" : ",\n";
  first_ = false;
  return text.append(dumped);
}

// With no items the start was never handed out, so it is included here and the result is a
// complete document with an empty list. It belongs after the last item, once.
std::string JsonListWriter::End() const {
  return first_ ? start_ + "]}\n" : "\n]}\n";
}

// Joins the pieces for a list that is already complete: items 1 and 2 each get a line of their own
// between the opening and the closing line.
std::string JsonListWriter::Document(const std::string& key, const Json& items) {
  JsonListWriter writer(key);
  std::string text;
  for (const Json& item : items) text += writer.Item(item);
  return text + writer.End();
}

}  // namespace celestra::chart
