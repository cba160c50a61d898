// SessionBuilder.h - private: the common assembly of a session for one printer.
#pragma once

#include <PrintCore/PMCore.h>

namespace printcore {

// A session for the printer printerID with device URI deviceURI (null: no address) and
// its parsed PPD ppd (a ppd_file_t* the session takes over; null: none). It gets the
// printer-information ticket with the printer address, the print-settings ticket with a
// PPD dictionary, and the session data entries for both tickets and the PPD. On failure
// the PPD is closed and nothing is left behind.
OSStatus buildSession(void* ppd, CFStringRef printerID, CFStringRef deviceURI, PMPrintSession* outSession);

}  // namespace printcore
