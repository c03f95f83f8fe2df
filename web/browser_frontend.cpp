/*
 * Links the page's JavaScript to the program's thread. Keys come in through celestra_type, which
 * passes them to the active frontend's Type; WaitKey and PollKey take them out in the order typed.
 * Screens go the other way, as Present hands the page heap addresses to copy from. One mutex
 * guards both the key queue and the waiting flag. SetActiveFrontend has to come first, as keys
 * typed with no active frontend are dropped.
 */
#include "web/browser_frontend.hpp"

#include <emscripten/emscripten.h>
#include <emscripten/threading.h>

#include <atomic>
#include <chrono>
#include <vector>

#include "platform/canvas.hpp"
#include "platform/cp437.hpp"
#include "platform/screen.hpp"

namespace celestra::web {
namespace {

// Set on the program's thread and read on the page's, hence atomic; null means that no program is
// running, which both exported functions check.
std::atomic<BrowserFrontend*> active{nullptr};

constexpr char kEsc = 27;

}  // namespace

void SetActiveFrontend(BrowserFrontend* frontend) {
  active.store(frontend);
}

void BrowserFrontend::Present(const platform::Screen& screen, const platform::Canvas& canvas) {
  using platform::Screen;
  // Two words a cell: the character shown (the PC's glyph for its CP437 code), then the
  // foreground colour with the background colour above it.
  std::vector<std::uint32_t> cells;
  // The script below copies 4000 words, two for each of 2000 cells, so kRows * kCols has to agree
  // with that number.
  cells.reserve(Screen::kRows * Screen::kCols * 2);
  for (int row = 1; row <= Screen::kRows; ++row)
    for (int col = 1; col <= Screen::kCols; ++col) {
      const platform::Cell& cell = screen.At(row, col);
      cells.push_back(static_cast<std::uint32_t>(platform::Cp437ToUnicode(cell.code)));
      // Foreground 7 on background 1 packs to 7 + 256 = 263.
      cells.push_back(static_cast<std::uint32_t>(cell.fg) | static_cast<std::uint32_t>(cell.bg)
                                                                << 8);
    }
  const std::string text = screen.DumpUtf8();
  std::vector<std::uint8_t> picture;
  if (canvas.IsGraphics()) picture = canvas.PictureRgb();
  const bool cursor = screen.CursorVisible() && !canvas.IsGraphics();
  // Synchronous: the page has drawn the screen when this returns, so the buffers may go.
  MAIN_THREAD_EM_ASM(
      {
        if (Module.celestraPresent)
          Module.celestraPresent(HEAPU32.slice($0 >> 2, ($0 >> 2) + 4000), $1, $2, $3,
                                 UTF8ToString($4), $5 ? HEAPU8.slice($5, $5 + $6 * $7 * 3) : null,
                                 $6, $7);
      },
      cells.data(), screen.Row(), screen.Col(), cursor ? 1 : 0, text.c_str(),
      picture.empty() ? nullptr : picture.data(), platform::Canvas::kPictureWidth,
      platform::Canvas::kPictureHeight);
}

std::string BrowserFrontend::WaitKey() {
  std::unique_lock<std::mutex> lock(mutex_);
  waiting_ = true;
  // The wait releases the mutex so that Type can queue a key; testing the queue itself returns at
  // once for a key typed ahead and ignores spurious wakeups.
  typed_.wait(lock, [this] { return !keys_.empty(); });
  waiting_ = false;
  std::string key = keys_.front();
  keys_.pop_front();
  return key;
}

std::optional<std::string> BrowserFrontend::PollKey() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (keys_.empty()) return std::nullopt;
  std::string key = keys_.front();
  keys_.pop_front();
  return key;
}

// Takes the oldest queued key whatever it is, so a key other than Esc is used up by the check.
bool BrowserFrontend::EscapePressed() {
  auto key = PollKey();
  return key && *key == std::string(1, kEsc);
}

void BrowserFrontend::DiscardTypeahead() {
  std::lock_guard<std::mutex> lock(mutex_);
  keys_.clear();
}

void BrowserFrontend::Beep() {
  MAIN_THREAD_ASYNC_EM_ASM({
    if (Module.celestraBeep) Module.celestraBeep();
  });
}

// An extended key becomes two bytes, zero and then the scan code (scan code 72 gives 0, 72); other
// keys become one byte.
void BrowserFrontend::Type(char32_t character, int scanCode) {
  std::string key;
  if (character == 0) {
    key = std::string(1, '\0') + static_cast<char>(scanCode);
  } else if (character < 32) {
    key = std::string(1, static_cast<char>(character));  // Enter, Backspace, Tab, Esc
  } else {
    key = std::string(1, static_cast<char>(platform::UnicodeToCp437(character)));
  }
  {
    // The lock ends before the notification, so the woken thread does not run straight into a held
    // mutex.
    std::lock_guard<std::mutex> lock(mutex_);
    keys_.push_back(std::move(key));
  }
  typed_.notify_one();
}

// Leaves the key in the queue for a later WaitKey or PollKey.
void BrowserFrontend::WaitForKeyOrTimeout(double milliseconds) {
  std::unique_lock<std::mutex> lock(mutex_);
  waiting_ = true;
  typed_.wait_for(lock, std::chrono::duration<double, std::milli>(milliseconds),
                  [this] { return !keys_.empty(); });
  waiting_ = false;
}

bool BrowserFrontend::WaitingForKey() {
  std::lock_guard<std::mutex> lock(mutex_);
  // The flag stays set until the waiting thread runs again, so a key just queued is noticed by the
  // queue no longer being empty.
  return waiting_ && keys_.empty();
}

double BrowserClock::SecondsSinceMidnight() {
  return EM_ASM_DOUBLE({
    const now = new Date();
    return now.getHours() * 3600 + now.getMinutes() * 60 + now.getSeconds() +
           now.getMilliseconds() / 1000;
  });
}

void BrowserClock::Today(int& month, int& day, int& year) {
  // The script returns a single number, so one Date is packed into it: 5 March 2024 is 20240305,
  // which splits into 2024, 202403 % 100 = 3 and 5.
  const double packed = EM_ASM_DOUBLE({
    const now = new Date();
    return now.getFullYear() * 10000 + (now.getMonth() + 1) * 100 + now.getDate();
  });
  const int value = static_cast<int>(packed);
  year = value / 10000;
  month = value / 100 % 100;
  day = value % 100;
}

}  // namespace celestra::web

extern "C" EMSCRIPTEN_KEEPALIVE int celestra_waiting_for_key() {
  auto* frontend = celestra::web::active.load();
  return frontend != nullptr && frontend->WaitingForKey() ? 1 : 0;
}

// The page's key handler.
extern "C" EMSCRIPTEN_KEEPALIVE void celestra_type(int character, int scanCode) {
  if (auto* frontend = celestra::web::active.load())
    frontend->Type(static_cast<char32_t>(character), scanCode);
}
