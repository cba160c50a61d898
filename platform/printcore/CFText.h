// CFText.h - private: UTF-8 text to and from CF strings for the print-session code.
#pragma once

#include <CoreFoundation/CoreFoundation.h>
#include <cfref/CFRef.h>

#include <optional>
#include <string>

namespace printcore {

// The string as UTF-8; nullopt for null or when it cannot be converted.
std::optional<std::string> utf8(CFStringRef string);
// A new string from UTF-8 bytes (null when they are not UTF-8 or memory runs out).
cf::CFRef<CFStringRef> makeString(const std::string& text);

}  // namespace printcore
