#pragma once
// What a frontend does for the emulated PC: show the screen (and graphics page) and deliver keys.
#include <optional>
#include <string>

namespace celestra::platform {

class Screen;
class Canvas;

// Thrown by a headless frontend when the program waits for a key and the script is used up.
struct ScriptExhausted {};
// Thrown when the keyboard is gone for good: a signal that ends the program, Ctrl-C typed
// (SIGINT), or the terminal lost (SIGHUP, whether or not the signal came). `signal` is the
// number of that signal; the program ends with status 128 + it.
struct InputClosed {
  int signal;
};

class Frontend {
 public:
  virtual ~Frontend() = default;
  // Whether the display shows colours; a display without them counts as monochrome.
  virtual bool ColorDisplay() const = 0;
  // Whether the display can show the graphics page.
  virtual bool GraphicsAvailable() const = 0;
  // Shows the current screen; called before every wait and now and then during long work.
  virtual void Present(const Screen& screen, const Canvas& canvas) = 0;
  // Blocks until a key arrives (one byte, or "\0" + scan code).
  virtual std::string WaitKey() = 0;
  // A key if one is waiting, never blocks. A headless frontend ends the run when its script is
  // used up, because a loop that polls for keys is waiting on the user.
  virtual std::optional<std::string> PollKey() = 0;
  // Interrupt check during long work: returns Esc when the user pressed it; a headless
  // frontend takes an Esc from its script only when it is the next key.
  virtual bool EscapePressed() = 0;
  // Whether a headless script has no keys left; a terminal never runs out of them.
  virtual bool KeysUsedUp() const { return false; }
  // Whether the keys come from a script, which nobody watches while it waits.
  virtual bool Scripted() const { return false; }
  // Ends a scripted run at its next wait for a key, as if its keys were used up, for the reason
  // given (the run then ends with that message and a failure status); a terminal ignores it.
  virtual void EndScript(const std::string& /*reason*/) {}
  // The reason given to EndScript, empty while the run goes on.
  virtual std::string EndReason() const { return ""; }
  // Discards keys typed ahead.
  virtual void DiscardTypeahead() = 0;
  virtual void Beep() = 0;
};

}  // namespace celestra::platform
