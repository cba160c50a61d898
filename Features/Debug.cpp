// Debug.cpp - the pane's diagnostics through the toolkit (MyDebugMessage,
// divulgeDictionaryContent).
#include "Debug.h"

#include <cfref/CFRef.h>

#include <cstdlib>
#include <string>

#include "Diagnostics.h"
#include "OptionState.h"

#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace features {
namespace {

// Prints the pane's option lists and marked choices through the toolkit's debug output, but only
// while PDEDebug is set; even an empty value turns it on. Both entry points test the variable on
// each call and return before touching the context when it is unset. Otherwise they walk the key
// sets with KeySetAt until it returns null, and they only read: no mark, control or list changes.
bool DebugWanted() {
  return std::getenv("PDEDebug") != nullptr;
}

// 'EntryText()' - "choice/flag" of a key info entry.
std::string EntryText(CFArrayRef entry) {
  std::string text;
  // An entry of four fields gives text such as "A4/ConflictTrue". With only two or three fields
  // the buffer stays empty on the second pass, so the result ends in a bare slash: "A4/".
  for (CFIndex field : {1, 3}) {
    char buffer[256] = "";
    if (CFArrayGetCount(entry) > field)
      CFStringGetCString(static_cast<CFStringRef>(CFArrayGetValueAtIndex(entry, field)), buffer,
                         sizeof buffer, kCFStringEncodingUTF8);
    text += (text.empty() ? "" : "/") + std::string(buffer);
  }
  return text;
}

}  // namespace

void DebugShowLists(FeaturesContext* context) {
  if (!DebugWanted()) return;
  CFIndex count = context->keySets ? CFArrayGetCount(context->keySets) : 0;
  MyDebugMessage("Printer Features: options shown", static_cast<SInt32>(count));
  for (CFIndex i = 0; KeySetInfo* keySet = KeySetAt(context, i); ++i) {
    CFMutableArrayRef list = KeySetInfoGetInfoArrayRef(keySet);
    std::string line = "Printer Features: list " + KeywordOf(keySet);
    for (CFIndex e = 0; list && e < CFArrayGetCount(list); ++e)
      line += " " + EntryText(static_cast<CFArrayRef>(CFArrayGetValueAtIndex(list, e)));
    MyDebugMessage(line.c_str(), static_cast<SInt32>(list ? CFArrayGetCount(list) : 0));
  }
}

void DebugShowState(FeaturesContext* context, const char* event) {
  if (!DebugWanted()) return;
  auto marks = cf::CFRef<CFMutableDictionaryRef>::adopt(CFDictionaryCreateMutable(
      kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks));
  if (!marks) return;
  for (CFIndex i = 0; KeySetInfo* keySet = KeySetAt(context, i); ++i) {
    ppd_choice_t* marked = ppdFindMarkedChoice(context->ppd, KeywordOf(keySet).c_str());
    // An option without a marked choice is entered with an empty string, so its keyword still
    // appears in the output.
    auto choice = cf::CFRef<CFStringRef>::adopt(
        CFStringCreateWithCString(kCFAllocatorDefault, marked ? marked->choice : "", kCFStringEncodingUTF8));
    if (choice) CFDictionarySetValue(marks.get(), keySet->keyStringRef, choice.get());
  }
  std::string line = std::string("Printer Features: marks, ") + event;
  MyDebugMessage(line.c_str(), static_cast<SInt32>(CFDictionaryGetCount(marks.get())));
  divulgeDictionaryContent(marks.get());
}

}  // namespace features
