// ServerConnection.cpp - libcups's timeout callback and a watcher thread as the places
// where waits end.
#include "ServerConnection.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

#include "InterruptCatcher.h"
#include "ReceivedBytes.h"
#include "ServerName.h"
#include "UserMessages.h"

namespace host {
namespace {

// How often libcups comes back to us while the server is silent, and how often the
// watcher looks at the clock, the signals and the bytes received.
constexpr double kTickSeconds = 0.2;
constexpr int kWatchMs = 50;

long long Now() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(WaitClock::now().time_since_epoch()).count();
}

// 'CancelKeys()' - Whether bytes typed at a raw terminal hold Esc on its own (not the start
// of an arrow key's sequence) or Ctrl-C.
bool CancelKeys(const unsigned char* bytes, ssize_t count) {
  for (ssize_t i = 0; i < count; ++i) {
    if (bytes[i] == 3) return true;
    if (bytes[i] == 27 && (i + 1 == count || (bytes[i + 1] != '[' && bytes[i + 1] != 'O'))) return true;
  }
  return false;
}

}  // namespace

// The watcher: its own thread, which ends the connection's wait by shutting its socket.
struct ServerConnection::Watch {
  Watch(const SubmitWaits& waits, size_t maxReceived)
      : silenceNs(static_cast<long long>(waits.silenceSeconds * 1e9)),
        deadline(waits.deadline),
        terminalFd(waits.terminalFd),
        watchSignals(waits.watchSignals),
        maxReceived(maxReceived) {
    wakeFd = eventfd(0, EFD_CLOEXEC);
    if (wakeFd >= 0) thread = std::thread([this] { run(); });
  }
  ~Watch() {
    if (thread.joinable()) {
      uint64_t one = 1;
      ssize_t ignored = write(wakeFd, &one, sizeof one);
      (void)ignored;
      thread.join();
    }
    if (wakeFd >= 0) close(wakeFd);
  }

  // 'note()' - The first reason to stop wins; the socket is shut so libcups returns. The
  // user's reasons wait while they are held.
  void note(WaitStop why) {
    if (holdNs.load() > 0 && IsUserStop(why)) {
      int none = static_cast<int>(WaitStop::None);
      if (held.compare_exchange_strong(none, static_cast<int>(why))) heldAt = Now();
      return;
    }
    stopNow(why);
  }
  void stopNow(WaitStop why) {
    int none = static_cast<int>(WaitStop::None);
    if (!stop.compare_exchange_strong(none, static_cast<int>(why))) return;
    connectCancel = 1;
    shutCurrent();
  }
  // 'release()' - A held stop takes effect.
  void release() {
    if (int why = held.load(); why != static_cast<int>(WaitStop::None)) stopNow(static_cast<WaitStop>(why));
  }
  static bool IsUserStop(WaitStop why) {
    return why == WaitStop::Cancelled || why == WaitStop::Signal || why == WaitStop::TerminalLost;
  }

  // 'shutCurrent()' - Shut the connection's socket, whichever descriptor libcups uses now
  // (it connects anew after an error, and its destination calls retry).
  void shutCurrent() {
    if (http_t* connection = http.load()) {
      if (int fd = httpGetFd(connection); fd >= 0) shutdown(fd, SHUT_RDWR);
    }
  }

  // 'check()' - The clock, the signals and the bytes received; any thread.
  void check() {
    if (stop != static_cast<int>(WaitStop::None)) return;
    if (held != static_cast<int>(WaitStop::None) && Now() - heldAt.load() >= holdNs.load()) return release();
    if (int number = watchSignals ? InterruptCatcher::caughtSignal() : 0;
        number != 0 && held == static_cast<int>(WaitStop::None)) {
      signal = number;
      note(number == SIGINT ? WaitStop::Cancelled : WaitStop::Signal);
      return;
    }
    long long now = Now();
    if (WaitClock::now() >= deadline) return note(WaitStop::Deadline);
    if (now - lastProgress.load() >= silenceNs) return note(WaitStop::Silence);
    // Only TCP counts what it received; a local socket's server is the machine's own.
    http_t* connection = http.load();
    if (int fd = connection ? httpGetFd(connection) : -1; fd >= 0 && ReceivedBytes(fd) > maxReceived)
      note(WaitStop::TooMuch);
  }

  void run() {
    pollfd fds[2] = {{wakeFd, POLLIN, 0}, {terminalFd, POLLIN, 0}};
    for (;;) {
      bool watching = stop == static_cast<int>(WaitStop::None);
      // A terminal whose stop is held back is not read again (one that went away stays readable).
      bool holding = held != static_cast<int>(WaitStop::None);
      nfds_t count = watching && !holding && terminalFd >= 0 ? 2 : 1;
      fds[1].revents = 0;
      if (poll(fds, count, kWatchMs) < 0 && errno != EINTR) return;
      if (fds[0].revents & POLLIN) return;
      // Once stopped, every socket that libcups opens anew for this connection is shut too.
      if (!watching) {
        shutCurrent();
        continue;
      }
      if (count == 2 && fds[1].revents) {
        unsigned char bytes[256];
        ssize_t n = (fds[1].revents & POLLIN) ? read(terminalFd, bytes, sizeof bytes) : 0;
        if (n > 0 && CancelKeys(bytes, n))
          note(WaitStop::Cancelled);
        else if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN))
          note(WaitStop::TerminalLost);
      }
      check();
    }
  }

  const long long silenceNs;
  const WaitClock::time_point deadline;
  const int terminalFd;
  const bool watchSignals;
  const size_t maxReceived;
  std::atomic<long long> lastProgress{Now()};
  std::atomic<int> stop{static_cast<int>(WaitStop::None)};
  std::atomic<int> signal{0};
  std::atomic<long long> holdNs{0};  // > 0: the user's stops wait this long
  std::atomic<int> held{static_cast<int>(WaitStop::None)};
  std::atomic<long long> heldAt{0};
  std::atomic<http_t*> http{nullptr};  // set once connected; libcups may change its socket
  int connectCancel = 0;               // httpConnect2 gives up when it is set
  int wakeFd = -1;
  std::thread thread;
};

ServerConnection::ServerConnection(const SubmitWaits& waits, size_t maxReceived)
    : waits_(waits), watch_(std::make_unique<Watch>(waits, maxReceived)) {
  // Connecting waits as long as any other wait may.
  double seconds = waits_.silenceSeconds;
  if (waits_.deadline != WaitClock::time_point::max())
    seconds = std::min(seconds, std::chrono::duration<double>(waits_.deadline - WaitClock::now()).count());
  int msec = std::max(1, static_cast<int>(seconds * 1000));
  http_ = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, msec,
                       &watch_->connectCancel);
  if (!http_) return;
  watch_->http = http_;
  if (stopped()) shutdown(httpGetFd(http_), SHUT_RDWR);
  httpSetTimeout(http_, kTickSeconds, &ServerConnection::KeepWaiting, this);
}

ServerConnection::~ServerConnection() {
  watch_.reset();  // the watcher ends before httpClose frees the connection
  if (http_) httpClose(http_);
}

void ServerConnection::progressed() {
  watch_->lastProgress = Now();
}

bool ServerConnection::keepWaiting() {
  if (!stopped() && waits_.cancelRequested && waits_.cancelRequested()) noteStop(WaitStop::Cancelled);
  watch_->check();
  return !stopped();
}

int ServerConnection::KeepWaiting(http_t*, void* data) {
  return static_cast<ServerConnection*>(data)->keepWaiting() ? 1 : 0;
}

WaitStop ServerConnection::stop() const {
  return static_cast<WaitStop>(watch_->stop.load());
}

bool ServerConnection::cancelled() const {
  WaitStop why = stop();
  return why == WaitStop::Cancelled || why == WaitStop::Signal || why == WaitStop::TerminalLost;
}

int ServerConnection::stopSignal() const {
  return watch_->signal;
}

void ServerConnection::noteStop(WaitStop why) {
  watch_->note(why);
}

void ServerConnection::holdUserStops(double seconds) {
  watch_->holdNs = seconds > 0 ? std::max(1LL, static_cast<long long>(seconds * 1e9)) : 0;
  if (seconds <= 0) watch_->release();
}

bool ServerConnection::interrupted() const {
  return cancelled() || Watch::IsUserStop(static_cast<WaitStop>(watch_->held.load()));
}

std::string ServerConnection::stopReason() const {
  switch (stop()) {
    case WaitStop::Cancelled:
      return Describe(Failure::SendingCancelled);
    case WaitStop::Signal:
      return Describe(Failure::EndedBySignal, {SignalName(stopSignal())});
    case WaitStop::TerminalLost:
      return Describe(Failure::TerminalLost);
    case WaitStop::Deadline:
      return Describe(Failure::ServerSilent, {ServerName()});
    case WaitStop::TooMuch:
      return Describe(Failure::ReplyTooLarge,
                      {ServerName(), std::to_string(kMaxReceivedBytes >> 20) + " MiB"});
    case WaitStop::Silence:
    case WaitStop::None:
      break;
  }
  return Describe(Failure::ServerStopped, {ServerName()});
}

std::string PrinterURI(const std::string& queue) {
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                   "/printers/%s", queue.c_str());
  return uri;
}

}  // namespace host
