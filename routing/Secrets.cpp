// Secrets.cpp - the secret entries.
#include "Secrets.h"

#include "RoutingNames.h"

namespace routing {

namespace {

// 'SameName()' - Option names compared as libcups compares them: ASCII letters in either case.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

bool IsSecretEntry(std::string_view name) {
  return SameName(name, kHoldKeyEntry) || SameName(name, kJobPasswordOption);
}

}  // namespace routing
