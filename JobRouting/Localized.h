// Localized.h - texts shown to the user, looked up in our bundle's default strings table
// with the development-language text as key and default value.
#pragma once

#include <CoreFoundation/CoreFoundation.h>
#include <cfref/CFRef.h>

// 'CopyLocalized()' - The translation of key (new), or null when none can be made.
inline cf::CFRef<CFStringRef> CopyLocalized(CFBundleRef bundle, CFStringRef key) {
  if (!bundle || !key) return {};
  return cf::CFRef<CFStringRef>::adopt(CFBundleCopyLocalizedString(bundle, key, key, nullptr));
}
