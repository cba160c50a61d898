// RoutingHandlers.cpp - keep the visible fields in step with the routing choice, and keep
// commands away from the PIN field.
#include "RoutingHandlers.h"

#include "ControlHelpers.h"
#include "JobRoutingContext.h"
#include "PrintToChoices.h"

OSStatus MyControlInterruptHandler(EventHandlerCallRef nextHandler, EventRef theEvent, void* useData) {
  auto* context = static_cast<JobRoutingContextPtr>(useData);
  if (!context) return nextHandler ? CallNextEventHandler(nextHandler, theEvent) : noErr;

  // Hide and disable everything first; the choice then shows what it needs.
  EnableControlIfAny(context->PrivateCodeFieldControl, false);
  EnableControlIfAny(context->UserNameFieldControl, false);
  ShowControlIfAny(context->PrivateCodeFieldControl, false);
  ShowControlIfAny(context->PrivateCodeFieldStatic, false);
  ShowControlIfAny(context->UserNameFieldControl, false);
  ShowControlIfAny(context->UserNameFieldStatic, false);

  SInt16 routingIndex = GetControlRoutingIndex(context);
  if (IsControlActive(context->printToGroupControl)) SetRoutingIndex(context, routingIndex);

  const PrintToChoice* choice = GetPrintToChoice(routingIndex);
  if (choice && choice->needsPIN) {
    ShowControlIfAny(context->PrivateCodeFieldControl, true);
    ShowControlIfAny(context->PrivateCodeFieldStatic, true);
    EnableControlIfAny(context->PrivateCodeFieldControl, true);
  }
  if (choice && choice->needsUserName) {
    ShowControlIfAny(context->UserNameFieldControl, true);
    ShowControlIfAny(context->UserNameFieldStatic, true);
    EnableControlIfAny(context->UserNameFieldControl, true);
    if (nextHandler && context->parentUserPane && context->UserNameFieldControl)
      SetKeyboardFocus(GetControlOwner(context->parentUserPane), context->UserNameFieldControl,
                       kControlEditTextPart);
  }

  // The pane is updated first; then the control's own handling goes on.
  if (nextHandler) return CallNextEventHandler(nextHandler, theEvent);
  return noErr;
}

OSStatus MyControlPastePreventHandler(EventHandlerCallRef /*nextHandler*/, EventRef /*theEvent*/,
                                      void* /*useData*/) {
  SysBeep(10);
  return noErr;
}
