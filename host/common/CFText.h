// CFText.h - converting between CF strings and UTF-8 std::string.
#pragma once

#include <CoreFoundation/CoreFoundation.h>
#include <cfref/CFRef.h>

#include <string>
#include <string_view>

namespace host {

// 'ToUtf8()' - The string's text as UTF-8 ("" for null); a lone surrogate becomes U+FFFD.
std::string ToUtf8(CFStringRef string);
// 'FromUtf8()' - A new CF string from UTF-8 text; null when the bytes are not valid UTF-8.
cf::CFRef<CFStringRef> FromUtf8(std::string_view text);
// 'ToUtf16()' - The UTF-16 code units of UTF-8 text (invalid bytes become U+FFFD).
std::u16string ToUtf16(std::string_view text);
// 'IsValidUtf8()' - True when text is well-formed UTF-8.
bool IsValidUtf8(std::string_view text);

}  // namespace host
