// SessionAccess.h - tickets and the PPD record that the print session hands out. All
// are borrowed from the session, which keeps them valid for its life.
#pragma once

#include <PrintCore/PMCore.h>
#include <cups/ppd.h>

enum { kGetTicketRefFailed = -30891, kGetTicketFromSessionFailed = -30875 };

// 'GetTicketRef()' - The ticket of session entry `ticket` into *container. 0, or -30891
// for every failure (container untouched).
OSStatus GetTicketRef(PMPrintSession printSession, CFStringRef ticket, PMTicketRef* container);
// 'GetTicketFromSession()' - The same for entry `key` into *valuePtr: 0, the session's
// own error when it still came with an object, or -30875 (valuePtr untouched).
OSStatus GetTicketFromSession(PMPrintSession printSession, CFStringRef key, PMTicketRef* valuePtr);
// 'GetPPDRefFromSession()' - The session's parsed PPD into *ppd (null first); the
// session's status. 0 with a null record is possible.
OSStatus GetPPDRefFromSession(PMPrintSession printSession, ppd_file_t** ppd);
