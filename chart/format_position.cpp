/*
 * Splits a longitude into sign, degrees and whole minutes, and builds the brief text first because
 * the full one ends with it.
 */
#include "chart/format_position.hpp"

#include <cmath>
#include <cstdio>

#include "shell/format.hpp"
#include "shell/tables.hpp"

namespace celestra::chart {

PositionTexts FormatPosition(float x, int point) {
  const float v = std::fabs(x);
  float d = std::floor(v);
  int m = shell::RoundHalfEven((v - d) * 60.0f);
  // Minutes that round up to 60 carry into the degree before the sign is taken: 29.995 becomes 30,
  // giving 00Tau00 and not 29Ari60.
  if (m == 60) d = static_cast<float>(shell::RoundHalfEven(v));
  const int sign = static_cast<int>(std::floor(d / 30.0f)) + 1;
  const int degrees = static_cast<int>(d - 30.0f * std::floor(d / 30.0f));
  const int minutes = std::abs(shell::RoundHalfEven((v - d) * 60.0f));
  // Aries stands again as a 13th sign for longitudes that round up to 360: 359.995 gives 00Ari00.
  static const char kSigns[] = "AriTauGemCanLeoVirLibScoSagCapAquPisAri";
  const int s = sign >= 1 && sign <= 13 ? sign : 1;
  // Written by hand rather than by snprintf: a chart formats every point and cusp, and the
  // import and the batch commands make charts by the hundred thousand.
  std::string brief;
  if (degrees >= 0 && minutes >= 0) {
    const int dd = degrees % 100, mm = minutes % 100;
    const char* signName = kSigns + 3 * s - 3;
    brief = {static_cast<char>('0' + dd / 10),
             static_cast<char>('0' + dd % 10),
             signName[0],
             signName[1],
             signName[2],
             static_cast<char>('0' + mm / 10),
             static_cast<char>('0' + mm % 10)};
  } else {
    char text[16];
    std::snprintf(text, sizeof text, "%02d%.3s%02d", degrees % 100, kSigns + 3 * s - 3,
                  minutes % 100);
    brief = text;
  }
  const auto& names = shell::Tables().PointNames;
  std::string full;
  full.reserve(11);
  if (point >= 1 && point <= 27) {
    const std::string& name = names[static_cast<std::size_t>(point)];
    full.append(name, 0, 3);
  }
  // Pads a short name, or the missing name of a point outside 1 to 27, so the position starts at
  // the fifth character.
  full.resize(3, ' ');
  full += ' ';
  full += brief;
  return {std::move(full), std::move(brief)};
}

}  // namespace celestra::chart
