// Summary.cpp - the Summary's pairs: each shown option's title and its choice's title.
#include <cfref/CFRef.h>

#include "OptionState.h"

namespace features {

// Builds two parallel arrays in the order of the key sets, so that the same index in both
// describes one option. Choices are read from the controls' present values, not from the PPD's
// marks. The outputs are nulled first and filled only at the end, when the caller takes over both
// arrays.
OSStatus GetSummaryText(PMPDEContext context, CFArrayRef* titleArray, CFArrayRef* summaryArray) {
  if (titleArray) *titleArray = nullptr;
  if (summaryArray) *summaryArray = nullptr;
  FeaturesContext* record = ContextFromPDE(context);
  if (!record) return kFeaturesNoContext;
  if (!titleArray || !summaryArray) return paramErr;

  auto titles = cf::CFRef<CFMutableArrayRef>::adopt(
      CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks));
  auto values = cf::CFRef<CFMutableArrayRef>::adopt(
      CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks));
  if (!titles || !values) return memFullErr;
  // Before the controls are built there are no key sets, and the caller gets two empty arrays with
  // noErr.
  for (CFIndex i = 0; KeySetInfo* keySet = KeySetAt(record, i); ++i) {
    ppd_option_t* option = OptionOf(record, keySet);
    ppd_choice_t* choice = ChoiceOfControl(record, keySet);
    if (!option || !choice) continue;
    cf::CFRef<CFStringRef> title = CopyOptionTitle(record, option);
    cf::CFRef<CFStringRef> value = CopyChoiceTitle(record, choice);
    // Appending only one of the two would shift all later pairs.
    if (!title || !value) continue;
    CFArrayAppendValue(titles.get(), title.get());
    CFArrayAppendValue(values.get(), value.get());
  }
  *titleArray = titles.release();
  *summaryArray = values.release();
  return noErr;
}

}  // namespace features
