// StringBridge.h - private: UTF-8 text in and out of CF strings for the collection,
// property-list, bundle and plug-in code.
#pragma once

#include <CoreFoundation/CoreFoundation.h>

#include <optional>
#include <string>
#include <string_view>

namespace cf {

// The string's text as UTF-8; nullopt for null, a string that does not convert, or one
// holding U+0000.
std::optional<std::string> utf8Of(CFStringRef string);
// A new string from UTF-8 text; null when the bytes are not UTF-8 or memory runs out.
CFStringRef createStringFromUtf8(CFAllocatorRef allocator, std::string_view text);
// text with every line after the first indented by four spaces (nested descriptions).
std::string indented(const std::string& text);
// The four characters of a type code ('CNTL' -> "CNTL").
std::string fourCharText(UInt32 code);

}  // namespace cf
