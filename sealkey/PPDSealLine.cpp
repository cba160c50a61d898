// PPDSealLine.cpp - add or replace the *KVSealKey line of a PPD file.
#include "PPDSealLine.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace kvseal {
namespace {

// True when the line (without its end) is a *KVSealKey main keyword line.
bool IsSealKeyLine(const std::string& text, size_t start, size_t end) {
  // The text is compared in place, so nothing is copied per line but the keyword.
  const std::string keyword = std::string("*") + kSealKeyKeyword;
  // The extra 1 demands a character after the 10 of "*KVSealKey", so the read of next stays inside
  // the line. The test on next then refuses longer keywords such as "*KVSealKeyOld:".
  if (end - start < keyword.size() + 1 || text.compare(start, keyword.size(), keyword) != 0) return false;
  char next = text[start + keyword.size()];
  return next == ':' || next == ' ' || next == '\t';
}

}  // namespace

std::string SealKeyLine(const Key& publicKey) {
  return std::string("*") + kSealKeyKeyword + ": \"" + KeyText(publicKey) + "\"";
}

std::string WithSealKeyLine(const std::string& ppdText, const std::string& line) {
  std::string result;
  bool placed = false;
  // Used only when the line has to be appended: a single CRLF anywhere selects CRLF, and an empty
  // text gets "\n".
  std::string lineEnd = ppdText.find("\r\n") != std::string::npos ? "\r\n" : "\n";
  for (size_t start = 0; start < ppdText.size();) {
    size_t newline = ppdText.find('\n', start);
    size_t next = newline == std::string::npos ? ppdText.size() : newline + 1;
    // next lies past the line end, end before it: for "*A\r\n" at 0, next is 4 and end becomes 2.
    size_t end = newline == std::string::npos ? ppdText.size() : newline;
    if (end > start && ppdText[end - 1] == '\r') --end;
    if (IsSealKeyLine(ppdText, start, end)) {
      // The first match hands its own line end to the new line; later duplicates are dropped
      // whole.
      if (!placed) result += line + ppdText.substr(end, next - end);
      placed = true;
    } else {
      result.append(ppdText, start, next - start);
    }
    start = next;
  }
  if (!placed) {
    // Without this, an unterminated last line would run into the key line.
    if (!result.empty() && result.back() != '\n') result += lineEnd;
    result += line + lineEnd;
  }
  return result;
}

bool AddSealKeyToPPD(const std::string& path, const Key& publicKey, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  struct stat info {};
  if (!in || stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    error = "cannot read the PPD " + path;
    return false;
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string updated = WithSealKeyLine(text, SealKeyLine(publicKey));

  std::string temporary = path + ".new";
  // A leftover from an interrupted run would make O_EXCL fail.
  unlink(temporary.c_str());
  int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    error = "cannot create " + temporary + ": " + std::strerror(errno);
    return false;
  }
  bool ok = write(fd, updated.data(), updated.size()) == static_cast<ssize_t>(updated.size());
  // The new file takes the PPD's owner and mode (cupsd's PPDs are root:lp 0640).
  if (ok && geteuid() == 0) ok = fchown(fd, info.st_uid, info.st_gid) == 0;
  // The mode follows fchown, which may clear set-ID bits. fsync comes before rename so the
  // contents reach the disk before the name points at them.
  if (ok) ok = fchmod(fd, info.st_mode & 07777) == 0 && fsync(fd) == 0;
  // errno is read before close can change it.
  if (!ok) error = "cannot write " + temporary + ": " + std::strerror(errno);
  close(fd);
  if (ok && rename(temporary.c_str(), path.c_str()) != 0) {
    error = "cannot replace " + path + ": " + std::strerror(errno);
    ok = false;
  }
  if (!ok) unlink(temporary.c_str());
  return ok;
}

}  // namespace kvseal
