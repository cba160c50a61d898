// SpecialCharacters.cpp - the special-character codec.
#include "SpecialCharacters.h"

#include <cfref/CFRef.h>

#include <cstdio>

namespace {

bool IsSpecial(UniChar c) {
  return c == ' ' || c == '\'' || c == ',' || c == '<' || c == '=' || c == '>';
}

}  // namespace

CFStringRef encodeSpecialCharacters(CFStringRef source) {
  if (!source) return nullptr;
  auto work = cf::CFRef<CFMutableStringRef>::adopt(CFStringCreateMutable(kCFAllocatorDefault, 0));
  if (!work) return nullptr;
  CFIndex length = CFStringGetLength(source);
  for (CFIndex i = 0; i < length; ++i) {
    UniChar c = CFStringGetCharacterAtIndex(source, i);
    if (IsSpecial(c)) {
      char escape[10];
      std::snprintf(escape, sizeof escape, "<%X>", static_cast<unsigned>(c));
      CFStringAppendCString(work.get(), escape, kCFStringEncodingASCII);
    } else {
      CFStringAppendCharacters(work.get(), &c, 1);
    }
  }
  return CFStringCreateCopy(kCFAllocatorDefault, work.get());
}

CFStringRef decodeSpecialCharacters(CFStringRef source) {
  if (!source) return nullptr;
  CFIndex length = CFStringGetLength(source);
  if (length <= 3) return static_cast<CFStringRef>(CFRetain(source));
  auto work =
      cf::CFRef<CFMutableStringRef>::adopt(CFStringCreateMutableCopy(kCFAllocatorDefault, length, source));
  if (!work) return nullptr;

  // Brackets last, so an escape-like text that was itself encoded comes back unchanged.
  static const struct {
    const char* escape;
    const char* character;
  } order[] = {{"<20>", " "}, {"<27>", "'"}, {"<2C>", ","}, {"<3D>", "="}, {"<3C>", "<"}, {"<3E>", ">"}};
  for (const auto& entry : order) {
    CFStringRef escape = __CFStringMakeConstantString(entry.escape);
    CFStringRef character = __CFStringMakeConstantString(entry.character);
    CFStringFindAndReplace(work.get(), escape, character, CFRangeMake(0, CFStringGetLength(work.get())),
                           kCFCompareBackwards);
  }
  return CFStringCreateCopy(kCFAllocatorDefault, work.get());
}
