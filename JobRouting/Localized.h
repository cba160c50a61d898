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

// 'IsObjectFormat()' - True when format takes objects only (%@, or %N$@ with N from 1 to
// argumentCount, not both kinds), no more than argumentCount of them, and "%%".
bool IsObjectFormat(CFStringRef format, int argumentCount);

// 'CopyLocalizedFormat()' - The translation of the format key (new), when it takes the
// argumentCount objects that the pane passes (IsObjectFormat); otherwise development, the
// development-language text for the pane's argument order: a translation can never make
// the pane read arguments it did not pass. Null only without a bundle or key.
cf::CFRef<CFStringRef> CopyLocalizedFormat(CFBundleRef bundle, CFStringRef key, CFStringRef development,
                                           int argumentCount);
