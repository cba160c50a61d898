// Scrap.cpp - the host's clipboard as the toolbox's current scrap: one Unicode text
// flavor while the clipboard holds text.
#include <Carbon/Scrap.h>

#include <algorithm>
#include <cstring>

#include "HostSettings.h"

using namespace platform::toolbox;

namespace {

// The one scrap there is; its reference is never dereferenced.
ScrapRef TheScrap() {
  static char scrap;
  return reinterpret_cast<ScrapRef>(&scrap);
}

// 'CheckFlavor()' - noErr when scrap is the scrap and holds text of flavorType.
OSStatus CheckFlavor(ScrapRef scrap, ScrapFlavorType flavorType) {
  if (scrap != TheScrap()) return noScrapErr;
  if (flavorType != kScrapFlavorTypeUnicode || !hostSettings().hasClipboard) return noTypeErr;
  return noErr;
}

}  // namespace

OSStatus GetCurrentScrap(ScrapRef* scrap) {
  if (!scrap) return paramErr;
  *scrap = TheScrap();
  return noErr;
}

OSStatus GetScrapFlavorSize(ScrapRef scrap, ScrapFlavorType flavorType, Size* byteCount) {
  if (!byteCount) return paramErr;
  *byteCount = 0;
  OSStatus status = CheckFlavor(scrap, flavorType);
  if (status != noErr) return status;
  *byteCount = static_cast<Size>(hostSettings().clipboard.size() * sizeof(char16_t));
  return noErr;
}

OSStatus GetScrapFlavorData(ScrapRef scrap, ScrapFlavorType flavorType, Size* byteCount, void* destination) {
  if (!byteCount || *byteCount < 0 || (*byteCount > 0 && !destination)) return paramErr;
  OSStatus status = CheckFlavor(scrap, flavorType);
  if (status != noErr) {
    *byteCount = 0;
    return status;
  }
  const std::u16string& text = hostSettings().clipboard;
  size_t count = std::min(static_cast<size_t>(*byteCount), text.size() * sizeof(char16_t));
  if (count) std::memcpy(destination, text.data(), count);
  *byteCount = static_cast<Size>(count);
  return noErr;
}
