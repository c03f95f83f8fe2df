#pragma once
// The frontend of the browser edition. The program runs in a worker: keys typed on the page are
// queued here by the page's thread and taken by the program's, which waits for them on a
// condition variable; each Present hands the screen (or the graphics page) to the page, which
// draws it with xterm.js or on its canvas.
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>

#include "platform/clock.hpp"
#include "platform/frontend.hpp"

namespace celestra::web {

class BrowserFrontend : public platform::Frontend {
 public:
  explicit BrowserFrontend(bool mono) : mono_(mono) {}

  bool ColorDisplay() const override { return !mono_; }
  bool GraphicsAvailable() const override { return true; }
  void Present(const platform::Screen& screen, const platform::Canvas& canvas) override;
  std::string WaitKey() override;
  std::optional<std::string> PollKey() override;
  bool EscapePressed() override;
  void DiscardTypeahead() override;
  void Beep() override;

  // Called on the page's thread: a typed character (a Unicode code point, 0 for an extended
  // key) or an extended key's scan code.
  void Type(char32_t character, int scanCode);
  // Waits until a key is queued or the time has passed.
  void WaitForKeyOrTimeout(double milliseconds);
  // Whether the program waits for a key with none typed ahead (for the page's tests, which type
  // a line once the one before it is taken).
  bool WaitingForKey();

 private:
  bool mono_;
  std::mutex mutex_;
  std::condition_variable typed_;
  std::deque<std::string> keys_;
  bool waiting_ = false;
};

// The clock of the page: the browser's local time, and waits that a typed key cuts short.
class BrowserClock : public platform::Clock {
 public:
  explicit BrowserClock(BrowserFrontend& frontend) : frontend_(frontend) {}
  double SecondsSinceMidnight() override;
  void Idle() override { frontend_.WaitForKeyOrTimeout(2.0); }
  void Today(int& month, int& day, int& year) override;

 private:
  BrowserFrontend& frontend_;
};

// The frontend the page's key handler feeds; set while the program runs.
void SetActiveFrontend(BrowserFrontend* frontend);

}  // namespace celestra::web
