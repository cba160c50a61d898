// Diagnostics.cpp - debug messages and dictionary dumps.
#include "Diagnostics.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>

namespace {

// The platform output's buffer: a formatted line keeps at most 255 characters.
constexpr size_t kInfoBufferSize = 256;

// 'utf8_boundary()' - Length of text without a trailing incomplete UTF-8 sequence,
// which cutting at the buffer's end can leave.
size_t utf8_boundary(const char* text, size_t length) {
  size_t start = length;
  while (start > 0 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80) --start;
  if (start == 0) return length;
  unsigned char lead = static_cast<unsigned char>(text[start - 1]);
  size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  return (length - (start - 1) < need) ? start - 1 : length;
}

}  // namespace

void MyDebugMessage(const char* msg, SInt32 value) {
  if (!msg) msg = "";
  if (std::getenv("PDEDebug")) {
    std::fprintf(stdout, "%s (%d)\n", msg, static_cast<int>(value));
    std::fflush(stdout);
    return;
  }

  char infoDeb[kInfoBufferSize];
  int written = std::snprintf(infoDeb, sizeof infoDeb, "%s (%d)", msg, static_cast<int>(value));
  if (written < 0) return;
  CFStringEncoding encoding = CFStringGetSystemEncoding();
  CFStringRef line = CFStringCreateWithCString(kCFAllocatorDefault, infoDeb, encoding);
  if (!line && static_cast<size_t>(written) >= sizeof infoDeb) {
    // The cut may have split a character: drop its first bytes and try once more.
    infoDeb[utf8_boundary(infoDeb, sizeof infoDeb - 1)] = '\0';
    line = CFStringCreateWithCString(kCFAllocatorDefault, infoDeb, encoding);
  }
  if (!line) return;
  CFShow(line);
  CFRelease(line);
}

void divulgeDictionaryContent(CFDictionaryRef theArray) {
  if (!theArray) return;
  CFIndex count = CFDictionaryGetCount(theArray);
  if (count <= 0) return;
  std::unique_ptr<const void*[]> keys(new (std::nothrow) const void*[count]);
  std::unique_ptr<const void*[]> values(new (std::nothrow) const void*[count]);
  if (!keys || !values) return;
  CFDictionaryGetKeysAndValues(theArray, keys.get(), values.get());
  for (CFIndex i = 0; i < count; ++i) {
    CFShow(keys[i]);
    CFShow(values[i]);
  }
}
