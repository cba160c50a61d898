// PINRules.cpp - the PIN rules and the PIN label and title made from them.
#include "PINRules.h"

#include <Carbon/Carbon.h>

#include <utility>

#include "Localized.h"
#include "PINRule.h"
#include "PPDKeywords.h"

namespace {

// 'CopyListedValue()' - The PPD's value for keyword as a C string into buffer, or null
// when the PPD does not list it. A value that does not fit or is not ASCII is passed on
// as "", which the rule reads as not one character.
const char* CopyListedValue(ppd_file_t* ppd, const char* keyword, char (&buffer)[4]) {
  if (!IsKeywordListedInPPD(ppd, keyword)) return nullptr;
  buffer[0] = '\0';
  if (CFStringRef value = GetKeywordValueFromPPD(ppd, keyword)) {
    if (!CFStringGetCString(value, buffer, sizeof buffer, kCFStringEncodingASCII)) buffer[0] = '\0';
    CFRelease(value);
  }
  return buffer;
}

// 'CreateCharacterText()' - A new one-character string of c.
CFStringRef CreateCharacterText(char c) {
  const char text[2] = {c, '\0'};
  return CFStringCreateWithCString(kCFAllocatorDefault, text, kCFStringEncodingASCII);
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
  // The three keywords in their order, each through the toolkit's PPD queries; the
  // contract's PIN rule then decides what they mean (and which take their defaults), as
  // the filter decides it for the printer.
  char count[4], low[4], high[4];
  const char* countValue = CopyListedValue(ppd, ROUTING_PIN_COUNT_KEYWORD, count);
  const char* lowValue = CopyListedValue(ppd, ROUTING_PIN_LOW_KEYWORD, low);
  const char* highValue = CopyListedValue(ppd, ROUTING_PIN_HIGH_KEYWORD, high);
  const routing::PINRule rule = routing::PINRuleFromValues(countValue, lowValue, highValue);

  const std::pair<CFStringRef JobRoutingContext::*, char> fields[] = {
      {&JobRoutingContext::PINCount, static_cast<char>('0' + rule.count)},
      {&JobRoutingContext::lowPIN, rule.low},
      {&JobRoutingContext::hiPIN, rule.high},
  };
  for (const auto& [field, character] : fields) {
    CFStringRef& text = context->*field;
    if (text) CFRelease(text);
    text = CreateCharacterText(character);
  }
}

bool IsValidPIN(JobRoutingContextPtr context, CFStringRef pin) {
  CFIndex length = GetPINLength(context);
  unsigned char low = 0, high = 0;
  if (!pin || length < 1 || CFStringGetLength(pin) != length || !FirstASCII(context->lowPIN, 10, &low) ||
      !FirstASCII(context->hiPIN, 10, &high))
    return false;
  const routing::PINRule rule{static_cast<int>(length), static_cast<char>(low), static_cast<char>(high)};
  for (CFIndex i = 0; i < length; ++i)
    if (!routing::IsPINCharacter(CFStringGetCharacterAtIndex(pin, i), rule)) return false;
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
