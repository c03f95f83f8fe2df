#pragma once
// Start-up and the main menu loop.
#include <array>
#include <functional>

#include "shell/console.hpp"
#include "shell/custom_parameters.hpp"
#include "shell/failure_handler.hpp"

namespace celestra::shell {

// Program-wide state of the shell, shared with the menu items.
struct Program {
  explicit Program(platform::Pc& pc) : console(pc), handler(console) {}
  Console console;
  FailureHandler handler;
  Settings settings;
  int FromSavedChartFlag = 0;
  // Menu items 1-8; item 9 ends the program. An empty item returns at once.
  std::array<std::function<void()>, 9> items;
};

// Reads CUSTOM.ZOD from the working directory (a missing file leaves every parameter 0) and
// derives the settings and colours.
void LoadCustomParameters(Program& program);
// The settings of a batch command: from `customArgument` (the file's own form) when one is
// given, else from CUSTOM.ZOD in the working directory (all parameters 0 when it is missing).
// Throws platform::UnusableInput when the file cannot be used.
Settings BatchSettings(const std::string* customArgument);
// The CUSTOM SET-UP screen.
void CustomSetupScreen(Program& program);
// Sets MonochromeFlag when the display shows no colours.
void DetectDisplay(Program& program);
// Scatters the stars of the main menu's backdrop over the graphics page.
void StarfieldIntro(Program& program);
// Draws the menu text (without clearing).
void DrawMainMenu(Console& console);
// The menu number of a "CHOICE" answer: its leading number, rounded down.
int MenuChoiceFromAnswer(const std::string& answer);

// Thrown where a menu item ends the program (as EXIT does): all files are closed, the screen
// stays as it is.
struct EndProgram {};

// Start-up and the main loop; returns when the user chooses EXIT or an item ends the program.
void RunProgram(Program& program);

}  // namespace celestra::shell
