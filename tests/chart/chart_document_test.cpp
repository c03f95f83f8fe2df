// The chart's JSON document written straight out, without the tree, is the document the tree
// prints, byte for byte: the writer's value forms and layout, and the chart command's documents.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "chart/chart_json.hpp"
#include "chart/chart_reports.hpp"
#include "chart/compute_chart.hpp"
#include "chart/json_writer.hpp"
#include "tests/support/typed_chart.hpp"

namespace celestra::chart {
namespace {

// Writes a tree through the writer's calls, member by member; `whole` subtrees are handed to
// Value as they are (the writer's way for report values) when the coin says so.
void Write(JsonWriter& writer, const Json& value, std::mt19937& random) {
  // One container in four goes over whole, at any depth, so Value has to continue the indentation
  // and commas of the calls around it.
  if ((value.is_object() || value.is_array()) && random() % 4 == 0) return writer.Value(value);
  switch (value.type()) {
    case Json::value_t::object:
      writer.BeginObject();
      for (const auto& [key, member] : value.items()) {
        writer.Key(key);
        Write(writer, member, random);
      }
      return writer.EndObject();
    case Json::value_t::array:
      writer.BeginArray();
      for (const Json& item : value) Write(writer, item, random);
      return writer.EndArray();
    case Json::value_t::null:
      return writer.Null();
    case Json::value_t::boolean:
      return writer.Bool(value.get<bool>());
    case Json::value_t::number_integer:
      return writer.Integer(value.get<std::int64_t>());
    case Json::value_t::number_float:
      return writer.Number(value.get<double>());
    case Json::value_t::string:
      return writer.String(value.get_ref<const std::string&>());
    default:
      // Unsigned numbers end up here: Integer takes a signed 64-bit value and could not hold those
      // above its range.
      return writer.Value(value);
  }
}

std::string Written(const Json& value, std::mt19937& random) {
  JsonWriter writer;
  Write(writer, value, random);
  return writer.Take();
}

// Text with every control character, quotes, backslashes, DEL and two- to four-byte UTF-8.
std::string RandomText(std::mt19937& random) {
  // The last piece is a backslash and the characters u0041 as plain text; its backslash has to be
  // escaped, or a reader would see the letter A.
  static const char* const kPieces[] = {
      "\"", "\\", "/", "\x7f", "\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x99\x82", "a b", "\\u0041"};
  std::string text;
  const int length = static_cast<int>(random() % 8);
  for (int i = 0; i < length; ++i) {
    // The remainder can be 0, so the text may hold a NUL, and its length must come from the string
    // and not from a terminator.
    if (random() % 2 == 0)
      text += static_cast<char>(random() % 0x20);
    else
      text += kPieces[random() % std::size(kPieces)];
  }
  return text;
}

double RandomDouble(std::mt19937& random) {
  // Both zeros, the smallest subnormal and the largest finite double are among these; random draws
  // would hardly meet them.
  static const double kEdges[] = {
      0.0,  -0.0, 1.0,   -1.5,   1e-5, 1e-4,      123456789012345.0,
      1e15, 1e16, 1e300, 5e-324, 0.1,  2440587.5, std::numeric_limits<double>::max()};
  if (random() % 3 == 0) return kEdges[random() % std::size(kEdges)];
  // A whole number below 2^32 is divided by a power of two up to 2^39, which gives integers and
  // exact binary fractions of ordinary size.
  if (random() % 2 == 0)
    return std::ldexp(static_cast<double>(random()), -static_cast<int>(random() % 40));
  // The remaining draws are raw bit patterns of all magnitudes. Infinities and NaN, one pattern in
  // 2048, are drawn again; the layout test passes a NaN separately.
  for (;;) {
    const auto bits = (static_cast<std::uint64_t>(random()) << 32) | random();
    const double value = std::bit_cast<double>(bits);
    if (std::isfinite(value)) return value;
  }
}

Json RandomValue(std::mt19937& random, int depth) {
  // From depth 4 on only the first seven cases can be drawn, none of them a container, which ends
  // the recursion.
  switch (random() % (depth < 4 ? 9 : 7)) {
    case 0:
      return nullptr;
    case 1:
      return random() % 2 == 0;
    case 2:
      return static_cast<std::int64_t>(random()) - (1LL << 31);
    case 3:
      // These lie above the signed 64-bit range, so the tree holds them as unsigned and Write
      // hands them to Value.
      return std::numeric_limits<std::uint64_t>::max() - random();
    case 4:
      return RandomDouble(random);
    case 5:
    case 6:
      return RandomText(random);
    case 7: {
      Json object = Json::object();
      // The count at the end of each key keeps the keys of one object distinct and never empty,
      // even when two random texts are equal.
      for (int n = static_cast<int>(random() % 4); n > 0; --n)
        object[RandomText(random) + std::to_string(n)] = RandomValue(random, depth + 1);
      return object;
    }
    default: {
      Json array = Json::array();
      for (int n = static_cast<int>(random() % 4); n > 0; --n)
        array.push_back(RandomValue(random, depth + 1));
      return array;
    }
  }
}

TEST(JsonWriter, WritesEveryValueAndLayoutAsTheTreePrintsIt) {
  // The seed is fixed, so a failure comes back at the same document when the test is run again.
  std::mt19937 random(34);
  for (int n = 0; n < 3000; ++n) {
    Json document = Json::object();
    for (int k = static_cast<int>(random() % 6); k > 0; --k)
      document[RandomText(random) + std::to_string(k)] = RandomValue(random, 0);
    ASSERT_EQ(Written(document, random), document.dump(2)) << document.dump();
  }
  // Scalars and empty containers on their own, and a value that is not finite.
  for (const Json& value : {Json(), Json(true), Json(-0.0), Json(std::nan("")), Json::object(),
                            Json::array(), Json("\x01\b\t\n\f\r\x1f"), Json(Json::array({{}}))})
    EXPECT_EQ(Written(value, random), value.dump(2)) << value.dump();
}

TEST(JsonWriter, WritesProgramTextAndSinglesAsTheTreesValuesOfThem) {
  std::mt19937 random(437);
  auto written = [](auto&& write) {
    JsonWriter writer;
    write(writer);
    return writer.Take();
  };
  for (int n = 0; n < 2000; ++n) {
    // Every byte of the character set alone, then random texts with blanks at either end.
    std::string text(1, static_cast<char>(n));
    if (n >= 256) {
      text = std::string(random() % 3, ' ');
      for (int k = static_cast<int>(random() % 12); k > 0; --k) text += static_cast<char>(random());
      text += std::string(random() % 3, ' ');
    }
    ASSERT_EQ(written([&](JsonWriter& w) { w.ProgramText(text); }), JsonText(text).dump()) << n;
  }
  for (int n = 0; n < 100000; ++n) {
    // Bit patterns are taken as they come, so infinities and NaN, one pattern in 256, are compared
    // as well.
    const float value = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
    ASSERT_EQ(written([&](JsonWriter& w) { w.Number(value); }), JsonNumber(value).dump()) << value;
  }
}

TEST(ChartDocument, IsTheTreesDocumentForRandomChartsAndChoices) {
  const auto& houses = HouseSystemNames();
  const auto& ayanamsas = AyanamsaNames();
  // The fourth name holds bytes above 127 in the program's own character set; they are not valid
  // UTF-8 and must be converted by both routes alike.
  static const char* const kNames[] = {"JOHN", "O'NEIL \"JR\"", "A\\B", "\x82\x8e\xe1", ""};
  std::mt19937 random(1962);
  auto pick = [&random](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  for (int n = 0; n < 400; ++n) {
    testing::TypedBirth typed;
    // Days stop at 28, so that the drawn day exists in any month.
    typed.date = std::to_string(pick(1, 12)) + "." + std::to_string(pick(1, 28)) + "." +
                 std::to_string(pick(1700, 2100));
    // Minutes are the two decimals: 3 + 30 / 100 is the typed 3.30, half past three.
    typed.time = static_cast<float>(pick(1, 12)) + static_cast<float>(pick(0, 59)) / 100;
    typed.ampm = pick(0, 1) == 0 ? "AM" : "PM";
    typed.zone = static_cast<float>(pick(-12, 12)) + static_cast<float>(pick(0, 59)) / 100;
    typed.longitude = static_cast<float>(pick(-179, 179)) + static_cast<float>(pick(0, 59)) / 100;
    typed.latitude = static_cast<float>(pick(-89, 89)) + static_cast<float>(pick(0, 59)) / 100;
    ChartData chart;
    testing::StoreTypedBirth(typed, chart.birth);
    chart.birth.FirstName = kNames[pick(0, 4)];
    chart.birth.LastName = kNames[pick(0, 4)];
    shell::Settings settings;
    settings.params[2] = pick(0, 3) == 0 ? 2 : 0;  // now and then sidereal
    settings.params[3] = pick(0, 30);
    settings.params[5] = pick(0, 1111);  // the ascendant, midheaven, nodes and fortune switches
    shell::DeriveSettings(settings);
    ChartChoices choices;
    if (pick(0, 1) == 0)
      choices.houses =
          houses[static_cast<std::size_t>(pick(0, static_cast<int>(houses.size()) - 1))].second;
    choices.polarFallback = pick(0, 1) == 0;
    if (pick(0, 3) == 0)
      choices.ayanamsa =
          ayanamsas[static_cast<std::size_t>(pick(0, static_cast<int>(ayanamsas.size()) - 1))]
              .second;
    // The count comes out of DeriveSettings and goes into the chart before ComputeChart runs.
    chart.PointCount = settings.pointCountDefault;
    // A chart that cannot be calculated is skipped, so fewer than 400 may be compared; an
    // exception of another type still fails the test.
    try {
      ComputeChart(chart, settings, choices);
    } catch (const Failure&) {
      continue;  // beyond the calculation's range (Placidus or Koch near a pole)
    }
    // The report functions are not given the choices, so the names that follow from them must be
    // in the settings before the reports are made.
    settings.houseSystemName = ChosenHouseSystemName(chart, settings, choices);
    if (choices.ayanamsa) settings.zodiacName = "SIDEREAL";
    // The table is compared too, the one report whose entry has no JSON function of its own.
    for (const std::string& report : ChartReportNames())
      ASSERT_EQ(ChartReportDocument(report, chart, settings),
                JsonDocument(ChartReportJson(report, chart, settings)))
          << typed.date << " " << report;
  }
}

}  // namespace
}  // namespace celestra::chart
