// PrivateFile.cpp - owner-only file writes by temporary file and rename.
#include "PrivateFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace host {

namespace {

std::string NotRegular(const std::string& path) {
  return path + ": not a regular file";
}

}  // namespace

bool CheckReplaceableTarget(const std::string& path, std::string& error) {
  struct stat info;
  if (lstat(path.c_str(), &info) != 0) return true;                          // nothing there yet
  if (S_ISLNK(info.st_mode) && stat(path.c_str(), &info) != 0) return true;  // a link to nothing
  if (S_ISREG(info.st_mode)) return true;
  error = NotRegular(path);
  return false;
}

bool CheckRegularFile(const std::string& path, std::string& error) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) {
    error = "cannot open " + path + ": " + std::strerror(errno);
    return false;
  }
  if (S_ISREG(info.st_mode)) return true;
  error = NotRegular(path);
  return false;
}

bool WritePrivateFile(const std::string& path, std::string_view bytes, std::string& error) {
  if (path.empty()) {
    error = "no file name";
    return false;
  }
  if (!CheckReplaceableTarget(path, error)) return false;
  std::string pattern = path + ".XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = mkostemp(name.data(), O_CLOEXEC);  // O_EXCL, mode 0600
  if (fd < 0) {
    error = "cannot create a file beside " + path + ": " + std::strerror(errno);
    return false;
  }
  bool ok = fchmod(fd, S_IRUSR | S_IWUSR) == 0;
  size_t written = 0;
  while (ok && written < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      ok = false;
    else
      written += static_cast<size_t>(n);
  }
  int savedErrno = errno;
  if (ok && fsync(fd) != 0) {
    ok = false;
    savedErrno = errno;
  }
  if (close(fd) != 0 && ok) {
    ok = false;
    savedErrno = errno;
  }
  // Looked at again just before the rename: what appeared meanwhile is not replaced either.
  std::string late;
  if (ok && !CheckReplaceableTarget(path, late)) {
    unlink(name.data());
    error = late;
    return false;
  }
  if (ok && rename(name.data(), path.c_str()) != 0) {
    ok = false;
    savedErrno = errno;
  }
  if (!ok) {
    unlink(name.data());
    error = "cannot write " + path + ": " + std::strerror(savedErrno);
  }
  return ok;
}

bool ReadSmallFile(const std::string& path, size_t maxBytes, std::string& bytes, std::string& error) {
  // Non-blocking, so that a FIFO's open does not wait for a writer; the type is checked
  // on the descriptor itself.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    error = "cannot open " + path + ": " + std::strerror(errno);
    return false;
  }
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    error = NotRegular(path);
    return false;
  }
  bytes.clear();
  char buffer[8192];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = "cannot read " + path + ": " + std::strerror(errno);
      close(fd);
      return false;
    }
    if (n == 0) break;
    if (bytes.size() + static_cast<size_t>(n) > maxBytes) {
      error = path + " is larger than " + std::to_string(maxBytes) + " bytes";
      close(fd);
      return false;
    }
    bytes.append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  return true;
}

}  // namespace host
