// SessionBuilder.cpp - a session with its two tickets, printer and PPD.
#include "SessionBuilder.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <cups/ppd.h>
#pragma GCC diagnostic pop

#include "Session.h"
#include "Ticket.h"

using cf::CFRef;

namespace printcore {
namespace {

// The client that the platform writes its own ticket items as.
#define kPCPlatformClient "PrintCore"

// XML property list data of { "Printer URI" = deviceURI }.
CFRef<CFDataRef> addressData(CFStringRef deviceURI) {
  // One-entry C arrays are enough here, because the dictionary copies the pointers and its
  // callbacks retain the objects.
  const void* keys[] = {CFSTR(kPMPrinterURIKey)};
  const void* values[] = {deviceURI};
  auto address = CFRef<CFDictionaryRef>::adopt(CFDictionaryCreate(kCFAllocatorDefault, keys, values, 1,
                                                                  &kCFTypeDictionaryKeyCallBacks,
                                                                  &kCFTypeDictionaryValueCallBacks));
  if (!address) return {};
  return CFRef<CFDataRef>::adopt(CFPropertyListCreateXMLData(kCFAllocatorDefault, address.get()));
}

// Fills a session that is already registered. Any early return leaves it half built, and the
// caller must then release it; nothing is undone here.
OSStatus fill(PMPrintSession session, CFStringRef printerID, CFStringRef deviceURI) {
  session->printer.id = CFRef<CFStringRef>::adopt(CFStringCreateCopy(kCFAllocatorDefault, printerID));
  if (!session->printer.id) return memFullErr;
  if (deviceURI) {
    session->printer.deviceURI =
        CFRef<CFStringRef>::adopt(CFStringCreateCopy(kCFAllocatorDefault, deviceURI));
    if (!session->printer.deviceURI) return memFullErr;
  }
  // Set only after both copies have succeeded, so sessionOfPrinter never matches a printer whose
  // strings are still being filled in.
  session->hasPrinter = true;

  PMTicketRef info = 0;
  // sessionAddTicket also makes the session the ticket's owner, so later failures need no
  // ticketDispose here.
  OSStatus status = sessionAddTicket(session, CFSTR(kPMPrinterInfoTicketStr), &info);
  if (status != noErr) return status;
  if (deviceURI) {
    auto data = addressData(deviceURI);
    if (!data) return memFullErr;
    // The handle was just created and stored with noErr, so ticketFind has a ticket to return and
    // the result is dereferenced directly. The item is written as locked, which is stored as the
    // number 1.
    status = ticketSetItem(*ticketFind(info), CFSTR(kPCPlatformClient), CFSTR(kPMPrinterAddressKey),
                           data.get(), true);
    if (status != noErr) return status;
  }

  PMTicketRef settings = 0;
  status = sessionAddTicket(session, CFSTR(kPMPrintSettingsTicketStr), &settings);
  if (status != noErr) return status;
  // Called even when there is no PPD: the ticket then gets an empty PPD dictionary rather than
  // none.
  status = ticketSetPPDDict(*ticketFind(settings), session->ppd);
  if (status != noErr) return status;

  if (session->ppd) {
    // The whole pointer, in the host's byte order.
    void* ppd = session->ppd;
    // The data copies the bytes of the pointer itself, 8 on a 64-bit host, and not the PPD's
    // contents. A reader gets back an address that is good only until the session closes the PPD.
    auto data = CFRef<CFDataRef>::adopt(
        CFDataCreate(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(&ppd), sizeof ppd));
    if (!data) return memFullErr;
    status = sessionSetData(session, CFSTR(kPMPPDReferenceStr), data.get());
  }
  return status;
}

}  // namespace

// Takes ownership of ppd from the moment it is called, so callers must not close it whatever
// status comes back.
OSStatus buildSession(void* ppd, CFStringRef printerID, CFStringRef deviceURI, PMPrintSession* outSession) {
  PMPrintSession session = sessionCreate();
  if (!session) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    // No session exists yet to own the PPD, so it has to be closed by hand on this path alone.
    if (ppd) ppdClose(static_cast<ppd_file_t*>(ppd));
#pragma GCC diagnostic pop
    return memFullErr;
  }
  // From here the session's destructor closes the PPD. This comes before fill, which reads
  // session->ppd and may fail.
  session->ppd = ppd;
  OSStatus status = fill(session, printerID, deviceURI);
  if (status != noErr) {
    // The new session has a count of 1, so this release takes it to 0, unregisters it and deletes
    // it along with its tickets and PPD. *outSession has not been written.
    PMRelease(session);
    return status;
  }
  *outSession = session;
  return noErr;
}

}  // namespace printcore
