#pragma once
// The chart wheel: the chart in memory drawn on the 640x200 page as a ring of twelve house
// sectors with the cusp positions, the points as glyphs with their degrees, signs, minutes and
// retrograde marks, and the birth data in the centre.
#include <string>

#include "chart/chart_data.hpp"
#include "chart/chart_session.hpp"
#include "platform/canvas.hpp"
#include "platform/screen.hpp"
#include "shell/custom_parameters.hpp"

namespace celestra::graphics {

// Which optional points the wheel plots besides the ten planets.
struct WheelOptions {
  bool showNodes = false;    // MNN and MSN
  bool showFortune = false;  // PF
};
// The nodes and the Part of Fortune are plotted when the custom set-up asks for them and the
// chart has them.
WheelOptions WheelOptionsFor(const chart::ChartData& chart, const shell::Settings& settings);

// Enters the 640x200 two-colour mode and draws the whole wheel. `screen` must be the screen
// whose text is drawn into `canvas`: the birth data in the centre are printed through it, so
// they also stay readable as text. The chart is only read.
void DrawChartWheel(platform::Screen& screen, platform::Canvas& canvas,
                    const chart::ChartData& chart, WheelOptions options);

// Draws the wheel of the chart in memory on the PC's page and waits for a key; the page stays
// until the next screen resets to text mode.
void ShowChartWheel(chart::ChartSession& session);

// Draws the wheel on a page of its own and writes it as a PNG picture; false when the file
// cannot be written.
bool WriteWheelPng(const chart::ChartData& chart, WheelOptions options, const std::string& path);

}  // namespace celestra::graphics
