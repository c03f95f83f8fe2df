// fsync in the page: the program's files live in the browser's storage, which holds what was
// written back to it, one IndexedDB transaction at a time. Each fsync (of a file, or of the
// directory after a rename) is the program's point of durability natively; here it waits until
// the storage holds every file as it is at that point, so that a tab closed at any moment leaves
// the storage as at the last such point, as a power cut leaves a disk. This definition takes the
// place of the C library's in the page's program alone (the node build keeps the real one).
#include <emscripten/emscripten.h>
#include <emscripten/threading.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

extern "C" int fsync(int fd) {
  if (fcntl(fd, F_GETFD) < 0) return -1;  // EBADF, as fsync says it
  // 0 while the write-back runs; the page sets 1 when it is done, 2 when it failed.
  alignas(4) volatile std::uint32_t state = 0;
  MAIN_THREAD_EM_ASM(
      {
        Module.celestraWriteBack(function(failed) {
          Atomics.store(HEAP32, $0 >> 2, failed ? 2 : 1);
          Atomics.notify(HEAP32, $0 >> 2);
        });
      },
      &state);
  while (state == 0) emscripten_futex_wait(&state, 0, 1000.0);
  if (state != 1) {
    errno = EIO;
    return -1;
  }
  return 0;
}
