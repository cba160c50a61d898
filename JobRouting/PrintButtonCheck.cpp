// PrintButtonCheck.cpp - hold the job back while a field that the routing choice needs
// is not filled in.
#include "PrintButtonCheck.h"

#include <cfref/CFRef.h>

#include "ControlHelpers.h"
#include "Localized.h"
#include "PINRules.h"
#include "PrintToChoices.h"
#include "UserNameRules.h"

namespace {

// 'FocusField()' - Give the keyboard focus to a field of the pane.
void FocusField(JobRoutingContextPtr context, ControlRef field) {
  if (context->parentUserPane && field)
    SetKeyboardFocus(GetControlOwner(context->parentUserPane), field, kControlEditTextPart);
}

// 'HoldUncheckedJob()' - A field that exists but cannot be read (no memory) holds the job
// back with a beep: a job that might lack the field must not go out.
void HoldUncheckedJob(JobRoutingContextPtr context, ControlRef field) {
  FocusField(context, field);
  SysBeep(10);
}

// 'CheckUserName()' - The user-name alert when the field is empty or holds white space
// only (the printer's panel could not list the job by it); true when the job is held back.
bool CheckUserName(JobRoutingContextPtr context) {
  if (!context->UserNameFieldControl) return false;
  cf::CFRef<CFStringRef> userName;
  if (CopyFieldText(context->UserNameFieldControl, &userName) != noErr || !userName) {
    HoldUncheckedJob(context, context->UserNameFieldControl);
    return true;
  }
  if (!IsBlankUserName(userName.get())) return false;
  FocusField(context, context->UserNameFieldControl);
  PostStopAlert(CFSTR("Please enter a user name."), context->theBundleRef);
  return true;
}

// 'CheckPIN()' - The PIN alert when the PIN does not keep the rules (IsValidPIN); true
// when the job is held back.
bool CheckPIN(JobRoutingContextPtr context) {
  if (!context->PrivateCodeFieldControl) return false;
  cf::CFRef<CFStringRef> pin;
  if (CopyFieldText(context->PrivateCodeFieldControl, &pin, kControlEditTextPasswordCFStringTag) != noErr ||
      !pin) {
    HoldUncheckedJob(context, context->PrivateCodeFieldControl);
    return true;
  }
  if (IsValidPIN(context, pin.get())) return false;
  pin.reset();
  FocusField(context, context->PrivateCodeFieldControl);
  cf::CFRef<CFStringRef> format = CopyLocalizedFormat(
      context->theBundleRef, CFSTR("Please enter a %@-digit PIN, using the numbers %@-%@."),
      CFSTR("Please enter a %3$@-digit PIN, using the numbers %1$@-%2$@."), 3);
  cf::CFRef<CFStringRef> message;
  if (format)
    message = cf::CFRef<CFStringRef>::adopt(CFStringCreateWithFormat(
        kCFAllocatorDefault, nullptr, format.get(), context->lowPIN, context->hiPIN, context->PINCount));
  format.reset();
  // The click is consumed even when no message could be made.
  if (message) PostStopAlert(message.get(), context->theBundleRef);
  return true;
}

}  // namespace

OSStatus printButtonEventHandler(EventHandlerCallRef /*nextHandler*/, EventRef theEvent, void* useData) {
  const OSStatus goOn = eventNotHandledErr;
  if (!theEvent || GetEventClass(theEvent) != kEventClassControl ||
      GetEventKind(theEvent) != kEventControlHit)
    return goOn;
  ControlRef hit = nullptr;
  if (GetEventParameter(theEvent, kEventParamDirectObject, typeControlRef, nullptr, sizeof hit, nullptr,
                        &hit) != noErr ||
      !hit)
    return goOn;
  auto* context = static_cast<JobRoutingContextPtr>(useData);
  if (!context || hit != context->printButton) return goOn;

  // The choice that the Print To control shows, as the ticket will receive it.
  const PrintToChoice* choice = GetPrintToChoice(GetControlRoutingIndex(context));
  if (!choice || !choice->needsUserName) return goOn;
  if (CheckUserName(context)) return noErr;
  if (choice->needsPIN && CheckPIN(context)) return noErr;
  return goOn;
}

OSStatus PostStopAlert(CFStringRef myMessage, CFBundleRef theBundleRef) {
  cf::CFRef<CFStringRef> text = CopyLocalized(theBundleRef, myMessage);
  if (!text && myMessage) text = cf::CFRef<CFStringRef>::retain(myMessage);
  if (!text) return myMessage ? memFullErr : paramErr;
  DialogRef alert = nullptr;
  OSStatus status = CreateStandardAlert(kAlertStopAlert, text.get(), nullptr, nullptr, &alert);
  if (status != noErr || !alert) return status != noErr ? status : memFullErr;
  DialogItemIndex itemHit = 0;
  return RunStandardAlert(alert, nullptr, &itemHit);
}

OSStatus InstallPrintButtonCheck(JobRoutingContextPtr context) {
  if (!context || !context->printButton) return paramErr;
  context->PrintButtonHandler = NewEventHandlerUPP(printButtonEventHandler);
  if (!context->PrintButtonHandler) return memFullErr;
  static const EventTypeSpec hit = {kEventClassControl, kEventControlHit};
  OSStatus status =
      InstallEventHandler(GetControlEventTarget(context->printButton), context->PrintButtonHandler, 1, &hit,
                          context, &context->PrintButtonHandlerRef);
  if (status != noErr) context->PrintButtonHandlerRef = nullptr;
  return status;
}

void RemovePrintButtonCheck(JobRoutingContextPtr context) {
  if (context && context->PrintButtonHandlerRef) RemoveEventHandler(context->PrintButtonHandlerRef);
  if (context) context->PrintButtonHandlerRef = nullptr;
}
