// PINRules.cpp - the PIN rules and the PIN label and title made from them.
#include "PINRules.h"

#include <Carbon/Carbon.h>

#include "Localized.h"
#include "PPDKeywords.h"

namespace {

// 'IsPINCountText()' - Exactly one decimal digit other than 0: a PIN of no characters
// would send a Confidential job without one.
bool IsPINCountText(CFStringRef text) {
  if (CFStringGetLength(text) != 1) return false;
  UniChar c = CFStringGetCharacterAtIndex(text, 0);
  return c >= '1' && c <= '9';
}

// 'IsPINCharText()' - Exactly one printable ASCII character.
bool IsPINCharText(CFStringRef text) {
  if (CFStringGetLength(text) != 1) return false;
  UniChar c = CFStringGetCharacterAtIndex(text, 0);
  return c >= 0x20 && c <= 0x7E;
}

// 'CopyRule()' - The PPD's value for keyword when it passes isValid, else the default.
CFStringRef CopyRule(ppd_file_t* ppd, const char* keyword, bool (*isValid)(CFStringRef),
                     CFStringRef fallback) {
  if (IsKeywordListedInPPD(ppd, keyword)) {
    CFStringRef value = GetKeywordValueFromPPD(ppd, keyword);
    if (value && isValid(value)) return value;
    if (value) CFRelease(value);
  }
  return static_cast<CFStringRef>(CFRetain(fallback));
}

// 'FirstASCII()' - The first character of text converted to ASCII within bufferSize bytes.
bool FirstASCII(CFStringRef text, CFIndex bufferSize, unsigned char* out) {
  char buffer[16] = {};
  if (!text || bufferSize > static_cast<CFIndex>(sizeof buffer)) return false;
  if (!CFStringGetCString(text, buffer, bufferSize, kCFStringEncodingASCII)) return false;
  *out = static_cast<unsigned char>(buffer[0]);
  return true;
}

}  // namespace

void LoadPINRules(JobRoutingContextPtr context, ppd_file_t* ppd) {
  struct Rule {
    CFStringRef JobRoutingContext::*field;
    const char* keyword;
    bool (*isValid)(CFStringRef);
    CFStringRef fallback;
  };
  const Rule rules[] = {
      {&JobRoutingContext::PINCount, "KVCountPIN", IsPINCountText, CFSTR("4")},
      {&JobRoutingContext::lowPIN, "KVlowPINchar", IsPINCharText, CFSTR("1")},
      {&JobRoutingContext::hiPIN, "KVhiPINchar", IsPINCharText, CFSTR("6")},
  };
  for (const Rule& rule : rules) {
    CFStringRef& field = context->*rule.field;
    if (field) CFRelease(field);
    field = CopyRule(ppd, rule.keyword, rule.isValid, rule.fallback);
  }
  // A range whose lowest character lies above its highest admits no key at all: both
  // take their defaults.
  if (context->lowPIN && context->hiPIN &&
      CFStringGetCharacterAtIndex(context->lowPIN, 0) > CFStringGetCharacterAtIndex(context->hiPIN, 0)) {
    for (int i : {1, 2}) {
      CFStringRef& field = context->*rules[i].field;
      CFRelease(field);
      field = static_cast<CFStringRef>(CFRetain(rules[i].fallback));
    }
  }
}

bool IsValidPIN(JobRoutingContextPtr context, CFStringRef pin) {
  CFIndex length = GetPINLength(context);
  unsigned char low = 0, high = 0;
  if (!pin || length < 1 || CFStringGetLength(pin) != length || !FirstASCII(context->lowPIN, 10, &low) ||
      !FirstASCII(context->hiPIN, 10, &high))
    return false;
  for (CFIndex i = 0; i < length; ++i) {
    UniChar c = CFStringGetCharacterAtIndex(pin, i);
    if (c < low || c > high) return false;
  }
  return true;
}

CFIndex GetPINLength(JobRoutingContextPtr context) {
  unsigned char digit = 0;
  if (!FirstASCII(context->PINCount, 2, &digit) || digit < '0' || digit > '9') return 0;
  return digit - '0';
}

cf::CFRef<CFStringRef> CreatePINLabelText(JobRoutingContextPtr context) {
  // The third argument: the length itself for a Mac Japanese application, else one "#"
  // per PIN character; a localized format may take it by position.
  cf::CFRef<CFMutableStringRef> hashes =
      cf::CFRef<CFMutableStringRef>::adopt(CFStringCreateMutable(kCFAllocatorDefault, 0));
  if (!hashes) return {};
  CFStringPad(hashes.get(), CFSTR("#"), GetPINLength(context), 0);
  CFStringRef third =
      GetApplicationTextEncoding() == kCFStringEncodingMacJapanese ? context->PINCount : hashes.get();

  cf::CFRef<CFStringRef> format =
      CopyLocalizedFormat(context->theBundleRef, CFSTR("PIN(####, %@-%@):"), CFSTR("PIN(####, %@-%@):"), 3);
  if (!format) return {};
  return cf::CFRef<CFStringRef>::adopt(CFStringCreateWithFormat(kCFAllocatorDefault, nullptr, format.get(),
                                                                context->lowPIN, context->hiPIN, third));
}

bool MakePINRuleTitle(JobRoutingContextPtr context, Str255 title) {
  unsigned char count = 0, low = 0, high = 0;
  bool complete = FirstASCII(context->PINCount, 2, &count);
  complete = FirstASCII(context->lowPIN, 10, &low) && complete;
  complete = FirstASCII(context->hiPIN, 10, &high) && complete;
  title[0] = 3;
  title[1] = count;
  title[2] = low;
  title[3] = high;
  return complete;
}
