// Session.h - private: print sessions and their printer.
//
// A session holds named data entries (retained CF objects), answers forced by tests for
// some keys, the tickets it disposes of with itself, the current printer and, when it
// opened one, the printer's parsed PPD (closed with the session).
#pragma once

#include <CoreFoundation/CoreFoundation.h>
#include <PrintCore/PMCore.h>
#include <cfref/CFRef.h>

#include <vector>

struct OpaquePMPrinter {
  cf::CFRef<CFStringRef> id;
  cf::CFRef<CFStringRef> deviceURI;
};

struct OpaquePMPrintSession {
  struct Entry {
    cf::CFRef<CFStringRef> key;
    cf::CFRef<CFTypeRef> value;
  };
  struct Forced {
    cf::CFRef<CFStringRef> key;
    OSStatus status;
    cf::CFRef<CFTypeRef> object;
  };

  OpaquePMPrintSession();
  ~OpaquePMPrintSession();
  OpaquePMPrintSession(const OpaquePMPrintSession&) = delete;
  OpaquePMPrintSession& operator=(const OpaquePMPrintSession&) = delete;

  long refCount = 1;
  std::vector<Entry> data;
  std::vector<Forced> forced;
  std::vector<PMTicketRef> tickets;
  bool hasPrinter = false;
  OpaquePMPrinter printer;
  void* ppd = nullptr;  // ppd_file_t*, owned
};

namespace printcore {

// A new registered session with nothing in it; null when memory runs out.
PMPrintSession sessionCreate();
// True while session is a live session of this process.
bool sessionIsLive(PMPrintSession session);
// The live session whose printer is printer, or null.
PMPrintSession sessionOfPrinter(PMPrinter printer);
// Put value under key (retained); a number naming a free-standing ticket under one of the
// ticket keys hands that ticket to the session.
OSStatus sessionSetData(PMPrintSession session, CFStringRef key, CFTypeRef value);
// The value stored under key (borrowed), ignoring forced answers; null when none.
CFTypeRef sessionStoredData(PMPrintSession session, CFStringRef key);
// Make a ticket owned by the session and store its handle as a number under key.
OSStatus sessionAddTicket(PMPrintSession session, CFStringRef key, PMTicketRef* outTicket);
// The ticket whose handle is stored under key, or 0.
PMTicketRef sessionTicket(PMPrintSession session, CFStringRef key);

}  // namespace printcore
