// ServerConnection.h - a connection to the print server whose every wait is bounded and
// open to the user's Cancel.
#pragma once

#include <cups/cups.h>

#include <chrono>
#include <functional>
#include <string>

namespace host {

// How long the server is waited for, and how the user ends the wait.
struct SubmitWaits {
  // Give up once the server has neither answered nor taken data for this long.
  double silenceSeconds = 10.0;
  // Asked a few times a second while the server is waited for; true ends the wait.
  std::function<bool()> cancelRequested;
};

// A connection of its own to the server that libcups is pointed at (CUPS_SERVER,
// client.conf, the default). libcups may report a wait that we ended as a success, so
// callers ask stopped() after each call.
class ServerConnection {
 public:
  explicit ServerConnection(const SubmitWaits& waits);
  ~ServerConnection();
  ServerConnection(const ServerConnection&) = delete;
  ServerConnection& operator=(const ServerConnection&) = delete;

  // Null when no server accepted the connection.
  http_t* get() const { return http_; }
  // The server took data or answered: the silence starts again.
  void progressed() { lastProgress_ = Clock::now(); }
  bool cancelled() const { return cancelled_; }
  bool stopped() const { return cancelled_ || timedOut_; }
  // 'stopReason()' - Why the wait ended: the user's Cancel or the server's silence.
  std::string stopReason() const;

 private:
  using Clock = std::chrono::steady_clock;
  static int KeepWaiting(http_t*, void* data);

  SubmitWaits waits_;
  http_t* http_ = nullptr;
  Clock::time_point lastProgress_ = Clock::now();
  bool cancelled_ = false;
  bool timedOut_ = false;
};

// 'PrinterURI()' - "ipp://localhost/printers/QUEUE", the queue's name escaped.
std::string PrinterURI(const std::string& queue);

}  // namespace host
