#pragma once
// The terminal frontend on ncurses: draws the 80x25 screen in the 16 PC colours, shows the
// graphics page as braille dots under its text, and turns terminal keys into PC key codes.
// The terminal is restored on every way out: normal exit, Ctrl-C, SIGTERM, SIGHUP, end of input.
#include <string>

#include "platform/frontend.hpp"

namespace celestra::platform {

class TerminalFrontend : public Frontend {
 public:
  // Starts curses; returns false (with the reason in error) when the terminal cannot be used.
  bool Start(bool forceMono, std::string& error);
  // Restores the terminal; safe to call more than once.
  void Stop();
  ~TerminalFrontend() override { Stop(); }

  bool ColorDisplay() const override { return colour_; }
  bool GraphicsAvailable() const override { return true; }
  void Present(const Screen& screen, const Canvas& canvas) override;
  std::string WaitKey() override;
  std::optional<std::string> PollKey() override;
  bool EscapePressed() override;
  void DiscardTypeahead() override;
  void Beep() override;

 private:
  std::optional<std::string> ReadKey(int timeoutMs);
  bool started_ = false;
  bool colour_ = false;
  int pairBase_ = 0;
};

// Set when a terminating signal arrived; checked while waiting for keys.
bool TerminationRequested();

}  // namespace celestra::platform
