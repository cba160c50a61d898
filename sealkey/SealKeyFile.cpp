// SealKeyFile.cpp - read and write the secret seal key with the checks its mode needs.
#include "SealKeyFile.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kvseal {
namespace {

// Moves the 32-byte secret key between a KeyPair and its file. Reading checks the opened file's
// type, permissions and size before it takes the bytes, then computes the public key from them.
// Writing fills a temporary file, sets its group and mode, syncs it and renames it over the old
// one. This mode has no bits for others, so a file written here passes the reader's permission
// check.
constexpr mode_t kKeyFileMode = 0640;

// Call it right after the failing call, while errno still holds that call's error.
std::string SystemError(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

}  // namespace

std::string SealKeyPath(const std::string& serverRoot) {
  return serverRoot + "/" + kSealKeyFileName;
}

KeyFileStatus ReadSealKeyFile(const std::string& path, KeyPair& pair, std::string& error) {
  // O_NOFOLLOW refuses a symbolic link as the last path component. O_NONBLOCK keeps a FIFO from
  // blocking the open before the file type is checked.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) {
    // Only ENOENT counts as Missing, because main answers Missing by making a new key; other
    // errors must not lead there.
    bool missing = errno == ENOENT;
    error = missing ? "the seal key file " + path + " is missing"
                    : SystemError("cannot open the seal key file", path);
    return missing ? KeyFileStatus::Missing : KeyFileStatus::Unreadable;
  }
  struct stat info {};
  KeyFileStatus status = KeyFileStatus::Read;
  // fstat on the descriptor describes the very file that is read below, even if the path changes
  // meanwhile.
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    error = "the seal key file " + path + " is not a regular file";
    status = KeyFileStatus::Unreadable;
  } else if (info.st_mode & S_IRWXO) {
    // Each shift isolates one octal digit, so mode 0644 prints as 644.
    error = "the seal key file " + path + " is open to other users (mode " +
            std::to_string((info.st_mode >> 6) & 7) + std::to_string((info.st_mode >> 3) & 7) +
            std::to_string(info.st_mode & 7) + "); it must be readable only by root and group lp";
    status = KeyFileStatus::OpenToOthers;
  } else if (info.st_size != static_cast<off_t>(kKeyBytes)) {
    // Longer files are refused too, such as a key followed by a newline (33 bytes).
    error = "the seal key file " + path + " does not hold one key";
    status = KeyFileStatus::Malformed;
  } else {
    ssize_t got = read(fd, pair.secretKey.data(), pair.secretKey.size());
    if (got != static_cast<ssize_t>(pair.secretKey.size())) {
      error = got < 0 ? SystemError("cannot read the seal key file", path)
                      : "the seal key file " + path + " does not hold one key";
      status = got < 0 ? KeyFileStatus::Unreadable : KeyFileStatus::Malformed;
    } else if (!PublicKeyOf(pair.secretKey, pair.publicKey)) {
      error = "the seal key file " + path + " does not hold a usable key";
      status = KeyFileStatus::Malformed;
    }
  }
  close(fd);
  // A short read may have left part of a key in the pair.
  if (status != KeyFileStatus::Read) pair.secretKey.fill(0);
  return status;
}

bool WriteSealKeyFile(const std::string& path, const KeyPair& pair, std::string& error) {
  std::string temporary = path + ".new";
  unlink(temporary.c_str());
  // Only the owner has access until the group is settled.
  int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    error = SystemError("cannot create", temporary);
    return false;
  }
  bool ok =
      write(fd, pair.secretKey.data(), pair.secretKey.size()) == static_cast<ssize_t>(pair.secretKey.size());
  if (!ok) error = SystemError("cannot write", temporary);
  // Root makes the server's key: root owns it, the filters (group lp) read it.
  if (ok && geteuid() == 0) {
    struct group* lp = getgrnam("lp");
    if (!lp) {
      error = "the group lp does not exist, so the filters could not read the key";
      ok = false;
    } else if (fchown(fd, 0, lp->gr_gid) != 0) {
      error = SystemError("cannot give group lp", temporary);
      ok = false;
    }
  }
  // The mode follows fchown, so group read is granted to lp and not to the creating process's
  // group. fchmod also ignores the umask.
  if (ok && fchmod(fd, kKeyFileMode) != 0) {
    error = SystemError("cannot set the mode of", temporary);
    ok = false;
  }
  if (ok && fsync(fd) != 0) {
    error = SystemError("cannot write", temporary);
    ok = false;
  }
  close(fd);
  // The old key stays in force up to this step, and a failure before or in it leaves that key as
  // it was.
  if (ok && rename(temporary.c_str(), path.c_str()) != 0) {
    error = SystemError("cannot put the key in place at", path);
    ok = false;
  }
  if (!ok) unlink(temporary.c_str());
  return ok;
}

}  // namespace kvseal
