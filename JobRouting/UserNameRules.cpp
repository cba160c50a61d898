// UserNameRules.cpp - the user name's characters, its length in whole characters, and
// when it counts as given.
#include "UserNameRules.h"

namespace {

bool IsHighSurrogate(UniChar c) {
  return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(UniChar c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}

}  // namespace

bool IsBlankUserName(CFStringRef name) {
  const CFIndex length = name ? CFStringGetLength(name) : 0;
  for (CFIndex i = 0; i < length; ++i)
    if (!routing::IsBlankCharacter(CFStringGetCharacterAtIndex(name, i))) return false;
  return true;
}

cf::CFRef<CFStringRef> CreateAdmittedText(CFStringRef pasted, CFIndex taken, CFIndex limit, bool* dropped) {
  *dropped = false;
  const CFIndex length = pasted ? CFStringGetLength(pasted) : 0;
  auto kept = cf::CFRef<CFMutableStringRef>::adopt(CFStringCreateMutable(kCFAllocatorDefault, 0));
  if (!kept) return {};
  CFIndex room = limit > taken ? limit - taken : 0;
  for (CFIndex i = 0; i < length; ++i) {
    UniChar c = CFStringGetCharacterAtIndex(pasted, i);
    bool pair =
        IsHighSurrogate(c) && i + 1 < length && IsLowSurrogate(CFStringGetCharacterAtIndex(pasted, i + 1));
    CFIndex units = pair ? 2 : 1;
    bool admitted = pair || (!routing::IsControlCharacter(c) && !IsHighSurrogate(c) && !IsLowSurrogate(c));
    if (!admitted) {
      *dropped = true;  // left out; the text goes on after it
      continue;
    }
    if (units > room) {
      *dropped = true;  // cut here: the rest does not fit
      break;
    }
    const UniChar whole[2] = {c, pair ? CFStringGetCharacterAtIndex(pasted, i + 1) : UniChar(0)};
    CFStringAppendCharacters(kept.get(), whole, units);
    room -= units;
    i += units - 1;
  }
  return cf::CFRef<CFStringRef>::adopt(kept.release());
}
