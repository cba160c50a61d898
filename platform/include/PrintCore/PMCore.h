/*
 * PMCore.h - print sessions, their named data, tickets and the current printer.
 *
 * A session holds named data entries (CF objects), two tickets and the current printer.
 * "PMPrinterInfoTicket" and "PMPrintSettingsTicket" are numbers whose signed 32-bit value
 * is a ticket reference; "kPMPPDReference" is data holding the address of the printer's
 * parsed CUPS PPD record (a whole pointer). Sessions own their tickets and PPD record.
 */
#ifndef PLATFORM_PMCORE_H
#define PLATFORM_PMCORE_H

#include <CoreFoundation/CoreFoundation.h>

CF_EXTERN_C_BEGIN

typedef struct OpaquePMPrintSession* PMPrintSession;
typedef struct OpaquePMPrinter* PMPrinter;
/* Tickets are small signed 32-bit handles handed out by the platform; 0 is no ticket. */
typedef SInt32 PMTicketRef;

/* Node index of a ticket's top level (the only level this platform's tickets have). */
enum { kPMTopLevel = 0 };

enum {
  kPMNoError = 0,
  kPMFileNotFound = -43,
  kPMGeneralError = -30870,
  kPMInvalidParameter = paramErr,
  kPMKeyNotFound = -30895,
  kPMInvalidTicket = -30875,
  kPMInvalidKey = -30888,
  kPMInvalidItem = -30891,
  kPMInvalidPrinter = -30882,
  kPMServerNotFound = -9704,
  kPMPrinterNotFound = -9706,
  kPMCreateMessageFailed = -9620
};

#define kPMPrinterInfoTicketStr "PMPrinterInfoTicket"
#define kPMPrintSettingsTicketStr "PMPrintSettingsTicket"
#define kPMPPDReferenceStr "kPMPPDReference"
#define kPMPrinterAddressKey "com.apple.print.PrinterInfo.PMPrinterAddress"
#define kPMTicketItemArrayKey "com.apple.print.ticket.itemArray"
#define kPMPrinterURIKey "Printer URI"

/* Making and releasing sessions. */
/* 'PMSessionCreateWithPPDFile()' - An offline session for the PPD at ppdPath, a printer
 * with ID printerID (null: the PPD's file name without extension) and device URI
 * deviceURI; no print server is asked. */
CF_EXPORT OSStatus PMSessionCreateWithPPDFile(CFStringRef ppdPath, CFStringRef deviceURI,
                                              CFStringRef printerID, PMPrintSession* outSession);
/* 'PMSessionCreateWithQueue()' - A session for the CUPS queue queueName: PPD, device URI
 * and printer ID come from the server (CUPS_SERVER respected). kPMPrinterNotFound for an
 * unknown queue, kPMServerNotFound when no server answers. */
CF_EXPORT OSStatus PMSessionCreateWithQueue(CFStringRef queueName, PMPrintSession* outSession);
/* 'PMSessionCreateWithQueuePPD()' - A session for the CUPS queue printerID whose device URI
 * (null: none) and PPD the caller has already asked the server for: ppdFd holds the PPD's
 * text from where it stands, and is closed in every case. No server is asked.
 * kPMGeneralError when the text is not a PPD, paramErr for a null ID or no descriptor. */
CF_EXPORT OSStatus PMSessionCreateWithQueuePPD(CFStringRef printerID, CFStringRef deviceURI, int ppdFd,
                                               PMPrintSession* outSession);
/* 'PMSessionCreateWithQueueWithoutPPD()' - A session for the CUPS queue printerID whose
 * device URI (null: none) the caller has asked the server for, and which the server said
 * has no PPD (a raw queue). No server is asked. paramErr for a null ID. */
CF_EXPORT OSStatus PMSessionCreateWithQueueWithoutPPD(CFStringRef printerID, CFStringRef deviceURI,
                                                      PMPrintSession* outSession);
/* 'PMRelease()' - Release a session (and with its last holder, its tickets and PPD). */
CF_EXPORT OSStatus PMRetain(PMPrintSession object);
CF_EXPORT OSStatus PMRelease(PMPrintSession object);

/* Session data: status 0 and a borrowed object for a key the session holds. */
CF_EXPORT OSStatus PMSessionGetDataFromSession(PMPrintSession printSession, CFStringRef key, CFTypeRef* data);
CF_EXPORT OSStatus PMSessionSetDataInSession(PMPrintSession printSession, CFStringRef key, CFTypeRef data);
CF_EXPORT OSStatus PMSessionGetCurrentPrinter(PMPrintSession printSession, PMPrinter* currentPrinter);
/* Borrowed; the printer's queue name. */
CF_EXPORT CFStringRef PMPrinterGetID(PMPrinter printer);
/* Borrowed; the device URI. */
CF_EXPORT CFStringRef PMPrinterGetDeviceURIString(PMPrinter printer);
/* The session's parsed PPD record (ppd_file_t*), or null. */
CF_EXPORT void* PMSessionGetPPD(PMPrintSession printSession);

/* Tickets: string entries by key, each written under a client identifier. */
CF_EXPORT OSStatus PMTicketGetCFString(PMTicketRef ticket, UInt32 nodeIndex1, UInt32 nodeIndex2,
                                       CFStringRef key, CFStringRef* value);
CF_EXPORT OSStatus PMTicketSetCFString(PMTicketRef ticket, CFStringRef clientID, CFStringRef key,
                                       CFStringRef value, Boolean locked);
/* Status 0 and a borrowed dictionary when the ticket carries a PPD dictionary. */
CF_EXPORT OSStatus PMTicketGetPPDDict(PMTicketRef ticket, UInt32 nodeIndex1, UInt32 nodeIndex2,
                                      CFMutableDictionaryRef* dict);
/* The ticket's whole contents as a dictionary (borrowed); for the printer-information
 * ticket it holds the printer address path. Null for an unknown ticket. */
CF_EXPORT CFDictionaryRef PMTicketGetDictionary(PMTicketRef ticket);
/* The string entries written under clientID (null: every client) as key -> value (new). */
CF_EXPORT OSStatus PMTicketCopyEntries(PMTicketRef ticket, CFStringRef clientID, CFDictionaryRef* outEntries);
/* The session's print-settings entries of clientID as CUPS job options (cups_option_t
 * array from cupsAddOption; free with cupsFreeOptions). kPMInvalidItem, and no options,
 * when an entry cannot become an option (it does not convert to UTF-8). */
CF_EXPORT OSStatus PMSessionCopyJobOptions(PMPrintSession printSession, CFStringRef clientID,
                                           int* outNumOptions, void** outOptions);

CF_EXTERN_C_END

#endif
