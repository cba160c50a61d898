// PrivateFile.cpp - owner-only file writes by a nameless (or else temporary) file and rename.
#include "PrivateFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace host {

namespace {

std::string NotRegular(const std::string& path) {
  return path + ": not a regular file";
}

// A file being written: its descriptor, and its name beside the target ("" while it has none).
struct TempFile {
  int fd = -1;
  std::string name;
};

std::string FolderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// 'TempPrefix()' - "TARGET.printdialog-PID.": the names of this process's temporary
// files beside target, so that a later run knows whose they were.
std::string TempPrefix(const std::string& path, pid_t pid) {
  return path + ".printdialog-" + std::to_string(pid) + ".";
}

// 'RemoveLeftovers()' - Remove temporary files beside path that a process which has
// ended (killed while it wrote, say) left; only regular files of our own user.
void RemoveLeftovers(const std::string& path) {
  std::string folder = FolderOf(path);
  std::string base =
      path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
  std::string stem = base + ".printdialog-";
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  while (dirent* entry = readdir(dir)) {
    std::string_view name = entry->d_name;
    if (!name.starts_with(stem)) continue;
    std::string_view rest = name.substr(stem.size());
    size_t dot = rest.find('.');
    if (dot == std::string_view::npos || dot == 0) continue;
    std::string pidText(rest.substr(0, dot));
    if (pidText.find_first_not_of("0123456789") != std::string::npos || pidText.size() > 9) continue;
    pid_t pid = static_cast<pid_t>(std::stol(pidText));
    if (pid == getpid() || kill(pid, 0) == 0 || errno != ESRCH) continue;
    struct stat info;
    if (fstatat(dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
        info.st_uid == geteuid())
      unlinkat(dirfd(dir), entry->d_name, 0);
  }
  closedir(dir);
}

// 'OpenNamelessFile()' - An O_TMPFILE file in path's folder, mode 0600; fd -1 where the
// file system has none.
TempFile OpenNamelessFile(const std::string& path) {
  TempFile temp;
  temp.fd = open(FolderOf(path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, S_IRUSR | S_IWUSR);
  return temp;
}

// 'OpenNamedFile()' - A new file beside path, made with O_EXCL (never through a planted
// link), mode 0600, under this process's temporary name.
TempFile OpenNamedFile(const std::string& path) {
  TempFile temp;
  std::string pattern = TempPrefix(path, getpid()) + "XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  temp.fd = mkostemp(name.data(), O_CLOEXEC);
  if (temp.fd >= 0) temp.name = name.data();
  return temp;
}

// 'NameNamelessFile()' - Give the whole, flushed nameless file its temporary name beside
// path (the rename that follows replaces path).
bool NameNamelessFile(TempFile& temp, const std::string& path) {
  std::string source = "/proc/self/fd/" + std::to_string(temp.fd);
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "%06x", static_cast<unsigned>(random()) & 0xFFFFFF);
    std::string name = TempPrefix(path, getpid()) + suffix;
    if (linkat(AT_FDCWD, source.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      temp.name = name;
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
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
  RemoveLeftovers(path);
  // The bytes go to a file without a name (where the file system has them), so that a
  // process killed while it writes leaves nothing; it is named once it is whole.
  TempFile temp = OpenNamelessFile(path);
  if (temp.fd < 0) temp = OpenNamedFile(path);
  if (temp.fd < 0) {
    error = "cannot create a file beside " + path + ": " + std::strerror(errno);
    return false;
  }
  bool ok = fchmod(temp.fd, S_IRUSR | S_IWUSR) == 0;
  size_t written = 0;
  while (ok && written < bytes.size()) {
    ssize_t n = write(temp.fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      ok = false;
    else
      written += static_cast<size_t>(n);
  }
  int savedErrno = errno;
  if (ok && fsync(temp.fd) != 0) {
    ok = false;
    savedErrno = errno;
  }
  if (ok && temp.name.empty() && !NameNamelessFile(temp, path)) {
    ok = false;
    savedErrno = errno;
  }
  if (close(temp.fd) != 0 && ok) {
    ok = false;
    savedErrno = errno;
  }
  // Looked at again just before the rename: what appeared meanwhile is not replaced either.
  std::string late;
  if (ok && !CheckReplaceableTarget(path, late)) {
    unlink(temp.name.c_str());
    error = late;
    return false;
  }
  if (ok && rename(temp.name.c_str(), path.c_str()) != 0) {
    ok = false;
    savedErrno = errno;
  }
  if (!ok) {
    if (!temp.name.empty()) unlink(temp.name.c_str());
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
