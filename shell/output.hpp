#pragma once
// Report output: every report is written to the screen first and then, on request, once more to
// the printer or to an ASCII file.
#include <string>
#include <string_view>

#include "shell/console.hpp"
#include "shell/custom_parameters.hpp"

namespace celestra::shell {

inline constexpr const char* kScreenTarget = "SCRN:";
inline constexpr const char* kPrinterTarget = "LPT1:";

struct ReportOutput {
  std::string OutputTarget = kScreenTarget;
  int hardcopyAnswer = 0;
  int hardcopyWanted = 0;
  int fileNumber = 0;

  bool ToScreen() const;
  bool ToPrinter() const;
  bool ToFile() const { return !ToScreen() && !ToPrinter(); }
  // Separator of the lines inside composed blocks: CR, with LF after it for an ASCII file.
  std::string Separator() const { return ToFile() ? "\r\n" : "\r"; }
  // Starts a report cycle: screen pass first.
  void Reset() {
    OutputTarget = kScreenTarget;
    hardcopyAnswer = 0;
    hardcopyWanted = 0;
    fileNumber = 0;
  }
};

// A report's text as a batch command prints it on standard output: CR LF (and a lone CR)
// become LF, and the CP437 text becomes UTF-8.
std::string ReportTextForStdout(std::string_view cp437);

// Standard output could not be written: a batch command or a headless run ends with status 4.
struct StandardOutputFailed {
  int err = 0;  // the errno value
};
// Writes to standard output; throws StandardOutputFailed when the text cannot be written.
void WriteStandardOutput(std::string_view text);
// Flushes standard output at the end of a run; throws StandardOutputFailed when that fails.
void FinishStandardOutput();

// Opens the report's target for writing as a new file under a fresh file number.
void OpenReportOutput(Console& console, ReportOutput& out, int step);
// Writes text to the open report output.
void WriteReport(Console& console, const ReportOutput& out, std::string_view text, int step);
// Writes text and ends the line (CR LF in a file or on the printer, a new line on the screen).
void WriteReportLine(Console& console, const ReportOutput& out, std::string_view text, int step);

// The screen row of the hardcopy question.
inline constexpr int kHardcopyPromptRow = 24;

// Asks with `prompt` at `row` for the name of a report file until the name is not that of one
// of the program's own data files; a refused name is answered on the row below and asked again.
std::string AskReportFileName(Console& console, int row, const char* prompt);

// Closes the report output and, after the screen pass, asks once whether a hardcopy is wanted.
// `printerStep` is the step a printer that is off is reported at.
void HardcopyPrompt(Console& console, const Settings& settings, ReportOutput& out, int printerStep);
// Waits for the space bar, then sets the printer's line width; a printer that cannot be reached
// fails here with error 25 at `step`.
void PrinterReadyWait(Console& console, int step);
// Between 50-line printer batches: a chance to change paper, unless the setting is 1.
void PaperChangePause(Console& console, const Settings& settings, int step);

}  // namespace celestra::shell
