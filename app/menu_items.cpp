#include "app/menu_items.hpp"

namespace celestra::app {

void RegisterMenuItems(AppState& state) {
  shell::Program& program = state.program;
  program.items[4] = [&program] { shell::CustomSetupScreen(program); };
}

}  // namespace celestra::app
