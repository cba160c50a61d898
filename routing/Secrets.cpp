// Secrets.cpp - the secret entries.
#include "Secrets.h"

#include "RoutingNames.h"

namespace routing {

bool IsSecretEntry(std::string_view name) {
  return name == kHoldKeyEntry;
}

}  // namespace routing
