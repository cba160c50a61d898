// SessionAccess.cpp - fetching tickets and the PPD record from the print session's data.
#include "SessionAccess.h"

#include <cstring>

namespace {

// 'ReadTicket()' - The ticket reference that a session entry's number holds; false when
// the object is not a number.
bool ReadTicket(CFTypeRef object, PMTicketRef* slot) {
  if (!object || CFGetTypeID(object) != CFNumberGetTypeID()) return false;
  SInt32 value = 0;
  CFNumberGetValue(static_cast<CFNumberRef>(object), kCFNumberSInt32Type, &value);  // lossy or not
  *slot = value;
  return true;
}

}  // namespace

OSStatus GetTicketRef(PMPrintSession printSession, CFStringRef ticket, PMTicketRef* container) {
  if (!printSession || !ticket || !container) return kGetTicketRefFailed;
  CFTypeRef object = nullptr;
  OSStatus status = PMSessionGetDataFromSession(printSession, ticket, &object);
  if (status != noErr || !object) return kGetTicketRefFailed;
  PMTicketRef value = 0;
  if (!ReadTicket(object, &value)) return kGetTicketRefFailed;
  *container = value;
  return noErr;
}

OSStatus GetTicketFromSession(PMPrintSession printSession, CFStringRef key, PMTicketRef* valuePtr) {
  if (!valuePtr || !printSession || !key) return kGetTicketFromSessionFailed;
  CFTypeRef object = nullptr;
  OSStatus status = PMSessionGetDataFromSession(printSession, key, &object);
  if (!object) return kGetTicketFromSessionFailed;
  if (status != noErr) return status;
  PMTicketRef value = 0;
  if (!ReadTicket(object, &value)) return kGetTicketFromSessionFailed;
  *valuePtr = value;
  return noErr;
}

OSStatus GetPPDRefFromSession(PMPrintSession printSession, ppd_file_t** ppd) {
  if (!ppd) return paramErr;
  *ppd = nullptr;
  if (!printSession) return paramErr;
  CFTypeRef object = nullptr;
  OSStatus status = PMSessionGetDataFromSession(printSession, CFSTR(kPMPPDReferenceStr), &object);
  // The data holds the record's whole address; anything shorter, or not data, gives none.
  if (status == noErr && object && CFGetTypeID(object) == CFDataGetTypeID()) {
    CFDataRef data = static_cast<CFDataRef>(object);
    if (CFDataGetLength(data) >= static_cast<CFIndex>(sizeof(ppd_file_t*)))
      std::memcpy(ppd, CFDataGetBytePtr(data), sizeof(ppd_file_t*));
  }
  return status;
}
