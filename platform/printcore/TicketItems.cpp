// TicketItems.cpp - reading and writing the items of a ticket's dictionary.
#include "Ticket.h"

namespace printcore {
namespace {

using cf::CFRef;

// A checked cast: null or an object of another CF type gives null, so callers can chain lookups
// without testing types themselves.
CFDictionaryRef asDictionary(CFTypeRef value) {
  return value && CFGetTypeID(value) == CFDictionaryGetTypeID() ? static_cast<CFDictionaryRef>(value)
                                                                : nullptr;
}

// The first element of the item stored under key: { key -> value, client, locked }.
CFDictionaryRef firstElement(const Ticket& ticket, CFStringRef key) {
  if (!key) return nullptr;
  CFDictionaryRef item = asDictionary(CFDictionaryGetValue(ticket.contents.get(), key));
  if (!item) return nullptr;
  CFTypeRef array = CFDictionaryGetValue(item, CFSTR(kPMTicketItemArrayKey));
  // The count is tested before index 0 is read, since CFArrayGetValueAtIndex must not be given an
  // index outside the array.
  if (!array || CFGetTypeID(array) != CFArrayGetTypeID() ||
      CFArrayGetCount(static_cast<CFArrayRef>(array)) < 1)
    return nullptr;
  return asDictionary(CFArrayGetValueAtIndex(static_cast<CFArrayRef>(array), 0));
}

// Capacity 0 means no fixed limit. The CF type callbacks retain keys and values and compare keys
// by CFEqual, so equal strings find the same entry even when they are different objects.
CFRef<CFMutableDictionaryRef> newDictionary() {
  return CFRef<CFMutableDictionaryRef>::adopt(CFDictionaryCreateMutable(
      kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks));
}

}  // namespace

// Builds the item from the inside out (element, array, item) and touches the ticket only in the
// last step, so an earlier failure leaves the previous entry for key as it was.
OSStatus ticketSetItem(Ticket& ticket, CFStringRef client, CFStringRef key, CFTypeRef value, bool locked) {
  if (!client || !key || !value) return paramErr;
  // A dictionary that cannot grow keeps what it had: each value is checked in place.
  auto set = [](CFMutableDictionaryRef dictionary, const void* name, const void* item) {
    CFDictionarySetValue(dictionary, name, item);
    // Comparing pointers is enough, because the dictionary retains the very object it is given. If
    // the set did not take, the lookup gives null or the older object, and neither equals item.
    return CFDictionaryGetValue(dictionary, name) == item;
  };
  const SInt32 lockedValue = locked ? 1 : 0;
  auto element = newDictionary();
  auto lockedNumber =
      CFRef<CFNumberRef>::adopt(CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt32Type, &lockedValue));
  auto item = newDictionary();
  if (!element || !lockedNumber || !item) return memFullErr;
  if (!set(element.get(), key, value) || !set(element.get(), CFSTR(kPCClientKey), client) ||
      !set(element.get(), CFSTR(kPCLockedKey), lockedNumber.get()))
    return memFullErr;
  const void* elements[] = {element.get()};
  auto array =
      CFRef<CFArrayRef>::adopt(CFArrayCreate(kCFAllocatorDefault, elements, 1, &kCFTypeArrayCallBacks));
  if (!array) return memFullErr;
  if (!set(item.get(), CFSTR(kPMTicketItemArrayKey), array.get())) return memFullErr;
  // Replaces the whole item under key, so its array always has one element and nothing is
  // appended. The ticket's reference keeps the nested objects alive once the local ones are
  // dropped.
  if (!set(ticket.contents.get(), key, item.get())) return memFullErr;
  return noErr;
}

// The key is used twice: it finds the item in the ticket, then the value inside that item's first
// element. The result is borrowed and lasts only while the entry does.
CFTypeRef ticketGetItem(const Ticket& ticket, CFStringRef key) {
  CFDictionaryRef element = firstElement(ticket, key);
  return element ? CFDictionaryGetValue(element, key) : nullptr;
}

CFStringRef ticketGetItemClient(const Ticket& ticket, CFStringRef key) {
  CFDictionaryRef element = firstElement(ticket, key);
  CFTypeRef client = element ? CFDictionaryGetValue(element, CFSTR(kPCClientKey)) : nullptr;
  // The type is checked before the cast, so a client entry that is not a string reads as null.
  return client && CFGetTypeID(client) == CFStringGetTypeID() ? static_cast<CFStringRef>(client) : nullptr;
}

// With a null ppd the dictionary is still stored, but without the reference entry, so readers must
// allow for that key being absent.
OSStatus ticketSetPPDDict(Ticket& ticket, void* ppd) {
  auto dict = newDictionary();
  if (!dict) return memFullErr;
  if (ppd) {
    // The whole pointer, in the host's byte order.
    auto data = CFRef<CFDataRef>::adopt(
        CFDataCreate(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(&ppd), sizeof ppd));
    if (!data) return memFullErr;
    CFDictionarySetValue(dict.get(), CFSTR(kPMPPDReferenceStr), data.get());
  }
  // Stored directly under its key, without the item and array layers that ticketSetItem adds, so
  // it has to be read from the contents and not through ticketGetItem.
  CFDictionarySetValue(ticket.contents.get(), CFSTR(kPCPPDDictKey), dict.get());
  return noErr;
}

}  // namespace printcore
