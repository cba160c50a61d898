// EventLog.cpp - one JSON line per event, written as it happens.
#include "EventLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace host {

EventLog::~EventLog() {
  if (fd_ >= 0) ::close(fd_);
}

bool EventLog::open(const std::string& path, std::string& error) {
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd_ < 0) {
    error = "cannot write the event log " + path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

void EventLog::writeLine(const std::string& json) {
  if (fd_ < 0) return;
  std::string line = json + "\n";
  const char* at = line.data();
  size_t left = line.size();
  while (left > 0) {
    ssize_t written = ::write(fd_, at, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;  // a log that cannot be written does not stop the dialog
    at += written;
    left -= static_cast<size_t>(written);
  }
}

}  // namespace host
