/*
 * Carries report text to the target named in a ReportOutput and runs the questions asked between
 * its screen pass and its second pass. OpenReportOutput stores a file number there, and the write
 * functions and HardcopyPrompt work through that number, so opening comes first. HardcopyPrompt
 * closes the output and, on a yes, changes OutputTarget so that the next opening goes to the
 * printer or the named file. The standard output functions stand apart from this cycle and report
 * failure by throwing.
 */
#include "shell/output.hpp"

#include <cerrno>
#include <cstdio>

#include "base/failure.hpp"
#include "platform/cp437.hpp"

namespace celestra::shell {
namespace {
bool SameDevice(const std::string& target, const char* device) {
  return UpperCase(target) == device;
}
}  // namespace

std::string ReportTextForStdout(std::string_view cp437) {
  std::string out;
  for (std::size_t i = 0; i < cp437.size(); ++i) {
    if (cp437[i] == '\r') {
      out += '\n';
      // The CR has already given the line end, so "A\r\nB" and "A\rB" both become "A\nB"; an LF
      // without a CR before it is copied as it is.
      if (i + 1 < cp437.size() && cp437[i + 1] == '\n') ++i;
    } else {
      out += cp437[i];
    }
  }
  return platform::Cp437ToUtf8(out);
}

void WriteStandardOutput(std::string_view text) {
  // The stream keeps its error flag, so an earlier failure makes this throw even when the present
  // write is complete.
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::ferror(stdout))
    throw StandardOutputFailed{errno};
}

void FinishStandardOutput() {
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) throw StandardOutputFailed{errno};
}

bool ReportOutput::ToScreen() const {
  return SameDevice(OutputTarget, kScreenTarget);
}
bool ReportOutput::ToPrinter() const {
  return SameDevice(OutputTarget, kPrinterTarget);
}

void OpenReportOutput(Console& console, ReportOutput& out, int step) {
  auto& files = console.pc().files();
  out.fileNumber = files.FreeNumber();
  files.Open(out.fileNumber, out.OutputTarget, platform::FileMode::kOutput, step);
}

void WriteReport(Console& console, const ReportOutput& out, std::string_view text, int step) {
  console.pc().files().Write(out.fileNumber, std::string(text), step);
}

void WriteReportLine(Console& console, const ReportOutput& out, std::string_view text, int step) {
  WriteReport(console, out, std::string(text) + "\r\n", step);
}

std::string AskReportFileName(Console& console, int row, const char* prompt) {
  const std::string blank(79, ' ');
  for (bool again = false;; again = true) {
    if (again) console.PrintAt(row, 1, blank);
    console.Locate(row, 1);
    console.ShowCursor(true);
    std::string name = console.PromptLine(prompt);
    const std::string hit = console.pc().files().ProtectedFileAt(name);
    if (hit.empty()) {
      if (again) console.PrintAt(row + 1, 1, blank);
      return name;
    }
    console.PrintAt(row + 1, 1, hit + " HOLDS THE PROGRAM'S DATA - CHOOSE ANOTHER NAME");
  }
}

void HardcopyPrompt(Console& console, const Settings& settings, ReportOutput& out,
                    int printerStep) {
  out.hardcopyWanted = 0;
  const bool toFile = settings.params.hardcopy() == 2;
  const std::string noun = toFile ? "to ASCII file" : "hardcopy";
  console.pc().files().Close(out.fileNumber, printerStep);
  // After the second pass the answer is still set, so the call just closes the file and leaves
  // hardcopyWanted at 0; the question comes back after Reset.
  if (out.hardcopyAnswer != 0) return;
  console.FlushKeys();
  console.Locate(kHardcopyPromptRow - 1, 1);
  console.ShowCursor(true);
  console.NewLine();
  console.Print("Print " + noun + "?  Y/N  ");
  out.hardcopyAnswer = console.AskYesNo();
  if (out.hardcopyAnswer != 1) return;
  out.hardcopyWanted = 1;
  if (toFile) {
    out.OutputTarget =
        AskReportFileName(console, kHardcopyPromptRow, "Name of file (e.g., B:CLIENT54.ZOD) ");
    // X or an empty name withdraws the request, but hardcopyAnswer stays 1.
    if (UpperCase(out.OutputTarget) == "X" || out.OutputTarget.empty()) out.hardcopyWanted = 0;
  } else {
    out.OutputTarget = kPrinterTarget;
    PrinterReadyWait(console, printerStep);
  }
}

void PrinterReadyWait(Console& console, int step) {
  console.NewLine();
  console.NewLine();
  console.PrintLine("IF PRINTER IS READY, PRESS THE SPACE BAR...");
  while (console.WaitKey() != " ") {
  }
  auto& printer = console.pc().printer();
  printer.SetWidth(78);
  printer.CarriageReturn(step);
}

void PaperChangePause(Console& console, const Settings& settings, int step) {
  if (settings.paperChange == 1) return;
  console.NewLine();
  console.PrintLine(
      "If you wish to change paper, do so when this batch (50 lines) finishes printing.");
  PrinterReadyWait(console, step);
}

}  // namespace celestra::shell
