// StringBridge.cpp - UTF-8 conversions through the string API, so that every encoding
// rule (no truncation, invalid bytes refused) lives in one place.
#include "StringBridge.h"

#include <vector>

namespace cf {

std::optional<std::string> utf8Of(CFStringRef string) {
  if (!string) return std::nullopt;
  // A U+0000 would cut the text short (a path, a key) without notice: refuse it.
  CFIndex length = CFStringGetLength(string);
  std::vector<UniChar> units(static_cast<size_t>(length));
  if (length > 0) CFStringGetCharacters(string, CFRangeMake(0, length), units.data());
  for (UniChar unit : units)
    if (unit == 0) return std::nullopt;
  CFIndex size = CFStringGetMaximumSizeForEncoding(CFStringGetLength(string), kCFStringEncodingUTF8) + 1;
  if (size <= 0) return std::nullopt;
  std::vector<char> buffer(static_cast<size_t>(size));
  if (!CFStringGetCString(string, buffer.data(), size, kCFStringEncodingUTF8)) return std::nullopt;
  return std::string(buffer.data());
}

CFStringRef createStringFromUtf8(CFAllocatorRef allocator, std::string_view text) {
  return CFStringCreateWithBytes(allocator, reinterpret_cast<const UInt8*>(text.data()),
                                 static_cast<CFIndex>(text.size()), kCFStringEncodingUTF8, false);
}

std::string indented(const std::string& text) {
  std::string result;
  result.reserve(text.size());
  for (char c : text) {
    result += c;
    if (c == '\n') result += "    ";
  }
  return result;
}

std::string fourCharText(UInt32 code) {
  std::string text(4, ' ');
  for (int i = 0; i < 4; ++i) text[static_cast<size_t>(i)] = static_cast<char>((code >> (24 - 8 * i)) & 0xFF);
  return text;
}

}  // namespace cf
