// Destinations.cpp - destinations as lp finds them, asked with our own bounded requests.
#include "Destinations.h"

#include <cups/cups.h>
#include <strings.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include "LpOptions.h"
#include "PrinterQueries.h"
#include "ServerConnection.h"
#include "ServerExchange.h"
#include "ServerName.h"
#include "UserMessages.h"

namespace host {
namespace {

// How long opening a destination may take in all, whatever the server does.
constexpr double kLookupSeconds = 4.5;

// 'LookupWaits()' - The bounded waits of one lookup, which end at deadline, or when the
// user stops them as stops allows.
SubmitWaits LookupWaits(WaitClock::time_point deadline, const LookupStops& stops = {}) {
  SubmitWaits waits;
  waits.silenceSeconds = kLookupSeconds;
  waits.deadline = deadline;
  waits.cancelRequested = stops.cancelRequested;
  waits.terminalFd = stops.terminalFd;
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

// Options that the server reports of a queue: they describe it and are no job options,
// also where an lpoptions line holds one.
bool IsServerAttribute(std::string_view name) {
  static constexpr std::string_view kNames[] = {"auth-info-required", "device-uri", "job-sheets-default"};
  return name.starts_with("printer-") || name.starts_with("marker-") ||
         std::find(std::begin(kNames), std::end(kNames), name) != std::end(kNames);
}

// 'JobOptionsOf()' - The saved options that are job options.
SavedOptions JobOptionsOf(SavedOptions options) {
  std::erase_if(options, [](const auto& option) { return IsServerAttribute(option.first); });
  return options;
}

// 'Merged()' - over on top of under, option for option.
SavedOptions Merged(SavedOptions under, const SavedOptions& over) {
  for (const auto& option : over) SetOption(under, option.first, option.second);
  return under;
}

bool SameName(const std::string& a, const std::string& b) {
  return strcasecmp(a.c_str(), b.c_str()) == 0;
}

// 'LookupProblem()' - What went wrong with a question of the lookup: the wait's end, or
// what the server did.
std::string LookupProblem(const ServerConnection& connection, const std::string& reason) {
  return connection.stopped() ? OpeningProblem(connection) : reason;
}

// 'Spelling()' - "NAME" or "NAME/INSTANCE".
std::string Spelling(const std::string& name, const std::string& instance) {
  return instance.empty() ? name : name + "/" + instance;
}

// Tells the caller, however a lookup ends, whether a wait of it was stopped.
struct NoteStop {
  const ServerConnection& connection;
  WaitStop* stop;
  ~NoteStop() {
    if (stop) *stop = connection.stop();
  }
};

}  // namespace

FetchedPPD::~FetchedPPD() {
  if (fd_ >= 0) close(fd_);
}

void FetchedPPD::adopt(int fd, std::string queue) {
  if (fd_ >= 0) close(fd_);
  fd_ = fd;
  none_ = false;
  queue_ = std::move(queue);
}

void FetchedPPD::noneFor(std::string queue) {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  none_ = true;
  queue_ = std::move(queue);
}

bool FetchPPD(ServerConnection& connection, const std::string& queue, FetchedPPD& ppd, std::string& error) {
  int fd = memfd_create("printdialog-ppd", MFD_CLOEXEC);
  if (fd < 0) {
    error = "cannot hold the PPD of \"" + queue + "\" in memory: " + std::strerror(errno);
    return false;
  }
  ExchangeResult result = FetchFile(connection, "/printers/" + queue + ".ppd", fd, kMaxPPDBytes);
  if (result.status == ExchangeStatus::OK && lseek(fd, 0, SEEK_SET) == 0) {
    ppd.adopt(fd, queue);
    return true;
  }
  close(fd);
  if (result.status == ExchangeStatus::HttpStatus && result.httpStatus == HTTP_STATUS_NOT_FOUND) {
    ppd.noneFor(queue);
    return true;
  }
  error =
      result.status == ExchangeStatus::TooLarge
          ? Describe(Failure::PPDTooLarge, {ServerName(), queue, std::to_string(kMaxPPDBytes >> 20) + " MiB"})
          : ExchangeProblem(connection, result);
  return false;
}

int FetchedPPD::release() {
  int fd = fd_;
  fd_ = -1;
  return fd;
}

bool FetchQueuePPD(const std::string& queue, FetchedPPD& ppd, std::string& error) {
  ServerConnection connection(
      LookupWaits(WaitClock::now() + std::chrono::milliseconds(static_cast<int>(kLookupSeconds * 1000))));
  if (!connection.get()) {
    error = connection.stopped() ? OpeningProblem(connection)
                                 : Describe(Failure::ServerUnreachable, {ServerName()});
    return false;
  }
  return FetchPPD(connection, queue, ppd, error);
}

DestinationLookup FindDestination(const std::string& spelling, Destination& destination, std::string& error,
                                  FetchedPPD* ppd, const LookupStops& stops, WaitStop* stop) {
  const WaitClock::time_point deadline =
      WaitClock::now() + std::chrono::milliseconds(static_cast<int>(kLookupSeconds * 1000));
  // The name as given, else the default that the user names, else the server's.
  NamedDefault named;
  if (spelling.empty()) {
    named = UserDefault();
  } else {
    size_t slash = spelling.find('/');
    named.name = spelling.substr(0, slash);
    if (slash != std::string::npos) named.instance = spelling.substr(slash + 1);
  }
  // When no server accepts, that is said now, as lp says it: the sample printer is only
  // for a server that answered that it has no destination.
  ServerConnection connection(LookupWaits(deadline, stops));
  // However the lookup ends, the caller learns whether a wait was stopped.
  NoteStop noteStop{connection, stop};
  if (!connection.get()) {
    error = connection.stopped() ? OpeningProblem(connection)
                                 : Describe(Failure::ServerUnreachable, {ServerName()});
    return DestinationLookup::Failed;
  }
  PrinterFacts facts;
  std::string reason;
  QueryOutcome outcome = AskPrinter(connection, named.name, facts, reason);
  if (outcome == QueryOutcome::Failed) {
    error = LookupProblem(connection, reason);
    return DestinationLookup::Failed;
  }
  if (outcome != QueryOutcome::Found) {
    if (!spelling.empty()) {
      error = "no destination \"" + spelling + "\": " + reason;
      return DestinationLookup::Failed;
    }
    if (named.origin != DefaultOrigin::None) {
      error = "no default destination: " + DefaultOriginText(named.origin) + " names \"" +
              Spelling(named.name, named.instance) + "\": " + reason + " (choose one with -d)";
      return DestinationLookup::Failed;
    }
    // The server has no default: none at all means the sample printer.
    std::vector<PrinterFacts> any;
    if (!AskPrinters(connection, any, error, 1)) {
      error = LookupProblem(connection, error);
      return DestinationLookup::Failed;
    }
    if (any.empty() && outcome == QueryOutcome::NotFound) return DestinationLookup::NoneExists;
    error = "no default destination: " + reason + " (choose one with -d)";
    return DestinationLookup::Failed;
  }
  destination = Destination();
  destination.name = facts.name;
  destination.instance = named.instance;
  destination.isDefault = spelling.empty();
  destination.deviceURI = facts.deviceURI;
  destination.savedOptions =
      JobOptionsOf(Merged(facts.defaults, OptionsFor(ReadLpOptions(), facts.name, named.instance)));
  // The PPD over the same connection, now that the server's spelling of the name is known.
  if (ppd && IsPlainQueueName(destination.name) && !FetchPPD(connection, destination.name, *ppd, error))
    return DestinationLookup::Failed;
  return DestinationLookup::Found;
}

std::vector<Destination> ListDestinations(std::string& problem, const LookupStops& stops, WaitStop* stop) {
  problem.clear();
  auto deadline = WaitClock::now() + std::chrono::milliseconds(static_cast<int>(kLookupSeconds * 1000));
  ServerConnection connection(LookupWaits(deadline, stops));
  NoteStop noteStop{connection, stop};
  std::vector<PrinterFacts> printers;
  if (!connection.get()) {
    problem = connection.stopped() ? OpeningProblem(connection)
                                   : Describe(Failure::ServerUnreachable, {ServerName()});
    return {};
  }
  std::string reason;
  if (!AskPrinters(connection, printers, reason)) {
    problem = LookupProblem(connection, reason);
    return {};
  }
  std::vector<LpOptionsLine> lines = ReadLpOptions();
  std::vector<Destination> list;
  for (const PrinterFacts& printer : printers) {
    Destination destination;
    destination.name = printer.name;
    destination.deviceURI = printer.deviceURI;
    destination.savedOptions = Merged(printer.defaults, OptionsFor(lines, printer.name, ""));
    list.push_back(std::move(destination));
  }
  // The instances saved for the server's destinations, each with its queue's options
  // beneath its own.
  for (const LpOptionsLine& line : lines) {
    if (line.instance.empty()) continue;
    auto queue = std::find_if(list.begin(), list.end(), [&](const Destination& d) {
      return d.instance.empty() && SameName(d.name, line.name);
    });
    bool known = std::any_of(list.begin(), list.end(), [&](const Destination& d) {
      return SameName(d.name, line.name) && SameName(d.instance, line.instance);
    });
    if (queue == list.end() || known) continue;
    Destination instance = *queue;
    instance.instance = line.instance;
    instance.savedOptions = Merged(queue->savedOptions, OptionsFor(lines, line.name, line.instance));
    list.push_back(std::move(instance));
  }
  for (Destination& destination : list) destination.savedOptions = JobOptionsOf(destination.savedOptions);
  // The user's default where it exists, else the server's.
  NamedDefault named = UserDefault();
  auto isNamed = [&](const Destination& d) {
    return SameName(d.name, named.name) && SameName(d.instance, named.instance);
  };
  bool userDefault = named.origin != DefaultOrigin::None && std::any_of(list.begin(), list.end(), isNamed);
  for (Destination& destination : list) {
    if (userDefault) {
      destination.isDefault = isNamed(destination);
    } else {
      auto printer = std::find_if(printers.begin(), printers.end(),
                                  [&](const PrinterFacts& p) { return p.name == destination.name; });
      destination.isDefault = destination.instance.empty() && printer != printers.end() && printer->isDefault;
    }
  }
  std::stable_sort(list.begin(), list.end(), [](const Destination& a, const Destination& b) {
    if (a.isDefault != b.isDefault) return a.isDefault;
    return a.spelling() < b.spelling();
  });
  return list;
}

}  // namespace host
