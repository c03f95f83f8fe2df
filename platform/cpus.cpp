#include "platform/cpus.hpp"

#include <sched.h>

#include <cerrno>
#include <thread>

namespace celestra::platform {

unsigned UsableCpuCount() {
#if defined(__EMSCRIPTEN__)
  // A browser has no affinity mask: its count of logical processors is all there is.
  const unsigned browser = std::thread::hardware_concurrency();
  return browser > 0 ? browser : 1u;
#else
  // The kernel refuses a mask smaller than its own (EINVAL): try larger ones up to a limit far
  // beyond any machine.
  for (int size = 1024; size <= 1 << 20; size *= 2) {
    cpu_set_t* set = CPU_ALLOC(static_cast<std::size_t>(size));
    if (set == nullptr) break;
    const std::size_t bytes = CPU_ALLOC_SIZE(static_cast<std::size_t>(size));
    CPU_ZERO_S(bytes, set);
    const int status = sched_getaffinity(0, bytes, set);
    const int error = errno;
    const int count = status == 0 ? CPU_COUNT_S(bytes, set) : 0;
    CPU_FREE(set);
    if (status == 0) return count > 0 ? static_cast<unsigned>(count) : 1u;
    if (error != EINVAL) break;
  }
  const unsigned machine = std::thread::hardware_concurrency();
  return machine > 0 ? machine : 1u;
#endif
}

}  // namespace celestra::platform
