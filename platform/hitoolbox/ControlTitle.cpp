// ControlTitle.cpp - titles as length-prefixed bytes and as CF strings.
//
// Bytes set through SetControlTitle read back byte for byte; a CF title is kept as given
// and its bytes are made in the application's text encoding (a character it lacks
// becomes '?'), cut at 255 bytes.
#include <Carbon/Gestalt.h>

#include <cstring>

#include "Control.h"

using namespace platform::toolbox;

namespace platform::toolbox {

std::u16string textOf(CFStringRef string) {
  if (!string) return {};
  std::u16string text(static_cast<size_t>(CFStringGetLength(string)), u'\0');
  if (!text.empty())
    CFStringGetCharacters(string, CFRangeMake(0, static_cast<CFIndex>(text.size())),
                          reinterpret_cast<UniChar*>(text.data()));
  return text;
}

bool copyTextOf(CFStringRef string, std::u16string& text) noexcept {
  return cf::guarded(false, [&] {
    text = textOf(string);
    return true;
  });
}

CFStringRef makeString(const std::u16string& text) {
  return CFStringCreateWithCharacters(kCFAllocatorDefault, reinterpret_cast<const UniChar*>(text.data()),
                                      static_cast<CFIndex>(text.size()));
}

}  // namespace platform::toolbox

namespace {

constexpr size_t kMaxTitleBytes = 255;

CFStringEncoding titleEncoding() {
  return static_cast<CFStringEncoding>(GetApplicationTextEncoding());
}

// The bytes of one UTF-16 unit in encoding, or "?" when it has none.
std::string unitBytes(char16_t unit, CFStringEncoding encoding) {
  auto string = cf::CFRef<CFStringRef>::adopt(
      CFStringCreateWithCharacters(kCFAllocatorDefault, reinterpret_cast<const UniChar*>(&unit), 1));
  char buffer[8];
  if (!string || !CFStringGetCString(string.get(), buffer, sizeof buffer, encoding) || buffer[0] == '\0')
    return "?";
  return buffer;
}

std::string bytesOf(CFStringRef string) {
  CFStringEncoding encoding = titleEncoding();
  char whole[4 * kMaxTitleBytes + 1];
  if (CFStringGetCString(string, whole, sizeof whole, encoding) && std::strlen(whole) <= kMaxTitleBytes)
    return whole;
  // Too long, or a character the encoding lacks: unit by unit, up to 255 bytes.
  std::string bytes;
  for (char16_t unit : textOf(string)) {
    std::string next = unitBytes(unit, encoding);
    if (bytes.size() + next.size() > kMaxTitleBytes) break;
    bytes += next;
  }
  return bytes;
}

CFStringRef stringOfBytes(const std::string& bytes) {
  const auto* data = reinterpret_cast<const UInt8*>(bytes.data());
  CFStringRef string = CFStringCreateWithBytes(kCFAllocatorDefault, data, static_cast<CFIndex>(bytes.size()),
                                               titleEncoding(), false);
  if (!string)
    string = CFStringCreateWithBytes(kCFAllocatorDefault, data, static_cast<CFIndex>(bytes.size()),
                                     kCFStringEncodingMacRoman, false);
  return string;
}

}  // namespace

// 'GetControlTitle()' - The title as a length-prefixed string (title must hold 256 bytes).
void GetControlTitle(ControlRef theControl, Str255 title) {
  if (!title) return;
  title[0] = 0;
  Control* control = findControl(theControl);
  if (!control) return;
  title[0] = static_cast<unsigned char>(control->titleBytes.size());
  std::memcpy(title + 1, control->titleBytes.data(), control->titleBytes.size());
}

// 'SetControlTitle()' - Keep the length-prefixed bytes as they are.
void SetControlTitle(ControlRef theControl, ConstStr255Param title) {
  Control* control = findControl(theControl);
  if (!control || !title) return;
  // Without memory for the bytes the title stays as it was.
  cf::guarded([&] {
    std::string bytes(reinterpret_cast<const char*>(title + 1), title[0]);
    control->title.reset(stringOfBytes(bytes));
    control->titleBytes = std::move(bytes);
    noteLayoutChange();
  });
}

// 'SetControlTitleWithCFString()' - Keep a copy of the string as the title.
OSStatus SetControlTitleWithCFString(ControlRef inControl, CFStringRef inString) {
  Control* control = findControl(inControl);
  if (!control) return controlHandleInvalidErr;
  if (!inString || CFGetTypeID(inString) != CFStringGetTypeID()) return paramErr;
  auto title = cf::CFRef<CFStringRef>::adopt(CFStringCreateCopy(kCFAllocatorDefault, inString));
  if (!title) return memFullErr;
  return cf::guarded(OSStatus{memFullErr}, [&] {
    control->titleBytes = bytesOf(title.get());
    control->title = std::move(title);
    noteLayoutChange();
    return OSStatus{noErr};
  });
}

// 'CopyControlTitleAsCFString()' - The title (new reference; empty when it has none).
OSStatus CopyControlTitleAsCFString(ControlRef inControl, CFStringRef* outString) {
  if (!outString) return paramErr;
  *outString = nullptr;
  Control* control = findControl(inControl);
  if (!control) return controlHandleInvalidErr;
  CFStringRef title =
      control->title ? static_cast<CFStringRef>(CFRetain(control->title.get())) : makeString(u"");
  if (!title) return memFullErr;
  *outString = title;
  return noErr;
}
