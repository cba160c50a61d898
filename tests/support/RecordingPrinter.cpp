// RecordingPrinter.cpp - a loopback listener that records what each connection sends.
#include "RecordingPrinter.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace testsupport {

// Accepts loopback connections on one background thread and keeps what each one sent as one
// string. The constructor opens the wake pipe and the listener before it starts the thread; if a
// step fails it returns early, so no thread runs and listener_ stays -1. The thread adds to jobs_
// under mutex_ and signals ended_, on which waitForJob sleeps, while hold and the destructor
// signal the thread through holdChanged_.
RecordingPrinter::RecordingPrinter() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return;
  wakeRead_ = fds[0];
  wakeWrite_ = fds[1];
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // The zeroed port makes bind pick a free one, so getsockname has to read back which it was.
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 8) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    close(fd);
    return;
  }
  port_ = ntohs(address.sin_port);
  listener_ = fd;
  thread_ = std::thread([this] { serve(); });
}

RecordingPrinter::~RecordingPrinter() {
  {
    // Set under the mutex, so the thread cannot miss it between testing the hold condition and
    // going to sleep.
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  holdChanged_.notify_all();
  if (thread_.joinable()) {
    // The thread polls the pipe but never reads it, so this one byte ends whichever poll it
    // reaches next.
    char stop = 1;
    (void)!write(wakeWrite_, &stop, 1);
    thread_.join();
  }
  for (int fd : {listener_, wakeRead_, wakeWrite_})
    if (fd >= 0) close(fd);
}

std::string RecordingPrinter::deviceURI() const {
  return "socket://127.0.0.1:" + std::to_string(port_) + "/?snmp=false";
}

void RecordingPrinter::hold(bool held) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    held_ = held;
  }
  holdChanged_.notify_all();
}

std::vector<std::string> RecordingPrinter::jobs() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return jobs_;
}

std::string RecordingPrinter::waitForJob(bool* timedOut, std::chrono::seconds timeout) {
  std::unique_lock<std::mutex> lock(mutex_);
  // taken_ counts the jobs handed out: with two recorded and taken_ at 1, this returns jobs_[1]
  // without waiting.
  bool ended = ended_.wait_for(lock, timeout, [this] { return jobs_.size() > taken_; });
  if (timedOut) *timedOut = !ended;
  return ended ? jobs_[taken_++] : std::string();
}

// One connection at a time, as a printer's raw port takes them: read to the end, then
// close, which is what the socket backend waits for.
void RecordingPrinter::serve() {
  for (;;) {
    pollfd fds[2] = {{listener_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents) return;
    int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      holdChanged_.wait(lock, [this] { return !held_ || stopping_; });
    }
    std::string bytes;
    bool stopped = false;
    for (;;) {
      pollfd both[2] = {{connection, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
      if (poll(both, 2, -1) < 0 && errno != EINTR) break;
      if (both[1].revents) {
        stopped = true;
        break;
      }
      char buffer[65536];
      ssize_t got = read(connection, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      // End of stream and a read error both end the job, which keeps the bytes read so far.
      if (got <= 0) break;
      bytes.append(buffer, static_cast<size_t>(got));
    }
    close(connection);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      jobs_.push_back(std::move(bytes));
    }
    ended_.notify_all();
    if (stopped) return;
  }
}

}  // namespace testsupport
