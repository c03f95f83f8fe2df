/*
 * Ties the devices together: key requests are served from the keyboard buffer first and then by
 * the frontend, which is asked only after the screen has been presented. The Esc check goes
 * straight to the frontend and leaves the buffer alone.
 */
#include "platform/pc.hpp"

#include <chrono>

namespace celestra::platform {
namespace {
double MonotonicSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

Pc::Pc(Frontend& frontend, std::unique_ptr<Clock> clock, std::uint64_t seed)
    : frontend_(frontend), clock_(std::move(clock)), random_(seed) {
  screen_.AttachCanvas(&canvas_);
  screen_.SetBellHandler([this] { frontend_.Beep(); });
}

void Pc::Present(bool force) {
  double now = MonotonicSeconds();
  // Unforced calls draw at most once in 0.02 s, so a busy polling loop is not slowed by drawing.
  if (!force && now - lastPresent_ < 0.02) return;
  if (!force && presentedScreen_ == screen_.Version() && presentedCanvas_ == canvas_.Version())
    return;
  lastPresent_ = now;
  presentedScreen_ = screen_.Version();
  presentedCanvas_ = canvas_.Version();
  frontend_.Present(screen_, canvas_);
}

std::string Pc::WaitKey() {
  if (auto key = keyboard_.Pop()) return *key;
  // Forced, since a change held back by the time limit would otherwise stay unseen during the
  // wait.
  Present(true);
  return frontend_.WaitKey();
}

std::optional<std::string> Pc::PollKey() {
  if (auto key = keyboard_.Pop()) return key;
  Present();
  return frontend_.PollKey();
}

bool Pc::EscapePressed() {
  Present();
  return frontend_.EscapePressed();
}

void Pc::FlushKeys() {
  keyboard_.Clear();
  frontend_.DiscardTypeahead();
}

void Pc::SetVideoMode(VideoMode mode) {
  canvas_.SetMode(mode);
  screen_.Clear();
}

void Pc::Sound(int /*frequency*/, double /*ticks*/) {
  frontend_.Beep();
}

}  // namespace celestra::platform
