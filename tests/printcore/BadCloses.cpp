// BadCloses.cpp - this test program's own close(): it comes before the C library's for
// every library of the process (the platform, libcups), passes each call on to the
// kernel and counts the calls that closed nothing.
#include "BadCloses.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace {

std::atomic<long> badCloses{0};

}  // namespace

extern "C" __attribute__((visibility("default"))) int close(int fd) {
  long result = syscall(SYS_close, fd);
  if (result != 0 && errno == EBADF) ++badCloses;
  return static_cast<int>(result);
}

namespace printcoretest {

long BadClosesSoFar() {
  return badCloses.load();
}

}  // namespace printcoretest
