// SummaryText.cpp - the Summary's title and value pairs: the routing choice, and the user
// name and masked PIN of the choices that need them.
#include <Carbon/Carbon.h>
#include <cfref/CFRef.h>

#include "ControlHelpers.h"
#include "JobRoutingContext.h"
#include "Localized.h"
#include "PDEUseResFile.h"
#include "PaneEntries.h"
#include "PrintToChoices.h"

namespace {

// 'AppendLabel()' - A label's text without its colons at either end.
OSStatus AppendLabel(CFMutableArrayRef titles, ControlRef label) {
  cf::CFRef<CFStringRef> text;
  OSStatus status = CopyFieldText(label, &text);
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
  OSStatus status = CopyFieldText(field, &text);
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
    // Every pair follows the control as it stands now (its value may have been set
    // without an event); an index outside the choices names "Printer".
    SInt16 routingIndex = GetControlRoutingIndex(record);
    SetRoutingIndex(record, routingIndex);
    const PrintToChoice* choice = GetPrintToChoice(routingIndex);
    cf::CFRef<CFStringRef> printTo = CopyLocalized(record->theBundleRef, CFSTR("Print To"));
    cf::CFRef<CFStringRef> choiceTitle =
        CopyLocalized(record->theBundleRef, (choice ? choice : GetPrintToChoice(0))->title);
    if (choiceTitle) CFArrayAppendValue(values.get(), choiceTitle.get());
    if (printTo) CFArrayAppendValue(titles.get(), printTo.get());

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
