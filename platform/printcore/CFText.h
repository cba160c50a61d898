// CFText.h - private: owned CF strings from UTF-8 text for the print-session code. The
// conversions themselves are the CF layer's (corefoundation/StringBridge.h).
#pragma once

#include <CoreFoundation/CoreFoundation.h>
#include <cfref/CFRef.h>

#include <string_view>

#include "corefoundation/StringBridge.h"

namespace printcore {

// A new string from UTF-8 bytes (null when they are not UTF-8 or memory runs out).
inline cf::CFRef<CFStringRef> makeString(std::string_view text) {
  return cf::CFRef<CFStringRef>::adopt(cf::createStringFromUtf8(kCFAllocatorDefault, text));
}

}  // namespace printcore
