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

// The seed every committed digest was made with.
inline constexpr std::uint64_t kDigestSeed = 0x43454c4553545241ULL;

}  // namespace celestra::tools
