// LPRCheck.cpp - read the printer's URI from the printer-information ticket.
#include "LPRCheck.h"

#include <cfref/CFRef.h>

namespace {

// 'GetTyped()' - The value under key in dict when it has the wanted type (borrowed), or null.
CFTypeRef GetTyped(CFDictionaryRef dict, CFStringRef key, CFTypeID type) {
  const void* value = nullptr;
  if (!dict || !CFDictionaryGetValueIfPresent(dict, key, &value) || !value) return nullptr;
  return CFGetTypeID(value) == type ? value : nullptr;
}

// 'GetAddressData()' - The printer address's XML data along the ticket's item path (borrowed).
CFDataRef GetAddressData(CFDictionaryRef ticket) {
  auto item =
      static_cast<CFDictionaryRef>(GetTyped(ticket, CFSTR(kPMPrinterAddressKey), CFDictionaryGetTypeID()));
  auto items = static_cast<CFArrayRef>(GetTyped(item, CFSTR(kPMTicketItemArrayKey), CFArrayGetTypeID()));
  if (!items || CFArrayGetCount(items) < 1) return nullptr;
  CFTypeRef first = CFArrayGetValueAtIndex(items, 0);
  if (!first || CFGetTypeID(first) != CFDictionaryGetTypeID()) return nullptr;
  return static_cast<CFDataRef>(
      GetTyped(static_cast<CFDictionaryRef>(first), CFSTR(kPMPrinterAddressKey), CFDataGetTypeID()));
}

}  // namespace

Boolean IsLPRPrinter(PMTicketRef printerInfo) {
  CFDataRef address = GetAddressData(PMTicketGetDictionary(printerInfo));
  if (!address) return true;

  CFStringRef errorText = nullptr;
  cf::CFRef<CFPropertyListRef> plist = cf::CFRef<CFPropertyListRef>::adopt(CFPropertyListCreateFromXMLData(
      kCFAllocatorDefault, address, kCFPropertyListMutableContainersAndLeaves, &errorText));
  cf::CFRef<CFStringRef> error = cf::CFRef<CFStringRef>::adopt(errorText);
  if (error || !plist || CFGetTypeID(plist.get()) != CFDictionaryGetTypeID()) return true;

  auto uri = static_cast<CFStringRef>(
      GetTyped(static_cast<CFDictionaryRef>(plist.get()), CFSTR(kPMPrinterURIKey), CFStringGetTypeID()));
  if (!uri) return true;
  return CFStringHasPrefix(uri, CFSTR("lpd:"));
}
