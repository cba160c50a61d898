// DocumentCopy.cpp - streaming the document with the UEL sequences left out.
#include "DocumentCopy.h"

#include <unistd.h>

#include <cerrno>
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
  auto buffer = std::make_unique<char[]>(kCopyBufferBytes);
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
    out.clear();
    if (got == 0)
      remover.finish(out);
    else
      remover.feed(std::string_view(buffer.get(), static_cast<size_t>(got)), out);
    removedUELs = remover.removed();
    counter.feed(out);
    if (pages) *pages = counter.pages();
    if (!WriteAll(outFd, out, error)) return false;
    if (got == 0) return true;
  }
}

}  // namespace kvfilter
