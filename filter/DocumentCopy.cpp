// DocumentCopy.cpp - streaming the document with the UEL sequences left out.
#include "DocumentCopy.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "JobHeader.h"

namespace kvfilter {
namespace {

// 'IsUELAt()' - True when the bytes from at are a whole UEL (length bytes available).
bool IsUELAt(const char* at) {
  return std::memcmp(at, kUEL.data(), kUEL.size() - 1) == 0 && (at[kUEL.size() - 1] | 0x20) == 'x';
}

// 'IsUELPrefix()' - True when the length bytes at at could begin a UEL.
bool IsUELPrefix(const char* at, size_t length) {
  return std::memcmp(at, kUEL.data(), length) == 0;
}

}  // namespace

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

bool CopyDocument(int inFd, int outFd, size_t& removedUELs, std::string& error) {
  // Room for one read after the start of a UEL held back from the read before.
  const size_t capacity = kCopyBufferBytes + kUEL.size();
  auto buffer = std::make_unique<char[]>(capacity);
  size_t held = 0;
  removedUELs = 0;
  for (;;) {
    ssize_t got = read(inFd, buffer.get() + held, kCopyBufferBytes);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = std::string("cannot read the document: ") + std::strerror(errno);
      return false;
    }
    const bool end = got == 0;
    const size_t total = held + static_cast<size_t>(got);
    const char* data = buffer.get();
    size_t start = 0, pos = 0;
    held = 0;
    while (pos < total) {
      auto* esc = static_cast<const char*>(std::memchr(data + pos, kUEL[0], total - pos));
      if (!esc) break;
      size_t at = static_cast<size_t>(esc - data), left = total - at;
      if (left >= kUEL.size() && IsUELAt(esc)) {
        if (!WriteAll(outFd, std::string_view(data + start, at - start), error)) return false;
        ++removedUELs;
        start = pos = at + kUEL.size();
      } else if (left < kUEL.size() && !end && IsUELPrefix(esc, left)) {
        held = left;  // decided by the next read
        break;
      } else {
        pos = at + 1;
      }
    }
    if (!WriteAll(outFd, std::string_view(data + start, total - start - held), error)) return false;
    if (end) return true;
    if (held) std::memmove(buffer.get(), data + total - held, held);
  }
}

}  // namespace kvfilter
