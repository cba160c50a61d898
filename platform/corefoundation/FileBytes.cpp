// FileBytes.cpp - read a whole file into memory: open, fstat for the size, read until the
// end. A file that grows while it is read is read to its new end.
#include "FileBytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "Runtime.h"

namespace cf {
namespace {

// Closes the descriptor on every return.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

FileRead readFileBytes(const std::string& path, std::vector<std::uint8_t>* bytes) {
  bytes->clear();
  Descriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat info;
  if (file.get() < 0) return FileRead::NotOpened;
  // A folder opens but cannot be read.
  if (fstat(file.get(), &info) != 0 || S_ISDIR(info.st_mode)) return FileRead::Failed;
  // Without the memory for the bytes the read fails like any other.
  FileRead result = guarded(FileRead::Failed, [&] {
    // One more byte than the size, so that the read that finds the end needs no growth.
    size_t capacity =
        S_ISREG(info.st_mode) && info.st_size > 0 ? static_cast<size_t>(info.st_size) + 1 : 4096;
    size_t used = 0;
    for (;;) {
      if (used == capacity) capacity *= 2;
      bytes->resize(capacity);
      ssize_t count = read(file.get(), bytes->data() + used, capacity - used);
      if (count < 0 && errno == EINTR) continue;
      if (count < 0) return FileRead::Failed;
      if (count == 0) break;
      used += static_cast<size_t>(count);
    }
    bytes->resize(used);
    return FileRead::Read;
  });
  if (result != FileRead::Read) bytes->clear();
  return result;
}

}  // namespace cf
