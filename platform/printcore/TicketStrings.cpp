// TicketStrings.cpp - the public ticket calls: string entries, the PPD dictionary and
// the ticket's whole contents.
#include <vector>

#include "Ticket.h"
#include "corefoundation/Runtime.h"

using cf::CFRef;
using printcore::Ticket;

namespace {

bool isTopLevel(UInt32 nodeIndex1, UInt32 nodeIndex2) {
  return nodeIndex1 == kPMTopLevel && nodeIndex2 == kPMTopLevel;
}

bool isString(CFTypeRef value) {
  return value && CFGetTypeID(value) == CFStringGetTypeID();
}

}  // namespace

// 'PMTicketGetCFString()' - The string entry under key (borrowed from the ticket).
OSStatus PMTicketGetCFString(PMTicketRef ticket, UInt32 nodeIndex1, UInt32 nodeIndex2, CFStringRef key,
                             CFStringRef* value) {
  if (!value) return paramErr;
  *value = nullptr;
  if (!key || !isTopLevel(nodeIndex1, nodeIndex2)) return paramErr;
  Ticket* t = printcore::ticketFind(ticket);
  if (!t) return kPMInvalidTicket;
  CFTypeRef item = printcore::ticketGetItem(*t, key);
  if (!item) return kPMKeyNotFound;
  if (!isString(item)) return kPMInvalidItem;
  *value = static_cast<CFStringRef>(item);
  return noErr;
}

// 'PMTicketSetCFString()' - Store a copy of value under key, written by clientID.
OSStatus PMTicketSetCFString(PMTicketRef ticket, CFStringRef clientID, CFStringRef key, CFStringRef value,
                             Boolean locked) {
  if (!clientID || !key || !value) return paramErr;
  // The PPD dictionary's slot is not a string entry.
  if (CFEqual(key, CFSTR(kPCPPDDictKey))) return paramErr;
  Ticket* t = printcore::ticketFind(ticket);
  if (!t) return kPMInvalidTicket;
  // A copy, so that a mutable string changed later does not change the ticket.
  auto copy = CFRef<CFStringRef>::adopt(CFStringCreateCopy(kCFAllocatorDefault, value));
  if (!copy) return memFullErr;
  return printcore::ticketSetItem(*t, clientID, key, copy.get(), locked != 0);
}

// 'PMTicketGetPPDDict()' - The ticket's PPD dictionary (borrowed), if it carries one.
OSStatus PMTicketGetPPDDict(PMTicketRef ticket, UInt32 nodeIndex1, UInt32 nodeIndex2,
                            CFMutableDictionaryRef* dict) {
  if (!dict) return paramErr;
  *dict = nullptr;
  if (!isTopLevel(nodeIndex1, nodeIndex2)) return paramErr;
  Ticket* t = printcore::ticketFind(ticket);
  if (!t) return kPMInvalidTicket;
  CFTypeRef ppdDict = CFDictionaryGetValue(t->contents.get(), CFSTR(kPCPPDDictKey));
  if (!ppdDict) return kPMKeyNotFound;
  *dict = const_cast<CFMutableDictionaryRef>(static_cast<CFDictionaryRef>(ppdDict));
  return noErr;
}

// 'PMTicketGetDictionary()' - The ticket's whole contents (borrowed), or null.
CFDictionaryRef PMTicketGetDictionary(PMTicketRef ticket) {
  Ticket* t = printcore::ticketFind(ticket);
  return t ? t->contents.get() : nullptr;
}

// 'PMTicketCopyEntries()' - New dictionary of the string entries written by clientID
// (every client when null).
OSStatus PMTicketCopyEntries(PMTicketRef ticket, CFStringRef clientID, CFDictionaryRef* outEntries) {
  if (!outEntries) return paramErr;
  *outEntries = nullptr;
  Ticket* t = printcore::ticketFind(ticket);
  if (!t) return kPMInvalidTicket;
  auto entries = CFRef<CFMutableDictionaryRef>::adopt(CFDictionaryCreateMutable(
      kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks));
  if (!entries) return memFullErr;

  const CFIndex count = CFDictionaryGetCount(t->contents.get());
  std::vector<const void*> keys, values;
  if (!cf::guarded(false, [&] {
        keys.resize(static_cast<size_t>(count));
        values.resize(static_cast<size_t>(count));
        return true;
      }))
    return memFullErr;
  if (count > 0) CFDictionaryGetKeysAndValues(t->contents.get(), keys.data(), values.data());
  for (const void* k : keys) {
    if (!isString(k)) continue;
    auto key = static_cast<CFStringRef>(k);
    CFTypeRef value = printcore::ticketGetItem(*t, key);
    if (!isString(value)) continue;
    CFStringRef client = printcore::ticketGetItemClient(*t, key);
    if (clientID && !(client && CFEqual(client, clientID))) continue;
    CFDictionarySetValue(entries.get(), key, value);
    // A dictionary that cannot grow keeps what it had: no entry may go missing.
    if (CFDictionaryGetValue(entries.get(), key) != value) return memFullErr;
  }
  *outEntries = entries.release();
  return noErr;
}
