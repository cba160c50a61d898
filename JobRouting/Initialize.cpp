// Initialize.cpp - build the pane: USB gate, routing table, controls, PIN rules,
// handlers and key filters, then load it from the ticket.
#include <Carbon/Carbon.h>
#include <cfref/CFRef.h>

#include "EmbedAndShowControl.h"
#include "JobRoutingContext.h"
#include "KeyFilters.h"
#include "Localized.h"
#include "PDEUseResFile.h"
#include "PINRules.h"
#include "PaneEntries.h"
#include "PrintButtonCheck.h"
#include "PrintToChoices.h"
#include "RoutingHandlers.h"
#include "SessionAccess.h"
#include "SyncPane.h"
#include "USBCheck.h"
#include "UserNamePaste.h"

namespace {

enum {
  kPrintToLabelResID = 7110,
  kUserNameFieldResID = 7129,
  kPINFieldResID = 7130,
  kLabelWidth = 192,
  kLabelGap = 8,
  kFirstUSBSystemVersion = 0x1030
};

// 'IsUSBAllowed()' - USB printers get the pane from system 10.3.0 on; a failed query
// counts as an older system.
bool IsUSBAllowed() {
  SInt32 version = 0;
  return Gestalt(gestaltSystemVersion, &version) == noErr && version > kFirstUSBSystemVersion - 1;
}

// 'InstallHandler()' - Install proc on control's target for one event type; the routine
// is kept in *routine (and the installation in *installation, when given), or disposed of
// and null when the installation fails.
OSStatus InstallHandler(ControlRef control, EventHandlerProcPtr proc, UInt32 eventClass, UInt32 eventKind,
                        JobRoutingContextPtr context, EventHandlerUPP* routine,
                        EventHandlerRef* installation = nullptr) {
  *routine = NewEventHandlerUPP(proc);
  if (!*routine) return memFullErr;
  const EventTypeSpec eventType = {eventClass, eventKind};
  OSStatus status = control ? InstallEventHandler(GetControlEventTarget(control), *routine, 1, &eventType,
                                                  context, installation)
                            : paramErr;
  if (status != noErr) {
    DisposeEventHandlerUPP(*routine);
    *routine = nullptr;
  }
  return status;
}

// 'CreateLabel()' - A flush-right static text 200 pixels left of field, ending 8 pixels
// before it, embedded in the user pane; null when no text or control results.
OSStatus CreateLabel(JobRoutingContextPtr context, WindowRef window, ControlRef field, CFStringRef text,
                     ControlRef* outLabel) {
  *outLabel = nullptr;
  if (!field || !text) return paramErr;
  Rect box = {};
  GetControlBounds(field, &box);
  SInt16 fieldLeft = box.left;
  box.right = static_cast<SInt16>(fieldLeft - kLabelGap);
  box.left = static_cast<SInt16>(fieldLeft - kLabelGap - kLabelWidth);
  ControlFontStyleRec style = {};
  style.flags = kControlUseJustMask;
  style.just = teFlushRight;
  OSStatus status = CreateStaticTextControl(window, &box, text, &style, outLabel);
  if (status == noErr && *outLabel) EmbedControl(*outLabel, context->parentUserPane);
  return status;
}

// 'BuildPrintTo()' - The Print To control with its five radio buttons, titled from the
// routing table, and its label.
void BuildPrintTo(JobRoutingContextPtr context, WindowRef window) {
  context->printToGroupControl = GetNewControl(kRadioGroupResID, window);
  if (context->printToGroupControl)
    EmbedAndShowControl(context->printToGroupControl, context->parentUserPane);
  for (SInt16 i = 0; i < kPrintToChoiceCount && context->printToGroupControl; ++i) {
    ControlRef button = GetNewControl(static_cast<SInt16>(kFirstRadioButtonResID + i), window);
    context->printToControls[i] = button;
    if (!button) continue;
    auto row = static_cast<CFArrayRef>(CFArrayGetValueAtIndex(context->PPDPrintToArrayRef, i));
    if (row && CFArrayGetCount(row) == kKeyInfoCount) {
      cf::CFRef<CFStringRef> title = CopyLocalized(
          context->theBundleRef, static_cast<CFStringRef>(CFArrayGetValueAtIndex(row, kKeyInfoMain)));
      if (title) SetControlTitleWithCFString(button, title.get());
    }
    EmbedAndShowControl(button, context->printToGroupControl);
    if (row && CFArrayGetCount(row) == kKeyInfoCount &&
        IsForbiddenFlag(static_cast<CFStringRef>(CFArrayGetValueAtIndex(row, kKeyInfoForbidden))))
      DisableControl(button);
    SetControlVisibility(button, true, true);
  }

  // No choice yet: the ticket decides when the pane is loaded.
  if (context->printToGroupControl) {
    SetControlValue(context->printToGroupControl, 0);
    SetRoutingIndex(context, GetControlRoutingIndex(context));
    static const unsigned char kGroupTitle[] =
        "\x07"
        "PrintTo";
    SetControlTitle(context->printToGroupControl, kGroupTitle);
  }

  ControlRef label = GetNewControl(kPrintToLabelResID, window);
  if (label) {
    EmbedAndShowControl(label, context->parentUserPane);
    cf::CFRef<CFStringRef> text = CopyLocalized(context->theBundleRef, CFSTR("Print To:"));
    CFStringRef raw = text.get();
    if (raw) SetControlData(label, 0, kControlStaticTextCFStringTag, sizeof raw, &raw);
  }
  if (context->printToGroupControl)
    InstallHandler(context->printToGroupControl, MyControlInterruptHandler, kEventClassControl,
                   kEventControlHit, context, &context->myControlHandler);
}

// 'BuildUserName()' - The user-name field, its label, its key filter and its paste rule.
void BuildUserName(JobRoutingContextPtr context, WindowRef window) {
  context->UserNameFieldControl = GetNewControl(kUserNameFieldResID, window);
  if (!context->UserNameFieldControl) return;
  EmbedControl(context->UserNameFieldControl, context->parentUserPane);
  cf::CFRef<CFStringRef> text = CopyLocalized(context->theBundleRef, CFSTR("User Name:"));
  if (text)
    CreateLabel(context, window, context->UserNameFieldControl, text.get(), &context->UserNameFieldStatic);
  SetEditTextKeyFilter(context->UserNameFieldControl, UserNameInterruptHandler);
  InstallHandler(context->UserNameFieldControl, UserNamePasteHandler, kEventClassCommand,
                 kEventCommandProcess, context, &context->UserNamePasteHandler,
                 &context->UserNamePasteHandlerRef);
}

// 'BuildPIN()' - The PIN field with its paste guard, its label, its rule title and its
// key filter.
void BuildPIN(JobRoutingContextPtr context, WindowRef window) {
  context->PrivateCodeFieldControl = GetNewControl(kPINFieldResID, window);
  if (!context->PrivateCodeFieldControl) return;
  EmbedControl(context->PrivateCodeFieldControl, context->parentUserPane);
  OSStatus status = InstallHandler(context->PrivateCodeFieldControl, MyControlPastePreventHandler,
                                   kEventClassCommand, kEventCommandProcess, context,
                                   &context->PastePreventHandler, &context->PastePreventHandlerRef);

  cf::CFRef<CFStringRef> text = CreatePINLabelText(context);
  if (text)
    status = CreateLabel(context, window, context->PrivateCodeFieldControl, text.get(),
                         &context->PrivateCodeFieldStatic);

  // The key filter learns the rules from the title alone.
  Str255 title = {};
  if (status == noErr && MakePINRuleTitle(context, title))
    SetControlTitle(context->PrivateCodeFieldControl, title);
  SetEditTextKeyFilter(context->PrivateCodeFieldControl, PINFilter);
}

// 'BuildPane()' - Everything after the USB gate that needs the printer's tickets.
void BuildPane(JobRoutingContextPtr context, ControlRef parentUserPane, PMPrintSession printSession) {
  context->encoding = CFStringGetSystemEncoding();
  ppd_file_t* ppd = nullptr;
  OSStatus ppdStatus = GetPPDRefFromSession(printSession, &ppd);

  if (context->PPDPrintToArrayRef) CFRelease(context->PPDPrintToArrayRef);
  context->PPDPrintToArrayRef = CreateRoutingTable();
  if (ppdStatus != noErr || !context->PPDPrintToArrayRef || !parentUserPane) return;

  WindowRef window = GetControlOwner(parentUserPane);
  ControlRef printButton = nullptr;
  if (window && GetWindowDefaultButton(window, &printButton) == noErr) context->printButton = printButton;
  context->parentUserPane = parentUserPane;

  BuildPrintTo(context, window);
  BuildUserName(context, window);
  LoadPINRules(context, ppd);
  BuildPIN(context, window);
  if (context->printButton) InstallPrintButtonCheck(context);
}

}  // namespace

OSStatus Initialize(PMPDEContext context, PMPDEFlags* flags, PMPDERef /*ref*/, ControlRef parentUserPane,
                    PMPrintSession printSession) {
  JobRoutingContextPtr record = ContextFromPDE(context);
  if (!record || !printSession) return kPMPDERefused;
  PDE_UseResFile useResFile(record->theResFile);
  record->thisPrintSession = printSession;

  // USB gate: a USB printer before 10.3 gets no pane at all.
  bool usbAllowed = IsUSBAllowed();
  PMTicketRef printerInfo = 0;
  OSStatus ticketStatus = GetTicketFromSession(printSession, CFSTR(kPMPrinterInfoTicketStr), &printerInfo);
  if (ticketStatus == noErr && IsUSBPrinter(printSession) && !usbAllowed) return kPMPDERefused;

  // A pane is built only once per record.
  if (ticketStatus == noErr && !record->printToGroupControl) BuildPane(record, parentUserPane, printSession);

  if (flags) *flags = 0;
  // The ticket first receives the new pane's state, then the pane shows the ticket's.
  SyncPane(record, printSession, false, true);
  SyncPane(record, printSession, true, false);
  return noErr;
}
