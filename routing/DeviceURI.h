// DeviceURI.h - the one rule that tells a USB printer by its device URI, shared by the
// pane's USB check and the host's explanation of a refused pane.
#pragma once

#include <string_view>

// 'IsUSBDeviceURI()' - True when the URI's scheme (what stands before its first ':') is
// exactly "usb".
inline bool IsUSBDeviceURI(std::string_view uri) {
  return uri.starts_with("usb:");
}

// 'DeviceURIFromStatusLine()' - The device URI in the status tool's line
// "device for NAME: URI" for the printer printerID; empty when the line is not that
// printer's device line.
inline std::string_view DeviceURIFromStatusLine(std::string_view line, std::string_view printerID) {
  constexpr std::string_view kLead = "device for ", kSeparator = ": ";
  if (!line.starts_with(kLead)) return {};
  line.remove_prefix(kLead.size());
  if (!line.starts_with(printerID)) return {};
  line.remove_prefix(printerID.size());
  if (!line.starts_with(kSeparator)) return {};
  line.remove_prefix(kSeparator.size());
  return line;
}
