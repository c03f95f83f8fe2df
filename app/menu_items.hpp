#pragma once
// Wires the subsystems into the main menu.
#include "chart/chart_session.hpp"
#include "shell/main_loop.hpp"

namespace celestra::app {

// Everything the menu items share for the whole run.
struct AppState {
  explicit AppState(shell::Program& p) : program(p), charts(p) {}
  shell::Program& program;
  chart::ChartSession charts;
};

// Sets the main menu: each entry's number, title and screen.
void RegisterMenuItems(AppState& state);

}  // namespace celestra::app
