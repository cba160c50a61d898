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
#include "ServerName.h"
#include "UserMessages.h"

namespace host {
namespace {

// How long a destination lookup waits for a server that stops answering.
constexpr double kLookupSeconds = 4.5;

// 'LookupWaits()' - The bounded wait of one lookup; the user cannot cancel it (the dialog
// is not up yet), but it never lasts longer than kLookupSeconds of silence.
SubmitWaits LookupWaits() {
  return SubmitWaits{kLookupSeconds, {}};
}

// CUPS queue names that a PPD path can carry as they stand: printable characters but
// space, '/', '#', '\\' and '?', at most 127 bytes.
bool IsPlainQueueName(std::string_view name) {
  if (name.empty() || name.size() > 127) return false;
  return std::none_of(name.begin(), name.end(), [](unsigned char c) {
    return c <= ' ' || c == 127 || c == '/' || c == '#' || c == '\\' || c == '?';
  });
}

// 'AskForPPD()' - GET the queue's PPD into a private in-memory file; ppd holds it when
// the server sent one. False when the question could not be asked.
bool AskForPPD(http_t* http, const std::string& queue, FetchedPPD& ppd) {
  int fd = memfd_create("printdialog-ppd", MFD_CLOEXEC);
  if (fd < 0) return false;
  std::string resource = "/printers/" + queue + ".ppd";
  if (cupsGetFd(http, resource.c_str(), fd) == HTTP_STATUS_OK && lseek(fd, 0, SEEK_SET) == 0)
    ppd.adopt(fd, queue);
  else
    close(fd);
  return true;
}

// 'ServerIsSilent()' - Ask the server a first question over the bounded connection: the
// queue's PPD when one is wanted, else a cheap CUPS-Get-Default. libcups's destination
// calls fall back to connections of their own, with long waits, once one of ours is
// given up on, so a silent server must be found before them.
bool ServerIsSilent(ServerConnection& connection, const std::string& queue = "", FetchedPPD* ppd = nullptr) {
  if (!connection.get()) return false;  // nobody accepts: libcups fails fast by itself
  if (!ppd || !AskForPPD(connection.get(), queue, *ppd)) {
    ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_DEFAULT);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "printer-name");
    ippDelete(cupsDoRequest(connection.get(), request, "/"));
  }
  return connection.stopped();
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
  std::string name = spelling, instance;
  if (size_t slash = spelling.find('/'); slash != std::string::npos) {
    name = spelling.substr(0, slash);
    instance = spelling.substr(slash + 1);
  }
  // A connection of our own, so that a silent server is given up on. When none accepts,
  // that is said now, as lp says it: the sample printer is only for a server that
  // answered that it has no destination.
  auto probe = std::make_unique<ServerConnection>(LookupWaits());
  if (!probe->get()) {
    error = Describe(Failure::ServerUnreachable, {ServerName()});
    return DestinationLookup::Failed;
  }
  bool askedForPPD = ppd && IsPlainQueueName(name);
  if (ServerIsSilent(*probe, name, askedForPPD ? ppd : nullptr)) {
    error = Describe(Failure::ServerSilent, {ServerName()});
    return DestinationLookup::Failed;
  }
  // cupsd answers a request that follows a file download on the same connection
  // milliseconds late (about 2 ms of the lookup's 3 here); the destination is asked on a
  // new connection once the PPD came over this one.
  if (askedForPPD && probe->get()) probe = std::make_unique<ServerConnection>(LookupWaits());
  ServerConnection& connection = *probe;
  connection.progressed();
  cups_dest_t* dest = cupsGetNamedDest(connection.get(), name.empty() ? nullptr : name.c_str(),
                                       instance.empty() ? nullptr : instance.c_str());
  if (connection.stopped()) {
    if (dest) cupsFreeDests(1, dest);
    error = Describe(Failure::ServerSilent, {ServerName()});
    return DestinationLookup::Failed;
  }
  if (dest) {
    destination = FromCups(*dest);
    cupsFreeDests(1, dest);
    // The default's PPD, now that its name is known, over the connection that answered.
    if (ppd && !askedForPPD && connection.get() && IsPlainQueueName(destination.name)) {
      connection.progressed();
      AskForPPD(connection.get(), destination.name, *ppd);
      if (connection.stopped()) {
        error = Describe(Failure::ServerSilent, {ServerName()});
        return DestinationLookup::Failed;
      }
    }
    return DestinationLookup::Found;
  }
  if (spelling.empty() && !EnvironmentNamesDestination() && CountDestinations(connection.get()) == 0 &&
      !connection.stopped())
    return DestinationLookup::NoneExists;
  if (connection.stopped()) {
    error = Describe(Failure::ServerSilent, {ServerName()});
    return DestinationLookup::Failed;
  }
  std::string reason = cupsLastErrorString() ? cupsLastErrorString() : "";
  if (spelling.empty())
    error = "no default destination: " + reason + " (choose one with -d)";
  else
    error = "no destination \"" + spelling + "\": " + reason;
  return DestinationLookup::Failed;
}

std::vector<Destination> ListDestinations() {
  ServerConnection connection(LookupWaits());
  if (ServerIsSilent(connection)) return {};
  connection.progressed();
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
