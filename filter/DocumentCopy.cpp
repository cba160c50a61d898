// DocumentCopy.cpp - streaming the document with the UEL sequences left out.
#include "DocumentCopy.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "JobHeader.h"
#include "PageCounter.h"
#include "UELRemover.h"

namespace kvfilter {

bool WriteAll(int fd, std::string_view data, std::string& error) {
  while (!data.empty()) {
    ssize_t written = write(fd, data.data(), data.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      error = std::string("cannot write the job: ") + std::strerror(errno);
      return false;
    }
    data.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

bool CopyDocument(int inFd, int outFd, size_t& removedUELs, std::string& error, size_t* pages) {
  std::unique_ptr<char, decltype(&std::free)> buffer(
      static_cast<char*>(std::aligned_alloc(kCopyBufferAlignment, kCopyBufferBytes)), &std::free);
  if (!buffer) {
    error = "cannot copy the document: out of memory";
    return false;
  }
  std::string out;
  out.reserve(kCopyBufferBytes + kUEL.size() * 2);
  UELRemover remover;
  PageCounter counter;
  removedUELs = 0;
  for (;;) {
    ssize_t got = read(inFd, buffer.get(), kCopyBufferBytes);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = std::string("cannot read the document: ") + std::strerror(errno);
      return false;
    }
    const std::string_view read(buffer.get(), static_cast<size_t>(got));
    std::string_view copy = read;
    // A read without ESC, with no UEL beginning held, goes out as it is; any other is
    // copied through the remover.
    if (got == 0 || remover.holding() || std::memchr(read.data(), kUEL[0], read.size())) {
      out.clear();
      if (got == 0)
        remover.finish(out);
      else
        remover.feed(read, out);
      copy = out;
    }
    removedUELs = remover.removed();
    counter.feed(copy);
    if (pages) *pages = counter.pages();
    if (!WriteAll(outFd, copy, error)) return false;
    if (got == 0) return true;
  }
}

}  // namespace kvfilter
