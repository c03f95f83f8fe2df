#pragma once
// The one place where failures are reported: from the error number, the failing step and a few
// program flags it decides the message and where the program goes on.
#include <string>

#include "base/failure.hpp"
#include "shell/console.hpp"

namespace celestra::shell {

// Where the program goes on after a failure has been reported.
enum class Resume {
  kRetry,               // run the failing step again
  kPrintoutClosing,     // the closing step of the birth-data printout
  kAtlasAgain,          // enter the atlas again
  kMainMenu,            // abandon the menu item
  kSaveAfterIndexCopy,  // the names index did not exist: go on with a new one
  kCustomDefaults,      // CUSTOM.ZOD missing: all parameters 0, start-up goes on
  kOptionsMenu,         // the save was abandoned: back to the calculation options menu
};

// Program flags the handler reads.
struct FailureFlags {
  bool birthDataPrintoutRunning = false;
  bool inAtlas = false;
  std::string helpFileName;
  bool saveInProgress = false;
};

// The first case (1 to 19) that matches, testing from `firstCase` on.
int MatchFailureCase(int code, int step, const FailureFlags& flags, int firstCase = 1);

// Thrown to abandon the running menu item; the main loop closes all files, waits for a key and
// starts again at the display detection.
struct BackToMainMenu {};

class FailureHandler {
 public:
  explicit FailureHandler(Console& console) : console_(console) {}
  FailureFlags& flags() { return flags_; }

  // Reports a failure and says where to go on. Side effects of a case (closing files, renaming
  // TEMP1.ZOD back, creating the new names index) are done here.
  Resume Handle(const Failure& failure);
  // Handles a failure where only retry or the main menu can follow: returns on retry, throws
  // BackToMainMenu otherwise.
  void HandleOrAbandon(const Failure& failure);

 private:
  Resume ReportFromCase(const Failure& failure, int firstCase);
  void PrinterDialogueTail(const Failure& failure);
  Console& console_;
  FailureFlags flags_;
};

// Runs a step, and on a failure asks the handler; the step runs again while the handler says
// retry. Any other outcome leaves through BackToMainMenu.
template <typename Fn>
void RunRetrying(FailureHandler& handler, Fn&& step) {
  for (;;) {
    try {
      step();
      return;
    } catch (const Failure& failure) {
      handler.HandleOrAbandon(failure);
    }
  }
}

}  // namespace celestra::shell

namespace celestra::shell {
// The message the failure handler shows for a calculation failure, as one or two lines of text
// for the batch commands.
std::string CalculationFailureMessage(const Failure& failure);
}  // namespace celestra::shell
