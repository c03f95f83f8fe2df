// The browser edition: the interactive program on the page, in a worker. The page has mounted
// the browser's storage as the working directory and holds the tab's lock on it before main.
#include <emscripten/emscripten.h>
#include <emscripten/threading.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/exit_status.hpp"
#include "app/menu_items.hpp"
#include "database/database_files.hpp"
#include "platform/cp437.hpp"
#include "platform/pc.hpp"
#include "platform/printer.hpp"
#include "shell/main_loop.hpp"
#include "web/browser_frontend.hpp"

namespace {

using namespace celestra;

// The printout is offered to the user as a text file; the page says when it could not.
bool DownloadPrintout(const std::string& printerText) {
  const std::string text = platform::Cp437ToUtf8(printerText);
  return MAIN_THREAD_EM_ASM_INT(
             { return Module.celestraPrint ? Module.celestraPrint(UTF8ToString($0)) : 0; },
             text.c_str()) != 0;
}

}  // namespace

int main() {
  const char* mono = std::getenv("CELESTRA_MONO");
  web::BrowserFrontend frontend(mono != nullptr && std::string(mono) == "1");
  web::SetActiveFrontend(&frontend);
  int status = 0;
  {
    platform::Pc pc(frontend, std::make_unique<web::BrowserClock>(frontend), 1);
    pc.printer().SetDelivery(DownloadPrintout);
    pc.files().SetDataDirectories({"/data"});
    pc.files().SetProtectedNames(database::DatabaseFileNames());
    shell::Program program(pc);
    app::AppState state(program);
    app::RegisterMenuItems(state);
    try {
      shell::RunProgram(program);
    } catch (const platform::InputClosed& closed) {
      pc.files().CloseAll();
      status = app::ExitStatusForSignal(closed.signal);
    }
  }
  web::SetActiveFrontend(nullptr);
  MAIN_THREAD_EM_ASM({
    if (Module.celestraEnded) Module.celestraEnded();
  });
  return status;
}
