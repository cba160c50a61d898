// PPDOptionLists.cpp - key info lists from a CUPS PPD option, and their search.
#include "PPDOptionLists.h"

#include <cstring>
#include <optional>

#include "PPDMarkSnapshot.h"
#include "PPDText.h"
#include "cfref/CFRef.h"

#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace {

// Entries are addressed by signed 16-bit positions.
constexpr CFIndex kMaxListEntries = 32767;

using cf::CFRef;

// 'keyword_string()' - A PPD keyword as a string: UTF-8, else Mac Roman, which takes
// every byte, so a keyword always gives a string while memory lasts.
CFRef<CFStringRef> keyword_string(const char* text) {
  if (!text) return {};
  CFStringRef s = CFStringCreateWithCString(kCFAllocatorDefault, text, kCFStringEncodingUTF8);
  if (!s) s = CFStringCreateWithCString(kCFAllocatorDefault, text, kCFStringEncodingMacRoman);
  return CFRef<CFStringRef>::adopt(s);
}

// 'equal_ignoring_ascii_case()' - Whether two keywords are equal, ASCII letters in
// any case (whatever the locale).
bool equal_ignoring_ascii_case(const char* a, const char* b) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (; *a && *b; ++a, ++b)
    if (lower(*a) != lower(*b)) return false;
  return *a == *b;
}

// 'boolean_default()' - A check box's value for a Boolean option's default choice:
// checked unless it is a false-like word in any letter case, or missing. Real PPDs say
// "on", "Enable", "Yes" or "Auto" as well as "True" and "On".
SInt16 boolean_default(const ppd_option_t* option) {
  static const char* const kFalseLike[] = {"False", "Off", "None", "No", "Disable"};
  if (!option->defchoice[0]) return 0;
  for (const char* word : kFalseLike)
    if (equal_ignoring_ascii_case(option->defchoice, word)) return 0;
  return 1;
}

// 'append_entry()' - Append a four-string entry; a string or entry that cannot be made
// leaves the list as it was.
void append_entry(CFMutableArrayRef list, CFStringRef main, CFStringRef choice, CFStringRef text,
                  CFStringRef flag) {
  if (!main || !choice || !text || !flag) return;
  const void* values[4] = {main, choice, text, flag};
  CFRef<CFArrayRef> entry =
      CFRef<CFArrayRef>::adopt(CFArrayCreate(kCFAllocatorDefault, values, 4, &kCFTypeArrayCallBacks));
  if (entry) CFArrayAppendValue(list, entry.get());
}

// 'list_choices()' - One entry per choice, with conflict marks; the marks are as before
// on return.
void list_choices(ppd_file_t* ppd, ppd_option_t* option, CFMutableArrayRef list) {
  CFRef<CFStringRef> main = keyword_string(option->keyword);
  std::optional<tools::ChoiceTrier> trier;
  if (ppd) trier.emplace(ppd, option);
  for (int i = 0; i < option->num_choices; ++i) {
    if (CFArrayGetCount(list) >= kMaxListEntries) break;
    ppd_choice_t& choice = option->choices[i];
    CFRef<CFStringRef> choiceKey = keyword_string(choice.choice);
    // A text that does not convert is shown as the keyword.
    CFRef<CFStringRef> text = CFRef<CFStringRef>::adopt(CreateStringFromPPDText(ppd, choice.text));
    if (!text) text = choiceKey;
    bool conflicted = trier && trier->conflictedAt(i);
    append_entry(list, main.get(), choiceKey.get(), text.get(),
                 conflicted ? CFSTR("ConflictTrue") : CFSTR("ConflictFalse"));
  }
}

}  // namespace

OSStatus GetUIListFromPPD(ppd_file_t* ppd, const char* /*key*/, CFMutableArrayRef cfMutArray,
                          ppd_option_t* option, CFNumberRef* interfaceDefault) {
  if (!interfaceDefault) return paramErr;

  // Without a list or choices the default stays 1.
  SInt16 value = 1;
  if (option && cfMutArray && option->num_choices > 0) {
    list_choices(ppd, option, cfMutArray);
    if (IsCheckBoxOption(option)) {
      value = boolean_default(option);
    } else {
      // The last choice equal to the default decides; positions beyond 16 bits cannot.
      for (int i = 0; i < option->num_choices && i < kMaxListEntries; ++i)
        if (std::strcmp(option->defchoice, option->choices[i].choice) == 0)
          value = static_cast<SInt16>(i + 1);
    }
  }
  *interfaceDefault = CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt16Type, &value);
  return noErr;
}

bool IsCheckBoxOption(const ppd_option_t* option) {
  return option && option->ui == PPD_UI_BOOLEAN && option->num_choices == 2;
}

bool IsOptionInConflict(ppd_file_t* ppd, const ppd_option_t* option) {
  if (!option) return false;
  if (option->conflicted) return true;
  if (!ppd || std::strcmp(option->keyword, "PageSize") != 0) return false;
  tools::OptionCursorGuard cursor(ppd);
  ppd_option_t* region = ppdFindOption(ppd, "PageRegion");
  return region && region->conflicted;
}

SInt16 FindPPDKeyPairsMatch(CFMutableArrayRef cfMutArray, CFStringRef mainStr, CFStringRef optionStr) {
  if (!cfMutArray || !mainStr || !optionStr) return -1;
  CFIndex count = CFArrayGetCount(cfMutArray);
  if (count > kMaxListEntries) count = kMaxListEntries;
  for (CFIndex i = 0; i < count; ++i) {
    CFTypeRef entry = CFArrayGetValueAtIndex(cfMutArray, i);
    if (!entry || CFGetTypeID(entry) != CFArrayGetTypeID()) continue;
    CFArrayRef pair = static_cast<CFArrayRef>(entry);
    if (CFArrayGetCount(pair) < 2) continue;
    CFTypeRef main = CFArrayGetValueAtIndex(pair, 0);
    CFTypeRef choice = CFArrayGetValueAtIndex(pair, 1);
    if (!main || !choice || CFGetTypeID(main) != CFStringGetTypeID() ||
        CFGetTypeID(choice) != CFStringGetTypeID())
      continue;
    if (CFStringCompare(static_cast<CFStringRef>(main), mainStr, 0) == kCFCompareEqualTo &&
        CFStringCompare(static_cast<CFStringRef>(choice), optionStr, 0) == kCFCompareEqualTo)
      return static_cast<SInt16>(i);
  }
  return -1;
}
