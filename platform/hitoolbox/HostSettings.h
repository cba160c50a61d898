// HostSettings.h - private: what the host has set up (system facts and the clipboard).
#pragma once

#include <CoreFoundation/CFBase.h>

#include <string>

#include "corefoundation/Runtime.h"

namespace platform::toolbox {

struct HostSettings {
  SInt32 systemVersion = 0x1049;
  UInt32 textEncoding = 0;
  bool hasClipboard = false;
  std::u16string clipboard;
};

HostSettings& hostSettings();

}  // namespace platform::toolbox
