// Session.cpp - print sessions: lifetime, registry and named data entries.
#include "Session.h"

#include <PlatformTesting.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <cups/ppd.h>
#pragma GCC diagnostic pop

#include <algorithm>
#include <memory>
#include <unordered_set>

#include "Ticket.h"
#include "corefoundation/Runtime.h"

using cf::CFRef;

namespace {

std::unordered_set<PMPrintSession>& liveSessions() {
  static cf::Lasting<std::unordered_set<PMPrintSession>> sessions;
  return sessions.get();
}

bool isTicketKey(CFStringRef key) {
  return CFEqual(key, CFSTR(kPMPrinterInfoTicketStr)) || CFEqual(key, CFSTR(kPMPrintSettingsTicketStr));
}

}  // namespace

OpaquePMPrintSession::OpaquePMPrintSession() = default;

OpaquePMPrintSession::~OpaquePMPrintSession() {
  for (PMTicketRef handle : tickets) {
    printcore::Ticket* ticket = printcore::ticketFind(handle);
    if (ticket && ticket->owner == this) printcore::ticketDispose(handle);
  }
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  if (ppd) ppdClose(static_cast<ppd_file_t*>(ppd));
#pragma GCC diagnostic pop
}

namespace printcore {

PMPrintSession sessionCreate() {
  // Sessions are reached by the allocation-failure hook like CF objects.
  if (!cf::allocationAllowed()) return nullptr;
  return cf::guarded<PMPrintSession>(nullptr, [] {
    auto session = std::make_unique<OpaquePMPrintSession>();
    liveSessions().insert(session.get());
    return session.release();
  });
}

bool sessionIsLive(PMPrintSession session) {
  return session && liveSessions().count(session) != 0;
}

PMPrintSession sessionOfPrinter(PMPrinter printer) {
  if (!printer) return nullptr;
  for (PMPrintSession session : liveSessions()) {
    if (session->hasPrinter && &session->printer == printer) return session;
  }
  return nullptr;
}

OSStatus sessionSetData(PMPrintSession session, CFStringRef key, CFTypeRef value) {
  return cf::guarded(OSStatus{memFullErr}, [&]() -> OSStatus {
    // A ticket handle given to the session becomes the session's to dispose of.
    SInt32 handle = 0;
    if (isTicketKey(key) && CFGetTypeID(value) == CFNumberGetTypeID() &&
        CFNumberGetValue(static_cast<CFNumberRef>(value), kCFNumberSInt32Type, &handle)) {
      Ticket* ticket = ticketFind(handle);
      if (ticket && !ticket->owner) {
        session->tickets.push_back(handle);
        ticket->owner = session;
      }
    }
    auto& data = session->data;
    auto found =
        std::find_if(data.begin(), data.end(), [&](const auto& e) { return CFEqual(e.key.get(), key); });
    if (found != data.end()) {
      found->value = CFRef<CFTypeRef>::retain(value);
    } else {
      auto keyCopy = CFRef<CFStringRef>::adopt(CFStringCreateCopy(kCFAllocatorDefault, key));
      if (!keyCopy) return memFullErr;
      data.push_back({std::move(keyCopy), CFRef<CFTypeRef>::retain(value)});
    }
    return noErr;
  });
}

CFTypeRef sessionStoredData(PMPrintSession session, CFStringRef key) {
  for (const auto& entry : session->data) {
    if (CFEqual(entry.key.get(), key)) return entry.value.get();
  }
  return nullptr;
}

OSStatus sessionAddTicket(PMPrintSession session, CFStringRef key, PMTicketRef* outTicket) {
  PMTicketRef handle = ticketCreate();
  if (!handle) return memFullErr;
  // The session's own from the start, whatever the key (it need not be told by the key:
  // a ticket key that could not be made would leave the ticket to nobody).
  if (!cf::guarded(false, [&] {
        session->tickets.push_back(handle);
        return true;
      })) {
    ticketDispose(handle);
    return memFullErr;
  }
  ticketFind(handle)->owner = session;
  auto number = CFRef<CFNumberRef>::adopt(CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt32Type, &handle));
  OSStatus status = number ? sessionSetData(session, key, number.get()) : memFullErr;
  if (status != noErr) {
    ticketDispose(handle);
    return status;
  }
  *outTicket = handle;
  return noErr;
}

PMTicketRef sessionTicket(PMPrintSession session, CFStringRef key) {
  CFTypeRef value = sessionStoredData(session, key);
  SInt32 handle = 0;
  if (!value || CFGetTypeID(value) != CFNumberGetTypeID() ||
      !CFNumberGetValue(static_cast<CFNumberRef>(value), kCFNumberSInt32Type, &handle))
    return 0;
  return ticketFind(handle) ? handle : 0;
}

}  // namespace printcore

// 'PMRetain()' - Add a holder to a session.
OSStatus PMRetain(PMPrintSession object) {
  if (!printcore::sessionIsLive(object)) return paramErr;
  ++object->refCount;
  return noErr;
}

// 'PMRelease()' - Drop a holder; the last one disposes of the session, its tickets and PPD.
OSStatus PMRelease(PMPrintSession object) {
  if (!printcore::sessionIsLive(object)) return paramErr;
  if (--object->refCount == 0) {
    liveSessions().erase(object);
    delete object;
  }
  return noErr;
}

// 'PMSessionGetDataFromSession()' - The object stored under key (borrowed) and a status.
OSStatus PMSessionGetDataFromSession(PMPrintSession printSession, CFStringRef key, CFTypeRef* data) {
  if (!data) return paramErr;
  *data = nullptr;
  if (!printcore::sessionIsLive(printSession) || !key) return paramErr;
  for (const auto& forced : printSession->forced) {
    if (CFEqual(forced.key.get(), key)) {
      *data = forced.object.get();
      return forced.status;
    }
  }
  *data = printcore::sessionStoredData(printSession, key);
  return *data ? OSStatus{noErr} : OSStatus{kPMKeyNotFound};
}

// 'PMSessionSetDataInSession()' - Store data under key, replacing what was there.
OSStatus PMSessionSetDataInSession(PMPrintSession printSession, CFStringRef key, CFTypeRef data) {
  if (!printcore::sessionIsLive(printSession) || !key || !data) return paramErr;
  return printcore::sessionSetData(printSession, key, data);
}

// 'PMSessionGetCurrentPrinter()' - The session's printer (borrowed from the session).
OSStatus PMSessionGetCurrentPrinter(PMPrintSession printSession, PMPrinter* currentPrinter) {
  if (!currentPrinter) return paramErr;
  *currentPrinter = nullptr;
  if (!printcore::sessionIsLive(printSession)) return paramErr;
  if (!printSession->hasPrinter) return kPMInvalidPrinter;
  *currentPrinter = &printSession->printer;
  return noErr;
}

// 'PMPrinterGetID()' - The printer's queue name (borrowed), or null.
CFStringRef PMPrinterGetID(PMPrinter printer) {
  return printcore::sessionOfPrinter(printer) ? printer->id.get() : nullptr;
}

// 'PMPrinterGetDeviceURIString()' - The printer's device URI (borrowed), or null.
CFStringRef PMPrinterGetDeviceURIString(PMPrinter printer) {
  return printcore::sessionOfPrinter(printer) ? printer->deviceURI.get() : nullptr;
}

// 'PMSessionGetPPD()' - The session's parsed PPD record, or null.
void* PMSessionGetPPD(PMPrintSession printSession) {
  return printcore::sessionIsLive(printSession) ? printSession->ppd : nullptr;
}

// 'PTSessionSetDataResult()' - Force the answer of the data lookup for key.
void PTSessionSetDataResult(PMPrintSession session, CFStringRef key, OSStatus status, CFTypeRef object) {
  if (!printcore::sessionIsLive(session) || !key) return;
  cf::guarded([&] {
    auto& forced = session->forced;
    auto found =
        std::find_if(forced.begin(), forced.end(), [&](const auto& f) { return CFEqual(f.key.get(), key); });
    if (found != forced.end()) {
      found->status = status;
      found->object = CFRef<CFTypeRef>::retain(object);
      return;
    }
    auto keyCopy = CFRef<CFStringRef>::adopt(CFStringCreateCopy(kCFAllocatorDefault, key));
    if (keyCopy) forced.push_back({std::move(keyCopy), status, CFRef<CFTypeRef>::retain(object)});
  });
}

// 'PTSessionCreateEmpty()' - A session with neither tickets nor a PPD.
PMPrintSession PTSessionCreateEmpty(void) {
  return printcore::sessionCreate();
}

// 'PTGetLiveSessionCount()' - Sessions that exist now.
CFIndex PTGetLiveSessionCount(void) {
  return static_cast<CFIndex>(liveSessions().size());
}
