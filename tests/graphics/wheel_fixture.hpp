#pragma once
// Charts for the wheel tests, built from longitudes alone so that the pictures do not move when
// the astronomy does.
#include <array>
#include <string>
#include <vector>

#include "chart/chart_data.hpp"
#include "chart/format_position.hpp"

namespace celestra::graphics::testing {

struct ChartSpec {
  // Longitudes of chart points 1..15 (index 0 unused).
  std::array<float, 16> position{};
  // Points 3..10 that move backwards.
  std::vector<int> retrograde;
  // House cusps 1..12 and the Ascendant.
  std::array<float, 13> cusp{};
  float ascendant = 0;
};

inline chart::ChartData MakeChart(const ChartSpec& spec) {
  chart::ChartData c;
  for (int i = 1; i <= 15; ++i) {
    c.Position[i] = spec.position[i];
    c.PositionText[i] = chart::FormatPosition(spec.position[i], i).full;
    if (i <= 10) {
      c.RetroMark[i] = "  ";
      for (int r : spec.retrograde)
        if (r == i) c.RetroMark[i] = " R";
      c.PositionText[i] += c.RetroMark[i];
    }
  }
  for (int k = 1; k <= 12; ++k) {
    c.Cusp[k] = spec.cusp[k];
    c.CuspText[k] = chart::FormatPosition(spec.cusp[k], k).brief;
  }
  c.AscText = chart::FormatPosition(spec.ascendant, 11).brief;
  c.NodesPresent = 1;
  c.FortunePresent = 1;
  c.birth.DateText = "12.10.1915";
  c.birth.AmPm = "AM";
  c.birth.TimeEntered = 10.3f;
  c.birth.LongitudeEntered = 0.07f;
  c.birth.LatitudeEntered = 51.3f;
  return c;
}

// Seven points in house 2, four in house 9 (which holds 0 Aries), retrograde marks, the nodes
// and the Part of Fortune.
inline chart::ChartData CrowdedChart() {
  ChartSpec spec;
  spec.position = {0, 105, 125, 127, 130, 133, 140, 141.5f, 145, 330, 1, 100, 2, 355, 175, 340};
  spec.retrograde = {4, 7, 10};
  spec.cusp = {0, 100, 122, 148, 182, 215, 248, 280, 302, 328, 2, 35, 68};
  spec.ascendant = 100;
  chart::ChartData c = MakeChart(spec);
  c.birth.FirstName = "ADA";
  c.birth.LastName = "LOVELACE";
  return c;
}

// Equal houses from 5 Cancer with the Ascendant elsewhere, Mars exactly on cusp 4, the Sun and
// the Moon on both sides of 0 Aries, the Part of Fortune alone in house 6.
inline chart::ChartData CuspOneDiffersChart() {
  ChartSpec spec;
  spec.position = {0, 2, 350, 20, 48, 185, 200, 230, 300, 290, 160, 103.5f, 5, 60, 240, 250};
  spec.retrograde = {8};
  for (int k = 1; k <= 12; ++k) {
    float v = 95.0f + 30.0f * static_cast<float>(k - 1);
    spec.cusp[static_cast<std::size_t>(k)] = v >= 360 ? v - 360 : v;
  }
  spec.ascendant = 103.5f;
  return MakeChart(spec);
}

}  // namespace celestra::graphics::testing
