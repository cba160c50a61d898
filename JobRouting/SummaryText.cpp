// SummaryText.cpp - the Summary's title and value pairs: the routing choice, and the user
// name and masked PIN of the choices that need them.
#include <Carbon/Carbon.h>
#include <cfref/CFRef.h>

#include "JobRoutingContext.h"
#include "Localized.h"
#include "PDEUseResFile.h"
#include "PaneEntries.h"
#include "PrintToChoices.h"

namespace {

// 'CopyControlText()' - A control's 'cfst' text into *text (new); the control's status.
OSStatus CopyControlText(ControlRef control, cf::CFRef<CFStringRef>* text) {
  if (!control) return errUnknownControl;
  CFStringRef raw = nullptr;
  OSStatus status = GetControlData(control, 0, kControlEditTextCFStringTag, sizeof raw, &raw, nullptr);
  *text = cf::CFRef<CFStringRef>::adopt(status == noErr ? raw : nullptr);
  if (status != noErr && raw) CFRelease(raw);
  return status;
}

// 'AppendLabel()' - A label's text without its colons at either end.
OSStatus AppendLabel(CFMutableArrayRef titles, ControlRef label) {
  cf::CFRef<CFStringRef> text;
  OSStatus status = CopyControlText(label, &text);
  if (status != noErr || !text) return status;
  if (CFStringHasSuffix(text.get(), CFSTR(":"))) {
    cf::CFRef<CFMutableStringRef> trimmed =
        cf::CFRef<CFMutableStringRef>::adopt(CFStringCreateMutable(kCFAllocatorDefault, 0));
    if (!trimmed) return memFullErr;
    CFStringAppend(trimmed.get(), text.get());
    CFStringTrim(trimmed.get(), CFSTR(":"));
    CFArrayAppendValue(titles, trimmed.get());
  } else {
    CFArrayAppendValue(titles, text.get());
  }
  return status;
}

// 'AppendValue()' - A field's text ('cfst': the masked text of a password field).
OSStatus AppendValue(CFMutableArrayRef values, ControlRef field) {
  cf::CFRef<CFStringRef> text;
  OSStatus status = CopyControlText(field, &text);
  if (status == noErr && text) CFArrayAppendValue(values, text.get());
  return status;
}

}  // namespace

OSStatus GetSummaryText(PMPDEContext context, CFArrayRef* titleArray, CFArrayRef* summaryArray) {
  if (titleArray) *titleArray = nullptr;
  if (summaryArray) *summaryArray = nullptr;
  JobRoutingContextPtr record = ContextFromPDE(context);
  if (!record) return kPMNoPDEContext;
  if (!titleArray || !summaryArray) return paramErr;
  PDE_UseResFile useResFile(record->theResFile);

  auto titles = cf::CFRef<CFMutableArrayRef>::adopt(
      CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks));
  auto values = cf::CFRef<CFMutableArrayRef>::adopt(
      CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks));
  if (!titles || !values) return memFullErr;

  OSStatus result = noErr;
  if (IsControlActive(record->printToGroupControl)) {
    // The choice that ptDefault holds names the first pair; any index but 1 to 4 is "Printer".
    cf::CFRef<CFStringRef> printTo = CopyLocalized(record->theBundleRef, CFSTR("Print To"));
    SInt16 held = GetRoutingIndex(record->ptDefault, 0);
    const PrintToChoice* heldChoice = GetPrintToChoice(held >= 1 && held <= 4 ? held : 0);
    cf::CFRef<CFStringRef> choiceTitle = CopyLocalized(record->theBundleRef, heldChoice->title);
    if (choiceTitle) CFArrayAppendValue(values.get(), choiceTitle.get());
    if (printTo) CFArrayAppendValue(titles.get(), printTo.get());

    // The later pairs follow the control as it stands now.
    SInt16 routingIndex = static_cast<SInt16>(GetControlValue(record->printToGroupControl) - 1);
    SetRoutingIndex(record, routingIndex);
    const PrintToChoice* choice = GetPrintToChoice(routingIndex);
    if (choice && choice->needsUserName) {
      AppendLabel(titles.get(), record->UserNameFieldStatic);
      result = AppendValue(values.get(), record->UserNameFieldControl);
    }
    if (choice && choice->needsPIN) {
      AppendLabel(titles.get(), record->PrivateCodeFieldStatic);
      result = AppendValue(values.get(), record->PrivateCodeFieldControl);
    }
  }
  *titleArray = titles.release();
  *summaryArray = values.release();
  return result;
}
