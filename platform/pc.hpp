#pragma once
// The emulated PC: every device the program talks to, in one place.
#include <memory>
#include <optional>
#include <string>

#include "platform/canvas.hpp"
#include "platform/clock.hpp"
#include "platform/files.hpp"
#include "platform/frontend.hpp"
#include "platform/keyboard.hpp"
#include "platform/printer.hpp"
#include "platform/random.hpp"
#include "platform/screen.hpp"

namespace celestra::platform {

class Pc {
 public:
  Pc(Frontend& frontend, std::unique_ptr<Clock> clock, std::uint64_t seed);

  Screen& screen() { return screen_; }
  Canvas& canvas() { return canvas_; }
  Keyboard& keyboard() { return keyboard_; }
  Clock& clock() { return *clock_; }
  Random& random() { return random_; }
  Printer& printer() { return printer_; }
  Files& files() { return files_; }
  Frontend& frontend() { return frontend_; }

  // Blocks until a key arrives (keys pushed into the keyboard buffer first).
  std::string WaitKey();
  // A waiting key, if any; never blocks.
  std::optional<std::string> PollKey();
  bool EscapePressed();
  void FlushKeys();
  // Shows the screen now, at most every few milliseconds when called often.
  void Present(bool force = false);
  // Switches between text mode and a graphics page.
  void SetVideoMode(VideoMode mode);
  // The speaker: a tone of a frequency (Hz) and a duration (clock ticks of 1/18.2 s).
  void Sound(int frequency, double ticks);
  void Beep() { frontend_.Beep(); }

 private:
  Frontend& frontend_;
  std::unique_ptr<Clock> clock_;
  Screen screen_;
  Canvas canvas_;
  Keyboard keyboard_;
  Random random_;
  Printer printer_;
  Files files_{screen_, printer_};
  std::uint64_t presentedScreen_ = ~0ULL;
  std::uint64_t presentedCanvas_ = ~0ULL;
  double lastPresent_ = -1;
};

}  // namespace celestra::platform
