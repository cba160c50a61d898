// TypeCallBacks.cpp - describing the items of collections.
#include "TypeCallBacks.h"

#include <cfref/CFRef.h>

#include <cstdio>

#include "StringBridge.h"

namespace cf {

std::string describeItem(CFStringRef (*copyDescription)(const void*), const void* item) {
  if (copyDescription) {
    // The callback returns a reference the caller owns, so it is adopted, not retained again.
    auto description = CFRef<CFStringRef>::adopt(copyDescription(item));
    return utf8Of(description.get()).value_or("?");
  }
  // Room for a 64-bit address: brackets, 0x, sixteen digits and the terminator.
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "<%p>", item);
  return buffer;
}

}  // namespace cf
