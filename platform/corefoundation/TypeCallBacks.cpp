// TypeCallBacks.cpp - describing the items of collections.
#include "TypeCallBacks.h"

#include <cstdio>

#include "StringBridge.h"

namespace cf {

std::string describeItem(CFStringRef (*copyDescription)(const void*), const void* item) {
  if (copyDescription) {
    CFStringRef description = copyDescription(item);
    std::string text = utf8Of(description).value_or("?");
    // The callback returns a new reference, so it is released here, after its text was copied out;
    // CFRelease must not be given null.
    if (description) CFRelease(description);
    return text;
  }
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "<%p>", item);
  return buffer;
}

}  // namespace cf
