// HostSettings.cpp - Gestalt, the application's text encoding and the host's clipboard.
#include "HostSettings.h"

#include <HostServices.h>

#include <cctype>

#include "Control.h"

using namespace platform::toolbox;

HostSettings& platform::toolbox::hostSettings() {
  static cf::Lasting<HostSettings> settings;
  return settings.get();
}

void HostSetSystemVersion(SInt32 packedVersion) {
  hostSettings().systemVersion = packedVersion;
}

// 'HostParseSystemVersion()' - "10.3.0" gives 0x1030, "10.2.8" 0x1028; the last part may
// be left out ("10.3"). Major versions 10 to 99; -1 for anything else.
SInt32 HostParseSystemVersion(const char* text) {
  if (!text) return -1;
  auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
  const char* p = text;
  if (!digit(p[0]) || !digit(p[1]) || p[0] == '0') return -1;
  SInt32 major = (p[0] - '0') * 10 + (p[1] - '0');
  p += 2;
  SInt32 parts[2] = {0, 0};
  for (int i = 0; i < 2; ++i) {
    if (*p == '\0' && i == 1) break;
    if (p[0] != '.' || !digit(p[1]) || digit(p[2])) return -1;
    parts[i] = p[1] - '0';
    p += 2;
  }
  if (*p != '\0') return -1;
  return ((major / 10) << 12) | ((major % 10) << 8) | (parts[0] << 4) | parts[1];
}

void HostSetApplicationTextEncoding(TextEncoding encoding) {
  hostSettings().textEncoding = encoding;
}

// 'Gestalt()' - 'sysv': the host's system version; gestaltUnknownErr while the host has
// set a negative one.
OSErr Gestalt(OSType selector, SInt32* response) {
  if (!response) return paramErr;
  if (selector != gestaltSystemVersion) return gestaltUndefSelectorErr;
  if (hostSettings().systemVersion < 0) return gestaltUnknownErr;
  *response = hostSettings().systemVersion;
  return noErr;
}

TextEncoding GetApplicationTextEncoding(void) {
  return hostSettings().textEncoding;
}

// 'HostSetClipboardText()' - A copy of text becomes the clipboard; null empties it. Without
// memory for the copy the clipboard keeps what it held.
void HostSetClipboardText(CFStringRef text) {
  if (!copyTextOf(text, hostSettings().clipboard)) return;
  hostSettings().hasClipboard = text != nullptr;
}

// 'HostCopyClipboardText()' - The clipboard's text (new reference), or null when empty.
CFStringRef HostCopyClipboardText(void) {
  if (!hostSettings().hasClipboard) return nullptr;
  return makeString(hostSettings().clipboard);
}
