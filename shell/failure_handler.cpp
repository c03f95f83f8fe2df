/*
 * Sorts a failure into a numbered case by error code, step and program flags, shows the message
 * for it and returns where the program goes on. Handle finds the case first, holds the printer
 * dialogue itself and leaves the other cases to ReportFromCase. HandleOrAbandon reduces the
 * outcome to two: a normal return means retry, and anything else is thrown as BackToMainMenu. The
 * flags are shared with the calling code, which has to set them before the step that may fail.
 * CalculationFailureMessage stands apart and only builds text, without touching the console.
 */
#include "shell/failure_handler.hpp"

#include "platform/files.hpp"
#include "shell/format.hpp"
#include "shell/steps.hpp"

namespace celestra::shell {
namespace {
// Device timeout (a printer command that did not finish), device fault, out of paper.
bool IsPrinterError(int code) {
  return code == 24 || code == 25 || code == 27;
}

// Only at these steps can the printer dialogue end in a retry; at other steps Handle goes on to a
// later case.
bool IsRetryStep(int step) {
  return step == steps::kTableOutputOpen || step == steps::kMidpointListOutput ||
         step == steps::kBirthDataPrint || step == steps::kTransitsPrint ||
         step == steps::kTableOutputTitle;
}

// Gives a sign position and a trailing blank, so 53 becomes " 53 ". The float form shows at most
// seven significant digits.
std::string SignedNumber(int value) {
  return PlainNumber(static_cast<float>(value));
}
}  // namespace

// The conditions overlap, so the lowest matching number wins. Code 70 at kSaveOpen gives case 12
// and not 18, and a missing file inside the atlas gives case 8 before the later tests for code 53
// are reached.
int MatchFailureCase(int code, int step, const FailureFlags& flags, int firstCase) {
  struct Rule {
    int number;
    bool (*matches)(int code, int step, const FailureFlags& flags);
  };
  // The entries must stay in ascending order, since the search returns the first match and not the
  // smallest number.
  static const Rule kRules[] = {
      {1,
       [](int c, int s, const FailureFlags&) {
         return IsPrinterError(c) &&
                (s == steps::kAspectListingStart || s == steps::kComparisonStart);
       }},
      {2, [](int c, int, const FailureFlags&) { return IsPrinterError(c); }},
      {3, [](int c, int, const FailureFlags&) { return c == 5; }},
      {4, [](int c, int, const FailureFlags&) { return c == 7; }},
      {5, [](int c, int, const FailureFlags&) { return c == 14; }},
      {6,
       [](int c, int s, const FailureFlags& f) {
         return c == 53 && s == steps::kChartFileOpen && f.birthDataPrintoutRunning;
       }},
      {7, [](int c, int s, const FailureFlags&) { return c == 53 && s == steps::kNamesIndexOpen; }},
      {8, [](int c, int, const FailureFlags& f) { return c == 53 && f.inAtlas; }},
      {9, [](int c, int s, const FailureFlags&) { return c == 53 && s == steps::kHelpFileOpen; }},
      {10, [](int c, int, const FailureFlags&) { return c == 61; }},
      {11, [](int c, int, const FailureFlags&) { return c == 63; }},
      {12, [](int c, int, const FailureFlags&) { return c == 70; }},
      {13, [](int c, int, const FailureFlags&) { return c == 71; }},
      {14, [](int c, int, const FailureFlags&) { return c == 72; }},
      {15, [](int c, int s, const FailureFlags&) { return c == 53 && s == steps::kSaveOpen; }},
      {16,
       [](int c, int s, const FailureFlags&) { return c == 53 && s == steps::kCustomFileOpen; }},
      {17, [](int, int, const FailureFlags&) { return false; }},
      {18, [](int, int s, const FailureFlags&) { return s == steps::kSaveOpen; }},
  };
  for (const Rule& rule : kRules)
    if (rule.number >= firstCase && rule.matches(code, step, flags)) return rule.number;
  // Case 19 takes whatever no rule matched, and ReportFromCase shows it as a bare error number and
  // step.
  return 19;
}

// RunRetrying depends on this: a normal return makes it run the step again, so every outcome but
// retry has to leave by the exception.
void FailureHandler::HandleOrAbandon(const Failure& failure) {
  if (Handle(failure) != Resume::kRetry) throw BackToMainMenu{};
}

Resume FailureHandler::Handle(const Failure& failure) {
  int number = MatchFailureCase(failure.code, failure.step, flags_);
  // At the start of the two listings a printer failure gets a short message and no dialogue or
  // retry.
  if (number == 1) {
    console_.screen().Clear();
    console_.Print("Printer error...");
    return Resume::kMainMenu;
  }
  if (number != 2) return ReportFromCase(failure, number);

  console_.screen().Clear();
  console_.PrintLine("Printer device not available.");
  console_.NewLine();
  console_.NewLine();
  std::string on = console_.PromptLine("Was printer turned on (Y/N) ");
  // PromptLine keeps the case of the answer, so both letters are tested. Any other answer, an
  // empty one included, counts as no and leads to the request to put the printer on-line.
  if (on == "Y" || on == "y") {
    PrinterDialogueTail(failure);
    // With the printer already on, there is advice but no retry; the error number is shown and the
    // menu item ends.
    return ReportFromCase(failure, 19);
  }
  console_.NewLine();
  console_.Print("Put printer on-line and we will try again.  ");
  console_.PrintLine(std::string(kPressAnyKey) + "...");
  console_.WaitKey();
  if (IsRetryStep(failure.step)) return Resume::kRetry;
  // The search starts at 3 so that the printer rules cannot match again. No rule from 3 on names a
  // printer code, so the result is 18 at kSaveOpen and 19 elsewhere.
  return ReportFromCase(failure, MatchFailureCase(failure.code, failure.step, flags_, 3));
}

void FailureHandler::PrinterDialogueTail(const Failure&) {
  console_.NewLine();
  std::string serial =
      console_.PromptLine("Is your printer a serial printer instead of a parallel printer (Y/N) ");
  console_.NewLine();
  if (serial == "Y" || serial == "y") {
    console_.PrintLine("Output is being directed to LPT1:.  You need to redirect this to the");
    console_.PrintLine("serial port to which your printer is connected.  Use the external command");
    console_.PrintLine("file MODE.COM.  At the DOS prompt, enter MODE LPT1:=COM1: (or COM2:, as");
    console_.PrintLine(
        "appropriate).  If you get tired of entering this statement, add it to your");
    console_.PrintLine("AUTOEXEC.BAT file.");
  } else {
    console_.PrintLine(
        "A parallel printer connected to LPT1: should print.  Check your connections.");
  }
}

// Expects a case number already chosen by MatchFailureCase and does not test the failure again.
// Each case both reports and cleans up before it returns.
Resume FailureHandler::ReportFromCase(const Failure& failure, int number) {
  auto& files = console_.pc().files();
  auto emptyLineAnd = [&](const char* text) {
    console_.NewLine();
    console_.PrintLine(text);
  };
  switch (number) {
    case 3:
      console_.NewLine();
      console_.PrintLine("ERROR - TYPICALLY CAUSED BY ENTERING A LATITUDE GREATER THAN 66 DEGREES");
      console_.Print("ERL=" + SignedNumber(failure.step));
      return Resume::kMainMenu;
    case 4:
      emptyLineAnd("ERROR - OUT OF MEMORY");
      return Resume::kMainMenu;
    case 5:
      emptyLineAnd("ERROR - OUT OF STRING SPACE MEMORY");
      return Resume::kMainMenu;
    case 6:
      console_.PrintLine("Error.  CHART.ZOD file not present.");
      return Resume::kPrintoutClosing;
    case 7:
      console_.PrintLine("Error.  POINTER.ZOD file not present.");
      return Resume::kPrintoutClosing;
    case 8:
      // All files are closed before the atlas is entered again, so that it does not start with
      // files left open by the failed attempt.
      files.CloseAll();
      console_.screen().Clear();
      console_.PrintLine("Cannot find map or city file");
      console_.PrintLine("(USMAP.ZOD,WORLDMAP.ZOD)");
      console_.PrintLine("(USCIT.ZOD,WORLDCIT.ZOD)");
      console_.PrintLine("README.DOC file describes how to install CELESTRA.");
      console_.WaitKey();
      return Resume::kAtlasAgain;
    case 9:
      // The name comes from the flags, so it must be stored there before the file is opened, as
      // ShowHelpFile does.
      console_.PrintLine(" " + flags_.helpFileName + " file not found.");
      console_.PrintLine(" README.DOC file describes how to install CELESTRA.");
      return Resume::kMainMenu;
    case 10:
      emptyLineAnd("ERROR - DISK FULL");
      return Resume::kMainMenu;
    case 11:
      emptyLineAnd(
          "BAD RECORD NUMBER - SELECT ONLY EXISTING RECORDS WITH NO EXTRANEOUS CHARACTERS");
      return Resume::kMainMenu;
    case 12:
      emptyLineAnd("ERROR - WRITE-PROTECT LABEL OR DISK FULL - COPY TO WORKING DISKETTE");
      return Resume::kMainMenu;
    case 13:
      emptyLineAnd("DISK IS NOT READY");
      return Resume::kMainMenu;
    case 14:
      emptyLineAnd("DISK MEDIA ERROR");
      return Resume::kMainMenu;
    case 15:
      // The names index does not exist yet: the save goes on with a new one.
      return Resume::kSaveAfterIndexCopy;
    case 16:
      // A missing parameter file is not shown as an error; start-up goes on with every parameter
      // 0.
      return Resume::kCustomDefaults;
    case 18:
      // During a save, TEMP1.ZOD is given the name POINTER.ZOD again. The files are closed first
      // because a file still open may refuse renaming, and the flag is cleared so that a later
      // failure does not repeat the step.
      if (flags_.saveInProgress) {
        files.CloseAll();
        flags_.saveInProgress = false;
        try {
          files.Rename("TEMP1.ZOD", "POINTER.ZOD", steps::kSaveOpen);
        } catch (const Failure&) {
          // Nothing more can be done here; the next save finds TEMP1.ZOD and repairs it.
        }
      }
      return Resume::kOptionsMenu;
    default:
      console_.NewLine();
      console_.Print("ERROR = " + SignedNumber(failure.code) +
                     "   Error line = " + SignedNumber(failure.step));
      return Resume::kMainMenu;
  }
}

}  // namespace celestra::shell

namespace celestra::shell {
// Codes 5 and 7 use the wording of cases 3 and 4 above, so a change to one text belongs in both.
// Every other code gives the number and step, even where the handler has a message of its own.
std::string CalculationFailureMessage(const Failure& failure) {
  auto number = [](int value) { return PlainNumber(static_cast<float>(value)); };
  switch (failure.code) {
    case 5:
      return "ERROR - TYPICALLY CAUSED BY ENTERING A LATITUDE GREATER THAN 66 DEGREES\nERL=" +
             number(failure.step);
    case 7:
      return "ERROR - OUT OF MEMORY";
    default:
      return "ERROR = " + number(failure.code) + "   Error line = " + number(failure.step);
  }
}
}  // namespace celestra::shell
