// LocalizedFormat.cpp - translated formats are checked before they are used: a table may
// hold any text, and a format conversion that the arguments do not match reads memory
// that is not an argument.
#include "Localized.h"

bool IsObjectFormat(CFStringRef format, int argumentCount) {
  if (!format) return false;
  const CFIndex length = CFStringGetLength(format);
  int sequential = 0;
  bool positional = false;
  for (CFIndex i = 0; i < length; ++i) {
    if (CFStringGetCharacterAtIndex(format, i) != '%') continue;
    if (++i >= length) return false;
    UniChar c = CFStringGetCharacterAtIndex(format, i);
    if (c == '%') continue;
    // An argument position: digits and '$'.
    long position = 0;
    CFIndex digitsStart = i;
    while (i < length && c >= '0' && c <= '9' && position <= argumentCount) {
      position = position * 10 + (c - '0');
      c = ++i < length ? CFStringGetCharacterAtIndex(format, i) : 0;
    }
    if (i > digitsStart) {
      if (c != '$' || position < 1 || position > argumentCount) return false;
      positional = true;
      c = ++i < length ? CFStringGetCharacterAtIndex(format, i) : 0;
    } else {
      ++sequential;
    }
    if (c != '@') return false;
  }
  return sequential <= argumentCount && !(positional && sequential > 0);
}

cf::CFRef<CFStringRef> CopyLocalizedFormat(CFBundleRef bundle, CFStringRef key, CFStringRef development,
                                           int argumentCount) {
  if (!bundle || !key || !development) return {};
  cf::CFRef<CFStringRef> localized = CopyLocalized(bundle, key);
  if (localized && IsObjectFormat(localized.get(), argumentCount)) return localized;
  return cf::CFRef<CFStringRef>::retain(development);
}
