// CFStringText.h - CF strings to and from UTF-8 for tests: readable assertions and
// owned strings made from literals.
#pragma once

#include <CoreFoundation/CoreFoundation.h>
#include <cfref/CFRef.h>

#include <string>

// UTF-8 text of a CF string; "<null>" for null, "<unconvertible>" when it has no UTF-8 form.
inline std::string TextOf(CFStringRef string) {
  if (!string) return "<null>";
  CFIndex size = CFStringGetMaximumSizeForEncoding(CFStringGetLength(string), kCFStringEncodingUTF8) + 1;
  std::string buffer(static_cast<size_t>(size), '\0');
  if (!CFStringGetCString(string, buffer.data(), size, kCFStringEncodingUTF8)) return "<unconvertible>";
  buffer.resize(std::char_traits<char>::length(buffer.c_str()));
  return buffer;
}

// A new CF string of UTF-8 text; null for null text or text that is not UTF-8.
inline cf::CFRef<CFStringRef> StringOf(const char* text) {
  return cf::CFRef<CFStringRef>::adopt(
      CFStringCreateWithCString(kCFAllocatorDefault, text, kCFStringEncodingUTF8));
}
inline cf::CFRef<CFStringRef> StringOf(const std::string& text) {
  return StringOf(text.c_str());
}
