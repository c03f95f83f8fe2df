#pragma once
// System calls that a signal can interrupt before they have done anything (a terminal resize
// arrives as SIGWINCH at any moment) are started again, so that an interruption is never taken
// for the call's own result.
#include <cerrno>
#include <cstdio>

namespace celestra::platform {

// Repeats a call that returns -1 with errno EINTR when interrupted (open, read, write, fsync,
// poll, tcsetattr, waitpid ...). Not for close, which must not be repeated.
template <typename Call>
auto RetryInterrupted(Call call) {
  for (;;) {
    auto result = call();
    if (!(result == -1 && errno == EINTR)) return result;
  }
}

// std::fopen, repeated while a signal interrupts the opening (of a FIFO, for example).
inline std::FILE* OpenStream(const char* name, const char* mode) {
  for (;;) {
    std::FILE* f = std::fopen(name, mode);
    if (f != nullptr || errno != EINTR) return f;
  }
}

}  // namespace celestra::platform
