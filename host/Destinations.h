// Destinations.h - CUPS destinations as lp sees them, through libcups's destination API:
// the default (LPDEST, PRINTER, the lpoptions default, the server's), a named one with
// its saved lpoptions, and the list for the Printer popup.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace host {

struct Destination {
  std::string name;      // the queue or class
  std::string instance;  // the lpoptions instance, "" for none
  bool isDefault = false;
  // The options saved for it with lpoptions (the server's own attributes left out).
  std::vector<std::pair<std::string, std::string>> savedOptions;
  // "NAME" or "NAME/INSTANCE", as -d takes it.
  std::string spelling() const { return instance.empty() ? name : name + "/" + instance; }
};

enum class DestinationLookup { Found, NoneExists, Failed };

// 'FindDestination()' - The destination named "NAME" or "NAME/INSTANCE", or for "" the
// default that lp would use. NoneExists when no name was given (by -d, LPDEST or
// PRINTER) and the server knows no destination at all (or no server answers): the
// caller then uses the sample printer. Failed with a one-line reason otherwise.
DestinationLookup FindDestination(const std::string& spelling, Destination& destination, std::string& error);

// 'ListDestinations()' - Every destination the server and lpoptions know, the default
// first, then by name.
std::vector<Destination> ListDestinations();

}  // namespace host
