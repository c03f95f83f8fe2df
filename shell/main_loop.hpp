#pragma once
// Start-up and the main menu loop.
#include <functional>
#include <vector>

#include "shell/console.hpp"
#include "shell/custom_parameters.hpp"
#include "shell/failure_handler.hpp"

namespace celestra::shell {

// One entry of the main menu: the number typed at CHOICE (1-8; 9 is EXIT), its title as the menu
// shows it, and what it does (an empty action returns at once).
struct MenuItem {
  int key;
  const char* title;
  std::function<void()> action;
};
// The number of EXIT, which ends the program.
inline constexpr int kExitKey = 9;

// Program-wide state of the shell, shared with the menu items.
struct Program {
  explicit Program(platform::Pc& pc) : console(pc), handler(console) {}
  Console console;
  FailureHandler handler;
  Settings settings;
  int FromSavedChartFlag = 0;
  // The main menu's entries, set by the layer that wires the subsystems in; EXIT is the shell's.
  std::vector<MenuItem> menu;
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
// Draws the menu text (without clearing): the entries 1-5 down the left column, 6 to EXIT down
// the right.
void DrawMainMenu(Console& console, const std::vector<MenuItem>& menu);
// The menu number of a "CHOICE" answer: its leading number, rounded down.
int MenuChoiceFromAnswer(const std::string& answer);

// Thrown where a menu item ends the program (as EXIT does): all files are closed, the screen
// stays as it is.
struct EndProgram {};

// Start-up and the main loop; returns when the user chooses EXIT or an item ends the program.
void RunProgram(Program& program);

}  // namespace celestra::shell
