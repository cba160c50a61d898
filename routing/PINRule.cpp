// PINRule.cpp - the PIN rule from the PPD's values, and the check of a PIN.
#include "PINRule.h"

// libcups marks its PPD API deprecated; this file is the contract's one user of it.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace routing {
namespace {

// 'OnlyCharacter()' - True with the value's only byte in out when value is one printable
// ASCII character.
bool OnlyCharacter(const char* value, char& out) {
  if (!value || !value[0] || value[1] || value[0] < 0x20 || value[0] > 0x7E) return false;
  out = value[0];
  return true;
}

// 'ListedValue()' - The value of the PPD's first listing of keyword, or null.
const char* ListedValue(ppd_file_t* ppd, const char* keyword) {
  ppd_attr_t* attr = ppd ? ppdFindAttr(ppd, keyword, nullptr) : nullptr;
  return attr ? attr->value : nullptr;
}

}  // namespace

PINRule PINRuleFromValues(const char* count, const char* low, const char* high) {
  PINRule rule;
  const PINRule defaults;
  char c = 0;
  if (OnlyCharacter(count, c) && c >= '1' && c <= '9') rule.count = c - '0';
  if (OnlyCharacter(low, c)) rule.low = c;
  if (OnlyCharacter(high, c)) rule.high = c;
  if (rule.low > rule.high) {
    rule.low = defaults.low;
    rule.high = defaults.high;
  }
  return rule;
}

PINRule ReadPINRule(ppd_file_t* ppd) {
  return PINRuleFromValues(ListedValue(ppd, ROUTING_PIN_COUNT_KEYWORD),
                           ListedValue(ppd, ROUTING_PIN_LOW_KEYWORD),
                           ListedValue(ppd, ROUTING_PIN_HIGH_KEYWORD));
}

bool IsPINCharacter(char32_t c, const PINRule& rule) {
  return c >= static_cast<unsigned char>(rule.low) && c <= static_cast<unsigned char>(rule.high) && c != '"';
}

bool IsPINAllowed(std::string_view pin, const PINRule& rule) {
  if (rule.count < 1 || pin.size() != static_cast<size_t>(rule.count)) return false;
  for (char c : pin)
    if (!IsPINCharacter(static_cast<unsigned char>(c), rule)) return false;
  return true;
}

std::string DescribePINRule(const PINRule& rule) {
  return std::to_string(rule.count) + " characters from " + rule.low + " to " + rule.high;
}

}  // namespace routing
