/*
 * Turns a longitude into zodiac position texts, rounding to the minute before the sign is chosen
 * so that a carry can cross a sign boundary.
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
  // Minutes rounded to 60 carry into the degree: 359.995 gives d = 360 and so sign 13, the second
  // "Ari" in kSigns, which yields "00Ari00".
  if (m == 60) d = static_cast<float>(shell::RoundHalfEven(v));
  const int sign = static_cast<int>(std::floor(d / 30.0f)) + 1;
  const int degrees = static_cast<int>(d - 30.0f * std::floor(d / 30.0f));
  const int minutes = std::abs(shell::RoundHalfEven((v - d) * 60.0f));
  static const char kSigns[] = "AriTauGemCanLeoVirLibScoSagCapAquPisAri";
  const int s = sign >= 1 && sign <= 13 ? sign : 1;
  char brief[16];
  std::snprintf(brief, sizeof brief, "%02d%.3s%02d", degrees % 100, kSigns + 3 * s - 3,
                minutes % 100);
  const auto& names = shell::Tables().PointNames;
  std::string name = point >= 1 && point <= 27 ? names[static_cast<std::size_t>(point)] : "   ";
  name.resize(3, ' ');
  return {name + " " + brief, brief};
}

}  // namespace celestra::chart
