// CFText.cpp - CF string <-> UTF-8 conversions for the host's own output and input.
#include "CFText.h"

#include <cfref/Utf8.h>

#include <vector>

namespace host {

// Converts between CF strings and UTF-8 through UTF-16 code units. ToUtf8 and ToUtf16 are lenient
// and replace malformed input, while FromUtf8 is strict: it asks IsValidUtf8 first and only then
// builds its string from ToUtf16's units. The decoders move the index forward themselves, so the
// loops have no increment of their own.
std::string ToUtf8(CFStringRef string) {
  std::string out;
  if (!string) return out;
  CFIndex length = CFStringGetLength(string);
  if (length <= 0) return out;
  std::vector<UniChar> units(static_cast<size_t>(length));
  CFStringGetCharacters(string, CFRangeMake(0, length), units.data());
  out.reserve(units.size());
  std::u16string_view text(reinterpret_cast<const char16_t*>(units.data()), units.size());
  for (size_t i = 0; i < text.size();) {
    char32_t c = 0;
    cf::utf::DecodeUtf16(text, i, c);  // an unpaired surrogate gives U+FFFD
    cf::utf::AppendUtf8(out, c);
  }
  return out;
}

bool IsValidUtf8(std::string_view text) {
  char32_t c = 0;
  for (size_t i = 0; i < text.size();)
    if (!cf::utf::DecodeUtf8(text, i, c)) return false;
  return true;
}

std::u16string ToUtf16(std::string_view text) {
  std::u16string out;
  for (size_t i = 0; i < text.size();) {
    char32_t c = 0;
    cf::utf::DecodeUtf8(text, i, c);  // malformed bytes give U+FFFD
    cf::utf::AppendUtf16(out, c);
  }
  return out;
}

cf::CFRef<CFStringRef> FromUtf8(std::string_view text) {
  // Checked first because ToUtf16 would hide bad bytes behind U+FFFD; empty text passes and gives
  // an empty string, not null.
  if (!IsValidUtf8(text)) return {};
  std::u16string units = ToUtf16(text);
  return cf::CFRef<CFStringRef>::adopt(
      CFStringCreateWithCharacters(kCFAllocatorDefault, reinterpret_cast<const UniChar*>(units.data()),
                                   static_cast<CFIndex>(units.size())));
}

}  // namespace host
