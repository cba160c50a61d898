// Destinations.cpp - cupsGetNamedDest and cupsGetDests2, as lp uses them.
#include "Destinations.h"

#include <cups/cups.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "ServerConnection.h"
#include "ServerExchange.h"
#include "ServerName.h"
#include "UserMessages.h"

namespace host {
namespace {

// How long opening a destination may take in all, whatever the server does.
constexpr double kLookupSeconds = 4.5;

// 'LookupWaits()' - The bounded waits of one lookup, which end at deadline; the user
// cannot cancel them (the dialog is not up yet, and a signal ends the program).
SubmitWaits LookupWaits(WaitClock::time_point deadline) {
  SubmitWaits waits;
  waits.silenceSeconds = kLookupSeconds;
  waits.deadline = deadline;
  return waits;
}

// 'OpeningProblem()' - Why a wait of the lookup ended: past the deadline, the server did
// not answer (in time).
std::string OpeningProblem(const ServerConnection& connection) {
  WaitStop stop = connection.stop();
  if (stop == WaitStop::Silence || stop == WaitStop::Deadline)
    return Describe(Failure::ServerSilent, {ServerName()});
  return connection.stopReason();
}

// 'ExchangeProblem()' - An exchange's failure while opening, for the user.
std::string ExchangeProblem(const ServerConnection& connection, const ExchangeResult& result) {
  return result.status == ExchangeStatus::Stopped ? OpeningProblem(connection) : result.problem(connection);
}

// CUPS queue names that a PPD path can carry as they stand: printable characters but
// space, '/', '#', '\\' and '?', at most 127 bytes.
bool IsPlainQueueName(std::string_view name) {
  if (name.empty() || name.size() > 127) return false;
  return std::none_of(name.begin(), name.end(), [](unsigned char c) {
    return c <= ' ' || c == 127 || c == '/' || c == '#' || c == '\\' || c == '?';
  });
}

// 'AskForPPD()' - GET the queue's PPD (at most kMaxPPDBytes) into a private in-memory
// file; ppd holds it when the server sent one. False with error set when the server
// failed (a status such as 404 is no failure: the queue has no PPD there).
bool AskForPPD(ServerConnection& connection, const std::string& queue, FetchedPPD& ppd, std::string& error) {
  int fd = memfd_create("printdialog-ppd", MFD_CLOEXEC);
  if (fd < 0) return true;  // the platform fetches it itself then
  ExchangeResult result = FetchFile(connection, "/printers/" + queue + ".ppd", fd, kMaxPPDBytes);
  if (result.status == ExchangeStatus::OK && lseek(fd, 0, SEEK_SET) == 0) {
    ppd.adopt(fd, queue);
    return true;
  }
  close(fd);
  if (result.status == ExchangeStatus::OK || result.status == ExchangeStatus::HttpStatus) return true;
  error =
      result.status == ExchangeStatus::TooLarge
          ? Describe(Failure::PPDTooLarge, {ServerName(), queue, std::to_string(kMaxPPDBytes >> 20) + " MiB"})
          : ExchangeProblem(connection, result);
  return false;
}

// 'AskServer()' - One small IPP question of our own; "" when the server answered it as
// a server does (whatever the IPP status), else what went wrong.
std::string AskServer(ServerConnection& connection, ipp_op_t operation, const std::string& queue = "") {
  Ipp request(ippNewRequest(operation));
  if (!queue.empty()) {
    std::string uri = PrinterURI(queue);
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
  }
  ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
               "printer-name");
  ExchangeResult result;
  Ipp answer = ExchangeIpp(connection, std::move(request), "/", result);
  return result.status == ExchangeStatus::OK ? "" : ExchangeProblem(connection, result);
}

// 'FirstQuestion()' - Ask the server a first question over the bounded connection: the
// queue's PPD when one is wanted, else a cheap CUPS-Get-Default. libcups's destination
// calls fall back to connections of their own, with long waits, once one of ours is
// given up on, so a silent or babbling server must be found before them. "" when the
// server answered (or nobody accepts: libcups then fails fast by itself).
std::string FirstQuestion(ServerConnection& connection, const std::string& queue = "",
                          FetchedPPD* ppd = nullptr) {
  if (!connection.get()) return connection.stopped() ? OpeningProblem(connection) : "";
  std::string error;
  if (ppd) {
    AskForPPD(connection, queue, *ppd, error);
    return error;
  }
  return AskServer(connection, IPP_OP_CUPS_GET_DEFAULT);
}

// 'Diagnose()' - After libcups's own lookup failed: asked again by us, did the server
// answer as a server does? "" when it did (the lookup's own reason holds), else what
// went wrong with it.
std::string Diagnose(WaitClock::time_point deadline, ipp_op_t operation, const std::string& queue = "") {
  ServerConnection connection(LookupWaits(deadline));
  if (!connection.get()) return connection.stopped() ? OpeningProblem(connection) : "";
  return AskServer(connection, operation, queue);
}

// Options that libcups fills in from the server's printer attributes: they describe the
// queue and are no job options.
bool IsServerAttribute(std::string_view name) {
  static constexpr std::string_view kNames[] = {"auth-info-required", "device-uri", "job-sheets-default"};
  return name.starts_with("printer-") || name.starts_with("marker-") ||
         std::find(std::begin(kNames), std::end(kNames), name) != std::end(kNames);
}

Destination FromCups(const cups_dest_t& dest) {
  Destination destination;
  destination.name = dest.name ? dest.name : "";
  destination.instance = dest.instance ? dest.instance : "";
  destination.isDefault = dest.is_default != 0;
  for (int i = 0; i < dest.num_options; ++i) {
    const cups_option_t& option = dest.options[i];
    if (!option.name) continue;
    if (!IsServerAttribute(option.name))
      destination.savedOptions.emplace_back(option.name, option.value ? option.value : "");
    else if (std::string_view(option.name) == "device-uri" && option.value)
      destination.deviceURI = option.value;
  }
  return destination;
}

// True when the environment names the default destination, as libcups reads it
// (PRINTER=lp means no choice, as with lp).
bool EnvironmentNamesDestination() {
  const char* lpdest = std::getenv("LPDEST");
  const char* printer = std::getenv("PRINTER");
  return (lpdest && *lpdest) || (printer && *printer && std::string_view(printer) != "lp");
}

int CountDestinations(http_t* http) {
  cups_dest_t* dests = nullptr;
  int count = cupsGetDests2(http, &dests);
  cupsFreeDests(count, dests);
  return count;
}

}  // namespace

FetchedPPD::~FetchedPPD() {
  if (fd_ >= 0) close(fd_);
}

void FetchedPPD::adopt(int fd, std::string queue) {
  if (fd_ >= 0) close(fd_);
  fd_ = fd;
  queue_ = std::move(queue);
}

int FetchedPPD::release() {
  int fd = fd_;
  fd_ = -1;
  return fd;
}

DestinationLookup FindDestination(const std::string& spelling, Destination& destination, std::string& error,
                                  FetchedPPD* ppd) {
  const WaitClock::time_point deadline =
      WaitClock::now() + std::chrono::milliseconds(static_cast<int>(kLookupSeconds * 1000));
  std::string name = spelling, instance;
  if (size_t slash = spelling.find('/'); slash != std::string::npos) {
    name = spelling.substr(0, slash);
    instance = spelling.substr(slash + 1);
  }
  // A connection of our own, so that a silent server is given up on. When none accepts,
  // that is said now, as lp says it: the sample printer is only for a server that
  // answered that it has no destination.
  auto probe = std::make_unique<ServerConnection>(LookupWaits(deadline));
  if (!probe->get()) {
    error = Describe(Failure::ServerUnreachable, {ServerName()});
    return DestinationLookup::Failed;
  }
  bool askedForPPD = ppd && IsPlainQueueName(name);
  if (error = FirstQuestion(*probe, name, askedForPPD ? ppd : nullptr); !error.empty())
    return DestinationLookup::Failed;
  // cupsd answers a request that follows a file download on the same connection
  // milliseconds late (about 2 ms of the lookup's 3 here); the destination is asked on a
  // new connection once the PPD came over this one.
  if (askedForPPD && probe->get()) probe = std::make_unique<ServerConnection>(LookupWaits(deadline));
  ServerConnection& connection = *probe;
  cups_dest_t* dest = cupsGetNamedDest(connection.get(), name.empty() ? nullptr : name.c_str(),
                                       instance.empty() ? nullptr : instance.c_str());
  if (connection.stopped()) {
    if (dest) cupsFreeDests(1, dest);
    error = OpeningProblem(connection);
    return DestinationLookup::Failed;
  }
  if (dest) {
    destination = FromCups(*dest);
    cupsFreeDests(1, dest);
    // The default's PPD, now that its name is known, over the connection that answered.
    if (ppd && !askedForPPD && connection.get() && IsPlainQueueName(destination.name) &&
        !AskForPPD(connection, destination.name, *ppd, error))
      return DestinationLookup::Failed;
    return DestinationLookup::Found;
  }
  std::string reason = cupsLastErrorString() ? cupsLastErrorString() : "";
  if (spelling.empty() && !EnvironmentNamesDestination()) {
    int count = CountDestinations(connection.get());
    if (connection.stopped()) {
      error = OpeningProblem(connection);
      return DestinationLookup::Failed;
    }
    // No destination at all, unless the server's list was no answer.
    if (count == 0) {
      if (connection.get() && !(error = Diagnose(deadline, IPP_OP_CUPS_GET_PRINTERS)).empty())
        return DestinationLookup::Failed;
      return DestinationLookup::NoneExists;
    }
  }
  // A server that answered nonsense is named as such, not as one without the queue
  // (libcups reports "not found" for both).
  if (connection.get() &&
      !(error =
            Diagnose(deadline, name.empty() ? IPP_OP_CUPS_GET_DEFAULT : IPP_OP_GET_PRINTER_ATTRIBUTES, name))
           .empty())
    return DestinationLookup::Failed;
  if (spelling.empty())
    error = "no default destination: " + reason + " (choose one with -d)";
  else
    error = "no destination \"" + spelling + "\": " + reason;
  return DestinationLookup::Failed;
}

std::vector<Destination> ListDestinations() {
  auto deadline = WaitClock::now() + std::chrono::milliseconds(static_cast<int>(kLookupSeconds * 1000));
  ServerConnection connection(LookupWaits(deadline));
  if (!FirstQuestion(connection).empty()) return {};
  cups_dest_t* dests = nullptr;
  int count = cupsGetDests2(connection.get(), &dests);
  std::vector<Destination> list;
  for (int i = 0; i < count; ++i) list.push_back(FromCups(dests[i]));
  cupsFreeDests(count, dests);
  std::stable_sort(list.begin(), list.end(), [](const Destination& a, const Destination& b) {
    if (a.isDefault != b.isDefault) return a.isDefault;
    return a.spelling() < b.spelling();
  });
  return list;
}

}  // namespace host
