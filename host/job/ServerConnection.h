// ServerConnection.h - a connection to the print server whose every wait is bounded and
// open to the user's Cancel, also while the server trickles or streams bytes.
#pragma once

#include <cups/cups.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace host {

using WaitClock = std::chrono::steady_clock;

// How long the server is waited for, and how the user ends the wait.
struct SubmitWaits {
  // Give up once the request has not advanced for this long (bytes that the server
  // trickles are no progress).
  double silenceSeconds = 10.0;
  // Give up at this time whatever the server does (opening: one deadline for it all).
  WaitClock::time_point deadline = WaitClock::time_point::max();
  // Asked on this thread a few times a second while the server is waited for; true ends
  // the wait (the window pumps its events here).
  std::function<bool()> cancelRequested;
  // A terminal in raw mode, watched for Esc and Ctrl-C and for going away (-1: none).
  int terminalFd = -1;
  // Whether SIGINT, SIGTERM and SIGHUP (held by an InterruptCatcher) end the wait; not for
  // the Cancel-Job that such a signal calls for.
  bool watchSignals = true;
};

// Why a wait ended before the server finished.
enum class WaitStop { None, Cancelled, Signal, TerminalLost, Silence, Deadline, TooMuch };

// Most bytes that the server may send over one connection (the PPD is read apart).
inline constexpr size_t kMaxReceivedBytes = 16u * 1024 * 1024;

// A connection of its own to the server that libcups is pointed at (CUPS_SERVER,
// client.conf, the default). A watcher thread ends a wait that must end (deadline,
// silence, Cancel, SIGINT/SIGTERM/SIGHUP held by an InterruptCatcher, a terminal gone, more
// than maxReceived bytes) by shutting the socket, so libcups returns from any read or
// write at once. libcups may report a wait that we ended as a success, so callers ask
// stopped() after each call.
class ServerConnection {
 public:
  explicit ServerConnection(const SubmitWaits& waits, size_t maxReceived = kMaxReceivedBytes);
  ~ServerConnection();
  ServerConnection(const ServerConnection&) = delete;
  ServerConnection& operator=(const ServerConnection&) = delete;

  // Null when no server accepted the connection.
  http_t* get() const { return http_; }
  // The request advanced (data taken, an answer read): the silence starts again.
  void progressed();
  // 'keepWaiting()' - Looked at between reads on this thread: false (and the stop noted)
  // when the wait must end.
  bool keepWaiting();
  bool stopped() const { return stop() != WaitStop::None; }
  WaitStop stop() const;
  // The user (or a signal, or the terminal's end) ended the wait.
  bool cancelled() const;
  // The signal that ended the wait, or 0.
  int stopSignal() const;
  // 'stopReason()' - Why the wait ended, for the user.
  std::string stopReason() const;
  // 'noteStop()' - End the wait for why (the first reason stays).
  void noteStop(WaitStop why);
  // 'holdUserStops()' - While seconds > 0, the user's Cancel, a signal or a lost terminal
  // end the wait only that long after they came: the answer to a request that makes
  // something (a Create-Job's job ID) may still come in that time. 0 ends the hold; a
  // stop that came meanwhile then takes effect.
  void holdUserStops(double seconds);
  // 'interrupted()' - Whether the user (a signal, the terminal's end) asked to stop, held
  // back or in effect.
  bool interrupted() const;

 private:
  struct Watch;
  static int KeepWaiting(http_t*, void* data);

  SubmitWaits waits_;
  std::unique_ptr<Watch> watch_;
  http_t* http_ = nullptr;
};

// 'PrinterURI()' - "ipp://localhost/printers/QUEUE", the queue's name escaped.
std::string PrinterURI(const std::string& queue);

}  // namespace host
