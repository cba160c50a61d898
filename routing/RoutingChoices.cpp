// RoutingChoices.cpp - finding a routing choice by its PrintTo value.
#include "RoutingChoices.h"

namespace routing {

const RoutingChoice* FindRoutingChoice(std::string_view printTo) {
  for (const RoutingChoice& choice : kRoutingChoices)
    if (choice.printTo == printTo) return &choice;
  return nullptr;
}

const RoutingChoice* JobRoutingChoice(std::string_view printTo, bool carriesPIN) {
  if (printTo.empty()) return &kRoutingChoices[carriesPIN ? 1 : 0];
  return FindRoutingChoice(printTo);
}

bool IsConfidential(std::string_view printTo) {
  return printTo == ROUTING_PRINTTO_CONF;
}

}  // namespace routing
