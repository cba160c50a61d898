// JobOptions.cpp - the print-settings ticket's string entries as CUPS job options.
#include <cups/cups.h>

#include <vector>

#include "Session.h"
#include "Ticket.h"
#include "corefoundation/Runtime.h"
#include "corefoundation/StringBridge.h"

// 'PMSessionCopyJobOptions()' - The entries written by clientID (every client when null)
// as name/value options; the caller frees them with cupsFreeOptions. An entry that cannot
// become an option (empty name, or text that is not UTF-8 or holds U+0000) fails the
// whole call with kPMInvalidItem: a job never goes without one of its settings.
OSStatus PMSessionCopyJobOptions(PMPrintSession printSession, CFStringRef clientID, int* outNumOptions,
                                 void** outOptions) {
  if (!outNumOptions || !outOptions) return paramErr;
  *outNumOptions = 0;
  *outOptions = nullptr;
  if (!printcore::sessionIsLive(printSession)) return paramErr;
  PMTicketRef ticket = printcore::sessionTicket(printSession, CFSTR(kPMPrintSettingsTicketStr));
  if (!ticket) return kPMInvalidTicket;

  CFDictionaryRef entries = nullptr;
  OSStatus status = PMTicketCopyEntries(ticket, clientID, &entries);
  if (status != noErr) return status;
  cf::CFRef<CFDictionaryRef> held = cf::CFRef<CFDictionaryRef>::adopt(entries);

  int count = 0;
  cups_option_t* options = nullptr;
  status = cf::guarded(OSStatus{memFullErr}, [&]() -> OSStatus {
    const CFIndex n = CFDictionaryGetCount(entries);
    std::vector<const void*> keys(static_cast<size_t>(n)), values(static_cast<size_t>(n));
    if (n > 0) CFDictionaryGetKeysAndValues(entries, keys.data(), values.data());
    for (CFIndex i = 0; i < n; ++i) {
      auto name = cf::utf8Of(static_cast<CFStringRef>(keys[static_cast<size_t>(i)]));
      auto value = cf::utf8Of(static_cast<CFStringRef>(values[static_cast<size_t>(i)]));
      if (!name || !value || name->empty()) return kPMInvalidItem;
      count = cupsAddOption(name->c_str(), value->c_str(), count, &options);
    }
    return noErr;
  });
  if (status != noErr) {
    cupsFreeOptions(count, options);
    return status;
  }
  *outNumOptions = count;
  *outOptions = options;
  return noErr;
}
