#pragma once
// A fingerprint of the chart calculation: many charts at random dates, places and times, in
// every house system and both zodiacs, each reduced to the bytes of the single-precision values
// the chart keeps and the texts it shows, and all of them folded into one 64-bit FNV-1a hash.
// Any change of the engine that alters one stored value or one printed character changes it.
#include <cstdint>
#include <string>

#include "chart/chart_data.hpp"
#include "shell/custom_parameters.hpp"

namespace celestra::tools {

// The random birth data and settings of chart number `index` of the sequence that starts from
// `seed`: a date from 1550 to 2150, a time of day, a longitude anywhere and a latitude up to 65
// degrees north or south, one of the five house systems, tropical or sidereal (sometimes with an
// adjustment), and the nodes and Part of Fortune columns switched on or off.
struct DigestCase {
  chart::ChartData chart;
  shell::Settings settings;
};

class ChartSequence {
 public:
  explicit ChartSequence(std::uint64_t seed);
  DigestCase Next();

 private:
  double Uniform();  // 0 <= x < 1
  int Below(int n);  // 0 <= k < n
  std::uint64_t state_;
};

// Appends to `out` everything the chart holds after the calculation: the time and frame values,
// the longitudes, positions and motion values, the cusps (as the bytes of their singles), the
// position, cusp and Ascendant texts and the tabular report's body. A calculation failure is
// recorded as its code and step instead.
void DumpChart(const DigestCase& c, std::string& out);

// FNV-1a over `count` charts of the sequence starting from `seed`.
std::uint64_t ChartDigest(std::uint64_t count, std::uint64_t seed);

// Appends to `out` the readable form of chart number `index` of a sequence: one line per value
// the chart keeps, each naming the chart and the point and giving the single's bits beside its
// decimal form, then the tabular report's body; with `reports`, the aspects, midpoints and
// supplemental reports after it. A calculation failure is one line naming its code and step.
void GoldenChart(const DigestCase& c, std::uint64_t index, bool reports, std::string& out);

// Reads a leading --path=portable|avx2|avx512 from the arguments (removing it) and puts that path
// in use. Returns 0 to go on, 77 when the processor cannot run the path (said on standard
// output), 2 for an unknown path (said on standard error).
int UsePathOption(int& argc, char**& argv);

// The seed every committed digest was made with.
inline constexpr std::uint64_t kDigestSeed = 0x43454c4553545241ULL;

}  // namespace celestra::tools
