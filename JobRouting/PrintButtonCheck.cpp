// PrintButtonCheck.cpp - hold the job back while a field that the routing choice needs
// is not filled in.
#include "PrintButtonCheck.h"

#include <cfref/CFRef.h>

#include "Localized.h"
#include "PrintToChoices.h"

namespace {

// 'CopyFieldText()' - The field's text (new), or null when it cannot be fetched.
cf::CFRef<CFStringRef> CopyFieldText(ControlRef field) {
  CFStringRef text = nullptr;
  if (!field || GetControlData(field, 0, kControlEditTextCFStringTag, sizeof text, &text, nullptr) != noErr)
    return {};
  return cf::CFRef<CFStringRef>::adopt(text);
}

// 'FocusField()' - Give the keyboard focus to a field of the pane.
void FocusField(JobRoutingContextPtr context, ControlRef field) {
  if (context->parentUserPane && field)
    SetKeyboardFocus(GetControlOwner(context->parentUserPane), field, kControlEditTextPart);
}

// 'RequiredPINLength()' - The PIN length digit of the rules; -1 without rules.
CFIndex RequiredPINLength(JobRoutingContextPtr context) {
  if (!context->PINCount || CFStringGetLength(context->PINCount) < 1) return -1;
  return static_cast<CFIndex>(CFStringGetCharacterAtIndex(context->PINCount, 0)) - '0';
}

// 'HoldUncheckedJob()' - A field that exists but cannot be read (no memory) holds the job
// back with a beep: a job that might lack the field must not go out. True.
bool HoldUncheckedJob(JobRoutingContextPtr context, ControlRef field) {
  FocusField(context, field);
  SysBeep(10);
  return true;
}

// 'CheckUserName()' - The user-name alert when the field is empty; true when the job is
// held back.
bool CheckUserName(JobRoutingContextPtr context) {
  if (!context->UserNameFieldControl) return false;
  cf::CFRef<CFStringRef> userName = CopyFieldText(context->UserNameFieldControl);
  if (!userName) return HoldUncheckedJob(context, context->UserNameFieldControl);
  if (CFStringGetLength(userName.get()) != 0) return false;
  FocusField(context, context->UserNameFieldControl);
  PostStopAlert(CFSTR("Please enter a user name."), context->theBundleRef);
  return true;
}

// 'CheckPIN()' - The PIN alert when the PIN's length is wrong; true when the job is held
// back.
bool CheckPIN(JobRoutingContextPtr context) {
  if (!context->PrivateCodeFieldControl) return false;
  cf::CFRef<CFStringRef> pin = CopyFieldText(context->PrivateCodeFieldControl);
  if (!pin) return HoldUncheckedJob(context, context->PrivateCodeFieldControl);
  if (CFStringGetLength(pin.get()) == RequiredPINLength(context)) return false;
  pin.reset();
  FocusField(context, context->PrivateCodeFieldControl);
  cf::CFRef<CFStringRef> format =
      CopyLocalized(context->theBundleRef, CFSTR("Please enter a %@-digit PIN, using the numbers %@-%@."));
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
  if (!context || !context->ptDefault || hit != context->printButton) return goOn;

  SInt16 routingIndex = GetRoutingIndex(context->ptDefault, -1);
  const PrintToChoice* choice = GetPrintToChoice(routingIndex);
  if (!choice || !choice->needsUserName) return goOn;
  if (CheckUserName(context)) return noErr;
  if (choice->needsPIN && CheckPIN(context)) return noErr;
  return goOn;
}

OSStatus PostStopAlert(CFStringRef myMessage, CFBundleRef theBundleRef) {
  cf::CFRef<CFStringRef> text = CopyLocalized(theBundleRef, myMessage);
  if (!text && myMessage) text = cf::CFRef<CFStringRef>::retain(myMessage);
  DialogRef alert = nullptr;
  if (text && CreateStandardAlert(kAlertStopAlert, text.get(), nullptr, nullptr, &alert) == noErr && alert) {
    DialogItemIndex itemHit = 0;
    RunStandardAlert(alert, nullptr, &itemHit);
  }
  return noErr;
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
