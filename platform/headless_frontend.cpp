/*
 * All three calls advance one shared index into the script, so a key taken by any of them is never
 * seen by the others.
 */
#include "platform/headless_frontend.hpp"

#include "platform/keyboard.hpp"

namespace celestra::platform {

std::string HeadlessFrontend::WaitKey() {
  if (next_ >= keys_.size()) throw ScriptExhausted{};
  return keys_[next_++];
}

std::optional<std::string> HeadlessFrontend::PollKey() {
  return WaitKey();
}

bool HeadlessFrontend::EscapePressed() {
  if (next_ < keys_.size() && keys_[next_] == std::string(1, keys::kEsc)) {
    ++next_;
    return true;
  }
  return false;
}

}  // namespace celestra::platform
