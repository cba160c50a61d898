// Sync.cpp - move the pane's state to and from the print-settings ticket's entries of
// the client "JobRouting".
#include <Carbon/Carbon.h>

#include "ControlHelpers.h"
#include "JobRoutingContext.h"
#include "PDEUseResFile.h"
#include "PaneEntries.h"
#include "PrintToChoices.h"
#include "RoutingHandlers.h"
#include "RoutingNames.h"
#include "SessionAccess.h"
#include "SyncPane.h"

namespace {

#define kJobRoutingClient CFSTR(ROUTING_CLIENT)
#define kPrintToKey CFSTR(ROUTING_PRINTTO_ENTRY)
#define kUserNameKey CFSTR(ROUTING_USERNAME_ENTRY)
#define kHoldKeyKey CFSTR(ROUTING_HOLDKEY_ENTRY)

// 'SetFieldText()' - Put text into a field (tag 'cfst'); the control's status.
OSStatus SetFieldText(ControlRef field, CFStringRef text) {
  if (!field) return errUnknownControl;
  return SetControlData(field, 0, kControlEditTextCFStringTag, sizeof text, &text);
}

// 'WriteFieldText()' - Write a field's text (tag) under key, when the field yields one;
// with keepExisting, an entry that the ticket already holds is left as it is. The status
// of the fetch, else that of the write: an entry that could not be written would be
// missing from the job.
OSStatus WriteFieldText(PMTicketRef ticket, ControlRef field, ResType tag, CFStringRef key,
                        bool keepExisting) {
  cf::CFRef<CFStringRef> text;
  OSStatus status = CopyFieldText(field, &text, tag);
  if (status != noErr) return status;
  CFStringRef existing = nullptr;
  bool keep = keepExisting && PMTicketGetCFString(ticket, 0, 0, key, &existing) == noErr && existing;
  if (text && !keep) status = PMTicketSetCFString(ticket, kJobRoutingClient, key, text.get(), false);
  return status;
}

// 'SetUserInterface()' - Load the pane from the ticket.
OSStatus SetUserInterface(JobRoutingContextPtr context, PMTicketRef ticket) {
  CFMutableDictionaryRef ppdDict = nullptr;
  OSStatus result = PMTicketGetPPDDict(ticket, 0, 0, &ppdDict);
  if (result != noErr) return result;

  // Reset to "Printer" and empty fields; what the ticket holds then replaces it.
  if (context->printToGroupControl) SetControlValue(context->printToGroupControl, 1);
  result = SetFieldText(context->UserNameFieldControl, CFSTR(""));
  result = SetFieldText(context->PrivateCodeFieldControl, CFSTR(""));
  context->UserNameFieldText = nullptr;
  context->PrivateCodeFieldText = nullptr;

  CFStringRef printTo = nullptr;  // borrowed from the ticket
  if (PMTicketGetCFString(ticket, 0, 0, kPrintToKey, &printTo) == noErr && printTo) {
    for (SInt16 i = 0; i < kPrintToChoiceCount; ++i) {
      const PrintToChoice* choice = GetPrintToChoice(i);
      if (CFStringCompare(printTo, choice->ticketValue, 0) == kCFCompareEqualTo) {
        if (context->printToGroupControl) SetControlValue(context->printToGroupControl, choice->controlValue);
        break;
      }
    }
  }
  CFStringRef userName = nullptr;
  if (PMTicketGetCFString(ticket, 0, 0, kUserNameKey, &userName) == noErr && userName)
    result = SetFieldText(context->UserNameFieldControl, userName);
  if (PMTicketGetCFString(ticket, 0, 0, kHoldKeyKey, &context->PrivateCodeFieldText) == noErr &&
      context->PrivateCodeFieldText)
    result = SetFieldText(context->PrivateCodeFieldControl, context->PrivateCodeFieldText);
  context->PrivateCodeFieldText = nullptr;
  return result;
}

// 'SetTickets()' - Write the pane's state into the ticket. The first failure of a fetch
// or a write, else the status of the PIN's fetch: a ticket that misses an entry must not
// go out as the job.
OSStatus SetTickets(JobRoutingContextPtr context, PMTicketRef ticket, bool keepExisting) {
  OSStatus printTo = noErr;
  if (const PrintToChoice* choice = GetPrintToChoice(GetControlRoutingIndex(context)))
    printTo = PMTicketSetCFString(ticket, kJobRoutingClient, kPrintToKey, choice->ticketValue, false);
  OSStatus userName = WriteFieldText(ticket, context->UserNameFieldControl, kControlEditTextCFStringTag,
                                     kUserNameKey, keepExisting);
  // The PIN's clear text, not the masked one the field shows.
  OSStatus pin = WriteFieldText(ticket, context->PrivateCodeFieldControl, kControlEditTextPasswordCFStringTag,
                                kHoldKeyKey, keepExisting);
  if (printTo != noErr) return printTo;
  if (userName != noErr) return userName;
  return pin;
}

}  // namespace

OSStatus Sync(PMPDEContext context, PMPrintSession printSession, Boolean syncDirection) {
  JobRoutingContextPtr record = ContextFromPDE(context);
  if (!record || !printSession) return kPMSyncNoContext;
  PDE_UseResFile useResFile(record->theResFile);
  return SyncPane(record, printSession, syncDirection, false);
}

OSStatus SyncPane(JobRoutingContextPtr record, PMPrintSession printSession, Boolean syncDirection,
                  bool keepTicketEntries) {
  PMTicketRef ticket = 0;
  OSStatus result = GetTicketRef(printSession, CFSTR(kPMPrintSettingsTicketStr), &ticket);
  if (result == noErr) {
    if (syncDirection == 1)
      result = SetUserInterface(record, ticket);
    else if (syncDirection == 0)
      result = SetTickets(record, ticket, keepTicketEntries);
  }
  // The visible fields always match the choice that the Print To control shows.
  MyControlInterruptHandler(nullptr, nullptr, record);
  return result;
}
