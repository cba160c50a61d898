// DelayingProxy.cpp - one relay thread a connection, polling both sides and the stop pipe.
#include "DelayingProxy.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace testsupport {
namespace {

using Clock = std::chrono::steady_clock;

// Relays bytes between clients and a server's local socket, one thread a connection, and watches
// the client's side for a Create-Job. Requests pass on at once; from the Create-Job onward the
// server's bytes gather in a buffer until the release time, if there is one. The acceptor thread
// starts the relays, and a byte in the stop pipe ends them all. A test meets these threads through
// a flag guarded by the mutex.
int ConnectLocal(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

bool SendAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error; a SIGPIPE would end the whole
    // test program.
    ssize_t n = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// 'HoldsCreateJob()' - Whether the client's bytes hold a request head followed by an IPP
// body whose operation is Create-Job (0x0005).
bool HoldsCreateJob(const std::string& bytes) {
  // Tries each blank line in turn, since one connection can carry several requests and the
  // Create-Job need not be the first.
  for (size_t at = bytes.find("\r\n\r\n"); at != std::string::npos; at = bytes.find("\r\n\r\n", at + 1)) {
    size_t body = at + 4;
    // An IPP message starts with two version bytes and then the operation, high byte first, so 02
    // 00 00 05 matches. A head that arrives before its body fails the size check and is looked at
    // again with the next bytes.
    if (bytes.size() >= body + 4 && bytes[body + 2] == 0 && bytes[body + 3] == 5) return true;
  }
  return false;
}

}  // namespace

DelayingProxy::DelayingProxy(const std::string& serverSocket, double delaySeconds)
    : serverSocket_(serverSocket), delaySeconds_(delaySeconds) {
  char folder[] = "/tmp/delaying-proxy.XXXXXX";
  // Any failure here or below leaves listener_ at -1, which listening() reports; the destructor
  // clears up what was made so far.
  if (pipe2(stopPipe_, O_CLOEXEC) != 0 || !mkdtemp(folder)) return;
  folder_ = folder;
  sockaddr_un local{};
  local.sun_family = AF_UNIX;
  std::snprintf(local.sun_path, sizeof local.sun_path, "%s", address().c_str());
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 || listen(fd, 64) != 0) {
    if (fd >= 0) close(fd);
    return;
  }
  listener_ = fd;
  acceptor_ = std::thread([this] { acceptLoop(); });
}

DelayingProxy::~DelayingProxy() {
  if (stopPipe_[1] >= 0) {
    char stop = 1;
    // Nobody reads this byte, so the pipe stays readable and every poll on it wakes, however many
    // threads there are.
    ssize_t ignored = write(stopPipe_[1], &stop, 1);
    (void)ignored;
  }
  // The acceptor goes first because it alone adds to threads_; after that the vector can be walked
  // without a lock.
  if (acceptor_.joinable()) acceptor_.join();
  for (std::thread& thread : threads_) thread.join();
  if (listener_ >= 0) close(listener_);
  for (int fd : stopPipe_)
    if (fd >= 0) close(fd);
  if (!folder_.empty()) {
    unlink(address().c_str());
    rmdir(folder_.c_str());
  }
}

bool DelayingProxy::waitForCreateJob(int timeoutSeconds) {
  std::unique_lock<std::mutex> lock(mutex_);
  // Returns at once when the Create-Job came before the call, as the flag stays set.
  return changed_.wait_for(lock, std::chrono::seconds(timeoutSeconds), [this] { return createJobSeen_; });
}

void DelayingProxy::noteCreateJob() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    createJobSeen_ = true;
  }
  changed_.notify_all();
}

void DelayingProxy::acceptLoop() {
  for (;;) {
    pollfd fds[2] = {{listener_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
    if (poll(fds, 2, -1) < 0 || (fds[1].revents & POLLIN)) return;
    int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client >= 0) threads_.emplace_back([this, client] { relay(client); });
  }
}

void DelayingProxy::relay(int client) {
  int server = ConnectLocal(serverSocket_);
  std::string request, held;
  bool holding = false;
  // The largest time point means no release: the comparison with the clock below then never holds.
  Clock::time_point release = Clock::time_point::max();
  for (int fd = server; fd >= 0;) {
    int waitMs = -1;
    // With a release time set, poll has to wake for it even if neither side sends anything more.
    if (holding && release != Clock::time_point::max())
      waitMs = static_cast<int>(std::max<long long>(
          0, std::chrono::duration_cast<std::chrono::milliseconds>(release - Clock::now()).count()));
    pollfd fds[3] = {{client, POLLIN, 0}, {server, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
    if (poll(fds, 3, waitMs) < 0 || (fds[2].revents & POLLIN)) break;
    char buffer[65536];
    if (fds[0].revents & (POLLIN | POLLHUP)) {
      ssize_t n = recv(client, buffer, sizeof buffer, 0);
      // Passed on before it is examined, so a Create-Job is already with the server when
      // waitForCreateJob returns.
      if (n <= 0 || !SendAll(server, std::string_view(buffer, static_cast<size_t>(n)))) break;
      // Stops collecting after about 1 MiB, so a long document does not pile up in memory and is
      // not searched again and again.
      if (!holding && request.size() < 1024 * 1024) {
        request.append(buffer, static_cast<size_t>(n));
        if (HoldsCreateJob(request)) {
          holding = true;
          // A delay of 0.5 gives a release 500 ms from now; a negative one leaves the release at
          // its maximum.
          if (delaySeconds_ >= 0)
            release = Clock::now() + std::chrono::milliseconds(static_cast<long long>(delaySeconds_ * 1000));
          noteCreateJob();
        }
      }
    }
    if (fds[1].revents & (POLLIN | POLLHUP)) {
      ssize_t n = recv(server, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      held.append(buffer, static_cast<size_t>(n));
    }
    // What the server said passes, unless the Create-Job's answer is held.
    bool released = holding && Clock::now() >= release;
    if ((!holding || released) && !held.empty()) {
      if (!SendAll(client, held)) break;
      held.clear();
    }
  }
  // Reached without a pass through the loop when the server could not be connected; the client
  // then just sees its connection close.
  if (server >= 0) close(server);
  close(client);
}

}  // namespace testsupport
