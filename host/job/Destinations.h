// Destinations.h - CUPS destinations as lp sees them: the default (LPDEST, PRINTER, the
// lpoptions default, the server's), a named one with its saved lpoptions, and the list
// for the Printer popup. The server is asked with our own requests over a
// ServerConnection, so every answer is bounded in time and size.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace host {

class ServerConnection;
enum class WaitStop;

// How the user may end a lookup made while the dialog is up (a printer switch); SIGINT,
// SIGTERM and SIGHUP end it too while an InterruptCatcher is held.
struct LookupStops {
  // Asked a few times a second on this thread; true ends the lookup (the window pumps its
  // events here).
  std::function<bool()> cancelRequested;
  // A raw terminal watched for Esc, Ctrl-C and its going away (-1: none).
  int terminalFd = -1;
};

struct Destination {
  std::string name;      // the queue or class
  std::string instance;  // the lpoptions instance, "" for none
  bool isDefault = false;
  // The options saved for it with lpoptions (the server's own attributes left out).
  std::vector<std::pair<std::string, std::string>> savedOptions;
  // The queue's device URI as the server reported it with the destination ("" for none).
  std::string deviceURI;
  // "NAME" or "NAME/INSTANCE", as -d takes it.
  std::string spelling() const { return instance.empty() ? name : name + "/" + instance; }
};

enum class DestinationLookup { Found, NoneExists, Failed };

// Largest PPD that is read from the server (real ones are well under 1 MiB).
inline constexpr size_t kMaxPPDBytes = 8u * 1024 * 1024;

// A queue's PPD as the server sent it: a private in-memory copy, read from the start.
class FetchedPPD {
 public:
  FetchedPPD() = default;
  ~FetchedPPD();
  FetchedPPD(const FetchedPPD&) = delete;
  FetchedPPD& operator=(const FetchedPPD&) = delete;
  // The copy's descriptor, -1 when none was fetched.
  int fd() const { return fd_; }
  // The queue name that the copy was asked for, as spelled.
  const std::string& queue() const { return queue_; }
  // Whether the server answered that queue() has no PPD (a raw queue).
  bool serverHasNone() const { return none_; }
  // 'adopt()' - Hold fd, the copy fetched for queue (closed with the holder).
  void adopt(int fd, std::string queue);
  // 'noneFor()' - The server has no PPD for queue.
  void noneFor(std::string queue);
  // 'release()' - The descriptor, from now on the caller's to close.
  int release();

 private:
  int fd_ = -1;
  bool none_ = false;
  std::string queue_;
};

// 'FetchPPD()' - GET the queue's PPD over connection (at most kMaxPPDBytes) into a private
// in-memory copy; ppd holds it, or notes that the server has none (HTTP 404). False with
// error set when the server failed or the copy could not be made.
bool FetchPPD(ServerConnection& connection, const std::string& queue, FetchedPPD& ppd, std::string& error);

// 'FetchQueuePPD()' - The same over a connection of its own, within the 4.5 s that
// opening a queue may take.
bool FetchQueuePPD(const std::string& queue, FetchedPPD& ppd, std::string& error);

// 'FindDestination()' - The destination named "NAME" or "NAME/INSTANCE", or for "" the
// default that lp would use. NoneExists when no name was given (by -d, LPDEST or
// PRINTER) and the server answered that it knows no destination at all: the caller then
// uses the sample printer. Failed with a one-line reason otherwise (no server answers
// included).
// With ppd, the queue's PPD comes over the same connection once the server spelled the
// queue's name (ppd is left without a descriptor when the server has none for it). All
// of it ends within 4.5 s, or when stops says so. stop, when given, tells why a wait
// ended early (WaitStop::None when none did).
DestinationLookup FindDestination(const std::string& spelling, Destination& destination, std::string& error,
                                  FetchedPPD* ppd = nullptr, const LookupStops& stops = {},
                                  WaitStop* stop = nullptr);

// 'ListDestinations()' - Every destination the server and lpoptions know, the default
// first, then by name. Within 4.5 s, or until stops says so; an empty list with problem
// set when the server failed or a wait was stopped (stop, when given, tells why), an
// empty list with problem "" when the server has no destination.
std::vector<Destination> ListDestinations(std::string& problem, const LookupStops& stops = {},
                                          WaitStop* stop = nullptr);

}  // namespace host
