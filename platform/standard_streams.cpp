/*
 * Sets up the standard streams on first request, through function-local statics that run once even
 * when threads ask together. The first request for standard error also runs the pending hook
 * before the stream is handed out.
 */
#include "platform/standard_streams.hpp"

#include <atomic>
#include <utility>

#include "platform/standard_stream_objects.hpp"

namespace celestra::platform {
namespace {

// The eight streams, set up on first use and flushed when the program ends.
void SetUpStreams() {
  static const std::ios_base::Init streams;
}

std::function<void(std::ostream&)>& PendingHook() {
  static std::function<void(std::ostream&)> hook;
  return hook;
}

std::atomic<bool> errorOpened{false};

}  // namespace

std::ostream& StandardError() {
  static const bool opened = [] {
    SetUpStreams();
    // Taken out of its slot before it runs, so the slot is left empty and the hook runs once.
    const std::function<void(std::ostream&)> hook = std::exchange(PendingHook(), nullptr);
    if (hook) hook(std::cerr);
    errorOpened = true;
    return true;
  }();
  static_cast<void>(opened);
  return std::cerr;
}

std::ostream& StandardOutput() {
  SetUpStreams();
  return std::cout;
}

void WhenStandardErrorOpens(std::function<void(std::ostream&)> hook) {
  if (!errorOpened) {
    PendingHook() = std::move(hook);
  } else if (hook) {
    hook(std::cerr);
  }
}

}  // namespace celestra::platform
