// Ticket.h - private: tickets and the table of their handles.
//
// A ticket is one mutable dictionary. Every entry has the form of the printer address
// of the printer-information ticket: key -> item dictionary { itemArray -> [ { key ->
// value, client -> who wrote it, locked -> 0 or 1 } ] }; the string entries of a
// print-settings ticket take the same form. A ticket may also carry a PPD dictionary under kPCPPDDictKey.
//
// Tickets are reached through small positive handles (PMTicketRef); 0 is no ticket and a
// handle is not handed out again while the process runs, so a stale one finds nothing.
#pragma once

#include <CoreFoundation/CoreFoundation.h>
#include <PrintCore/PMCore.h>
#include <cfref/CFRef.h>

struct OpaquePMPrintSession;

namespace printcore {

#define kPCClientKey "PrintCore.client"
#define kPCLockedKey "PrintCore.locked"
#define kPCPPDDictKey "PrintCore.PPDDict"

struct Ticket {
  cf::CFRef<CFMutableDictionaryRef> contents;
  // The session that disposes of the ticket with itself, or null.
  const OpaquePMPrintSession* owner = nullptr;
};

// A new empty ticket in the table; 0 when memory runs out.
PMTicketRef ticketCreate();
// The ticket for handle, or null.
Ticket* ticketFind(PMTicketRef handle);
// Remove the ticket from the table (nothing for an unknown handle).
void ticketDispose(PMTicketRef handle);
// Number of tickets in the table.
CFIndex ticketCount();

// Store value under key as an item written by client; replaces what was there.
OSStatus ticketSetItem(Ticket& ticket, CFStringRef client, CFStringRef key, CFTypeRef value, bool locked);
// The value of the item under key (borrowed), or null.
CFTypeRef ticketGetItem(const Ticket& ticket, CFStringRef key);
// The client that wrote the item under key (borrowed), or null.
CFStringRef ticketGetItemClient(const Ticket& ticket, CFStringRef key);
// Give the ticket a PPD dictionary holding ppd (a ppd_file_t*, may be null) as a whole
// pointer in data under kPMPPDReferenceStr.
OSStatus ticketSetPPDDict(Ticket& ticket, void* ppd);

}  // namespace printcore
