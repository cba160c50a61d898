// Destinations.cpp - cupsGetNamedDest and cupsGetDests2, as lp uses them.
#include "Destinations.h"

#include <cups/cups.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace host {
namespace {

// Options that libcups fills in from the server's printer attributes: they describe the
// queue and are no job options.
bool IsServerAttribute(std::string_view name) {
  // These have no prefix in common with the others, so they are matched whole:
  // "job-sheets-default" is dropped, while "job-sheets" stays a job option.
  static constexpr std::string_view kNames[] = {"auth-info-required", "device-uri", "job-sheets-default"};
  return name.starts_with("printer-") || name.starts_with("marker-") ||
         std::find(std::begin(kNames), std::end(kNames), name) != std::end(kNames);
}

// Copies everything out of the libcups record, so the caller may free dest afterwards. Null
// strings become "", since a std::string must not be built from a null pointer.
Destination FromCups(const cups_dest_t& dest) {
  Destination destination;
  destination.name = dest.name ? dest.name : "";
  destination.instance = dest.instance ? dest.instance : "";
  destination.isDefault = dest.is_default != 0;
  for (int i = 0; i < dest.num_options; ++i) {
    const cups_option_t& option = dest.options[i];
    if (option.name && !IsServerAttribute(option.name))
      destination.savedOptions.emplace_back(option.name, option.value ? option.value : "");
  }
  return destination;
}

// True when the environment names the default destination, as libcups reads it
// (PRINTER=lp means no choice, as with lp).
bool EnvironmentNamesDestination() {
  // A variable that is set but empty counts as not set.
  const char* lpdest = std::getenv("LPDEST");
  const char* printer = std::getenv("PRINTER");
  return (lpdest && *lpdest) || (printer && *printer && std::string_view(printer) != "lp");
}

int CountDestinations() {
  cups_dest_t* dests = nullptr;
  int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
  cupsFreeDests(count, dests);
  return count;
}

}  // namespace

DestinationLookup FindDestination(const std::string& spelling, Destination& destination, std::string& error) {
  std::string name = spelling, instance;
  // Split at the first slash: "Office/draft" asks for the queue Office with the instance draft.
  // Without a slash the instance stays empty.
  if (size_t slash = spelling.find('/'); slash != std::string::npos) {
    name = spelling.substr(0, slash);
    instance = spelling.substr(slash + 1);
  }
  // A null name asks libcups for the default destination, and a null instance for the plain queue;
  // empty strings would not mean the same.
  cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.empty() ? nullptr : name.c_str(),
                                       instance.empty() ? nullptr : instance.c_str());
  if (dest) {
    destination = FromCups(*dest);
    cupsFreeDests(1, dest);
    return DestinationLookup::Found;
  }
  // All three must hold before the caller may fall back to the sample printer. A name given in the
  // call or the environment makes it a failure instead, so a mistyped queue is reported and not
  // quietly replaced. The list is fetched last, only when nothing was named.
  if (spelling.empty() && !EnvironmentNamesDestination() && CountDestinations() == 0)
    return DestinationLookup::NoneExists;
  std::string reason = cupsLastErrorString() ? cupsLastErrorString() : "";
  if (spelling.empty())
    error = "no default destination: " + reason + " (choose one with -d)";
  else
    error = "no destination \"" + spelling + "\": " + reason;
  return DestinationLookup::Failed;
}

std::vector<Destination> ListDestinations() {
  cups_dest_t* dests = nullptr;
  int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
  std::vector<Destination> list;
  for (int i = 0; i < count; ++i) list.push_back(FromCups(dests[i]));
  cupsFreeDests(count, dests);
  // The default wins whatever its name: a default "Zebra" comes before "Alpha". The rest compare
  // by spelling, so "Office" comes right before "Office/draft".
  std::stable_sort(list.begin(), list.end(), [](const Destination& a, const Destination& b) {
    if (a.isDefault != b.isDefault) return a.isDefault;
    return a.spelling() < b.spelling();
  });
  return list;
}

}  // namespace host
