#pragma once
// What the chart menu items share: the shell, the one chart in memory, and the entries of the
// subsystems built on top of the chart (wheel, saving, comparison), which the application
// connects when it starts.
#include <functional>

#include "chart/chart_data.hpp"
#include "shell/main_loop.hpp"

namespace celestra::chart {

struct ChartSession {
  explicit ChartSession(shell::Program& p) : program(p) {}
  shell::Program& program;
  ChartData chart;

  std::function<void()> chartWheel;      // draws the chart wheel and waits for a key
  std::function<void()> saveChart;       // saves the chart in memory
  std::function<void()> compareToFirst;  // compares the chart with the first chart of the run

  shell::Console& console() { return program.console; }
  shell::Settings& settings() { return program.settings; }
};

}  // namespace celestra::chart
