/*
 * Draws repeatable birth data and settings from a seed, computes the charts and reduces the
 * results to one 64-bit digest or to readable lines. ChartDigest takes each case from
 * ChartSequence, has DumpChart turn it into bytes and folds those into a running hash. GoldenChart
 * writes the same values as text with their exact bits, so that a difference can be traced to a
 * field. Both record a Failure as a result instead of passing it on. UsePathOption selects the
 * engine path and must run before the charts it is meant to affect.
 */
#include "tools/chart_digest/chart_digest.hpp"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "base/failure.hpp"
#include "chart/chart_reports.hpp"
#include "chart/compute_chart.hpp"
#include "chart/engine_path_setting.hpp"
#include "chart/tabular_report.hpp"
#include "engine/angle_units.hpp"
#include "engine/kernels.hpp"
#include "shell/tables.hpp"

namespace celestra::tools {
namespace {

constexpr std::uint64_t kFnvOffset = 0xcbf29ce484222325ULL;
constexpr std::uint64_t kFnvPrime = 0x100000001b3ULL;

// FNV-1a, continued from h: hashing "ab" equals hashing "a" and then "b" from that result. The
// bytes are taken as unsigned, since a negative char would be sign-extended and disturb the upper
// bits of h.
std::uint64_t Fnv(std::uint64_t h, const std::string& bytes) {
  for (const unsigned char b : bytes) {
    h ^= b;
    h *= kFnvPrime;
  }
  return h;
}

template <typename T>
void Bytes(std::string& out, T value) {
  // Copies the value's memory as it is, so a difference in the last bit changes the digest. The
  // byte order is the machine's.
  char b[sizeof(T)];
  std::memcpy(b, &value, sizeof(T));
  out.append(b, sizeof(T));
}

// A text with its length in front, so that neighbouring texts cannot trade characters.
void Text(std::string& out, const std::string& s) {
  Bytes(out, static_cast<std::uint32_t>(s.size()));
  out += s;
}

int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month != 2) return kDays[month - 1];
  // Before 1583 every fourth year is a leap year. So February has 29 days in 1500 and 1600, but 28
  // in 1700.
  const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0 || year < 1583);
  return leap ? 29 : 28;
}

}  // namespace

ChartSequence::ChartSequence(std::uint64_t seed) : state_(seed) {}

// splitmix64: the same sequence on every platform and standard library.
double ChartSequence::Uniform() {
  // The state relies on unsigned addition wrapping at 64 bits.
  std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  z ^= z >> 31;
  // The top 53 bits fit a double exactly; scaled by 2 to the power -53 they give a value from 0 up
  // to but not including 1.
  return static_cast<double>(z >> 11) * 0x1.0p-53;
}

int ChartSequence::Below(int n) {
  // Truncation gives 0 to n - 1 for a positive n: with n 12, a draw of 0.99 makes 11.88 and so 11.
  return static_cast<int>(Uniform() * n);
}

DigestCase ChartSequence::Next() {
  DigestCase c;
  auto& b = c.chart.birth;
  // Years run from 1550 to 2150. The order of the draws is part of the sequence: moving one
  // changes the cases and with them the digest.
  const int year = 1550 + Below(601);
  const int month = 1 + Below(12);
  const int day = 1 + Below(DaysInMonth(year, month));
  b.Year = static_cast<float>(year);
  b.Month = static_cast<float>(month);
  b.Day = static_cast<float>(day);
  b.YearInt = static_cast<std::int16_t>(year);
  b.MonthInt = static_cast<std::int16_t>(month);
  b.DayInt = static_cast<std::int16_t>(day);
  b.UniversalHours = static_cast<float>(24.0 * Uniform());
  b.Longitude = static_cast<float>(360.0 * Uniform() - 180.0);
  // Latitude is stored in radians, from a range of 65 degrees either side of 0, while longitude
  // stays in degrees.
  b.Latitude = static_cast<float>(engine::Radians(130.0 * Uniform() - 65.0));

  auto& p = c.settings.params;
  p[1] = 1 + Below(5);
  p[2] = 1 + Below(2);
  // Only some of the cases with p[2] at 2 draw an adjustment, of -5 to 5 and 0 to 59, so cases use
  // up different numbers of draws.
  if (p[2] == 2 && Below(2) == 1) {
    p[3] = Below(11) - 5;
    p[4] = Below(60);
  }
  p[5] = 11100 + 10 * Below(2) + Below(2);
  // Must follow the last change to params, from which the derived settings are made.
  shell::DeriveSettings(c.settings);
  return c;
}

void DumpChart(const DigestCase& input, std::string& out) {
  // ComputeChart writes into the chart it is given, so it gets a copy and the caller's case stays
  // as drawn.
  DigestCase c = input;
  auto& chart = c.chart;
  try {
    chart::ComputeChart(chart, c.settings);
  } catch (const Failure& failure) {
    // A failed chart adds only this mark, the code and the step. Its half-computed fields stay
    // out, but a change in how it fails still changes the digest.
    out += 'F';
    Bytes(out, failure.code);
    Bytes(out, failure.step);
    return;
  }
  Bytes(out, chart.JulianDay);
  Bytes(out, chart.Centuries);
  Bytes(out, chart.Obliquity);
  Bytes(out, chart.Ramc);
  Bytes(out, chart.SiderealOffset);
  Bytes(out, chart.DeltaDegMin);
  for (int i = 1; i <= chart::kPointCount; ++i) {
    Bytes(out, chart.EngineLongitude[i]);
    Bytes(out, chart.Position[i]);
    Bytes(out, chart.MotionIndicator[i]);
    Bytes(out, chart.FirstChartPosition[i]);
    Text(out, chart.PositionText[i]);
    Text(out, chart.RetroMark[i]);
  }
  for (int k = 1; k <= 12; ++k) {
    Bytes(out, chart.Cusp[k]);
    Text(out, chart.CuspText[k]);
  }
  Text(out, chart.AscText);
  Bytes(out, chart.keptPlanets.radiusVector);
  // With the printed table included, a change in layout alone also changes the digest.
  Text(out, chart::TableBody(chart, c.settings, chart::CuspsTitle(chart, c.settings), "\r\n"));
}

namespace {

// "name 123.456789 (42f6e9fc)": a single's decimal form and its bits.
std::string Single(float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  char text[48];
  // Nine significant digits are enough to read a single back exactly; a double needs the 17 used
  // below.
  std::snprintf(text, sizeof text, "%.9g (%08" PRIx32 ")", static_cast<double>(value), bits);
  return text;
}

std::string Double(double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  char text[64];
  std::snprintf(text, sizeof text, "%.17g (%016" PRIx64 ")", value, bits);
  return text;
}

// A report's lines, each behind the chart's and the report's name and between bars (so that the
// blanks at its end show), without the CR.
void ReportLines(const std::string& prefix, const std::string& text, std::string& out) {
  std::size_t start = 0;
  // A final newline adds no empty line: "A\nB\n" gives two lines, while an empty line in the
  // middle shows as two bars.
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out += prefix + "|" + line + "|\n";
    start = end + 1;
  }
}

}  // namespace

void GoldenChart(const DigestCase& input, std::uint64_t index, bool reports, std::string& out) {
  DigestCase c = input;
  auto& chart = c.chart;
  const auto& b = chart.birth;
  const auto& p = c.settings.params;
  const std::string id = "#" + std::to_string(index);
  char line[256];
  // Written before the calculation, so that a chart that fails still shows its input.
  std::snprintf(line, sizeof line,
                "%s birth %d-%02d-%02d UT %s long %s lat %s houses %d zodiac %d adjust %d %d "
                "columns %d\n",
                id.c_str(), b.YearInt, b.MonthInt, b.DayInt, Single(b.UniversalHours).c_str(),
                Single(b.Longitude).c_str(), Single(b.Latitude).c_str(), p[1], p[2], p[3], p[4],
                p[5]);
  out += line;
  try {
    chart::ComputeChart(chart, c.settings);
  } catch (const Failure& failure) {
    out += id + " failure " + std::to_string(failure.code) + " step " +
           std::to_string(failure.step) + "\n";
    return;
  }
  out += id + " julian day " + Double(chart.JulianDay) + "\n";
  out += id + " centuries " + Double(chart.Centuries) + "\n";
  out += id + " obliquity " + Single(chart.Obliquity) + "\n";
  out += id + " ramc " + Single(chart.Ramc) + "\n";
  out += id + " sidereal offset " + Double(chart.SiderealOffset) + "\n";
  out += id + " delta " + Single(chart.DeltaDegMin) + "\n";
  const auto& names = shell::Tables().PointNames;
  for (int i = 1; i <= chart::kPointCount; ++i) {
    const std::string point = id + " " + names[static_cast<std::size_t>(i)];
    out += point + " engine " + Single(chart.EngineLongitude[i]) + " position " +
           Single(chart.Position[i]) + " motion " + Single(chart.MotionIndicator[i]) + " first " +
           Single(chart.FirstChartPosition[i]) + " text \"" + chart.PositionText[i] + "\" mark \"" +
           chart.RetroMark[i] + "\"\n";
  }
  for (int k = 1; k <= 12; ++k) {
    out += id + " cusp " + std::to_string(k) + " " + Single(chart.Cusp[k]) + " text \"" +
           chart.CuspText[k] + "\"\n";
  }
  out += id + " asc text \"" + chart.AscText + "\" radius vector " +
         Single(chart.keptPlanets.radiusVector) + "\n";
  ReportLines(id + " table",
              chart::TableBody(chart, c.settings, chart::CuspsTitle(chart, c.settings), "\n"), out);
  // The table is written in either case; only the three reports below depend on the flag.
  if (!reports) return;
  for (const char* name : {"aspects", "midpoints", "supplemental"}) {
    const auto text = chart::ChartReportText(name, chart, c.settings);
    if (text) ReportLines(id + " " + name, *text, out);
  }
}

int UsePathOption(int& argc, char**& argv) {
  // The option counts only as the first argument. Without it the environment decides. A result of
  // 0 means go on; anything else is an exit status, with the message already printed.
  if (argc < 2 || std::strncmp(argv[1], "--path=", 7) != 0) {
    if (chart::UseEnginePathFromEnvironment()) return 0;
    std::fprintf(stderr, "%s: %s\n", argv[0], chart::kEnginePathMessage);
    return 2;
  }
  const char* name = argv[1] + 7;
  engine::VectorPath path = engine::VectorPath::kPortable;
  if (!engine::VectorPathNamed(name, path)) {
    std::fprintf(stderr, "%s: unknown path %s\n", argv[0], name);
    return 2;
  }
  // Checked before the path is selected; 77 tells a path this processor cannot run from the errors
  // that return 2.
  if (engine::KernelsFor(path) == nullptr) {
    std::printf("this processor cannot run the %s path\n", name);
    return 77;
  }
  engine::UseVectorPath(path);
  // Drops the option from the caller's arguments: "prog --path=x 5" becomes "prog 5", with argc
  // going from 3 to 2.
  argv[1] = argv[0];
  --argc;
  ++argv;
  return 0;
}

std::uint64_t ChartDigest(std::uint64_t count, std::uint64_t seed) {
  ChartSequence sequence(seed);
  std::uint64_t h = kFnvOffset;
  std::string dump;
  for (std::uint64_t i = 0; i < count; ++i) {
    dump.clear();
    DumpChart(sequence.Next(), dump);
    // The hash runs on from chart to chart, so their order matters. A count of 0 returns
    // kFnvOffset.
    h = Fnv(h, dump);
  }
  return h;
}

}  // namespace celestra::tools
