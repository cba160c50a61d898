// CFText.cpp - UTF-8 text to and from CF strings.
#include "CFText.h"

#include <vector>

namespace printcore {

std::optional<std::string> utf8(CFStringRef string) {
  if (!string) return std::nullopt;
  // The length counts UTF-16 units, and the maximum is a worst case of 3 UTF-8 bytes for each; the
  // extra byte is for the terminator. A 4-unit string gets 12 + 1 = 13 bytes.
  const CFIndex size = CFStringGetMaximumSizeForEncoding(CFStringGetLength(string), kCFStringEncodingUTF8) + 1;
  // A length too large to size comes back as kCFNotFound (-1), which the added 1 turns into 0, so
  // it is refused before any buffer is made.
  if (size <= 0) return std::nullopt;
  std::vector<char> buffer(static_cast<size_t>(size));
  if (!CFStringGetCString(string, buffer.data(), size, kCFStringEncodingUTF8)) return std::nullopt;
  return std::string(buffer.data());
}

cf::CFRef<CFStringRef> makeString(const std::string& text) {
  return cf::CFRef<CFStringRef>::adopt(CFStringCreateWithBytes(kCFAllocatorDefault,
                                                               reinterpret_cast<const UInt8*>(text.data()),
                                                               static_cast<CFIndex>(text.size()),
                                                               kCFStringEncodingUTF8, false));
}

}  // namespace printcore
