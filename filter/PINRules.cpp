// PINRules.cpp - the PIN rules from the queue's PPD, and the check of a job's PIN.
#include "PINRules.h"

// libcups marks its PPD API deprecated; this file is the filter's one user of it.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace kvfilter {
namespace {

// 'RuleValue()' - The value of the first listing of keyword, or null.
const char* RuleValue(ppd_file_t* ppd, const char* keyword) {
  if (!ppd) return nullptr;
  ppd_attr_t* attr = ppdFindAttr(ppd, keyword, nullptr);
  return attr ? attr->value : nullptr;
}

// 'OneCharacter()' - The value's only character when it is one printable ASCII character.
bool OneCharacter(const char* value, char& out) {
  if (!value || !value[0] || value[1] || value[0] < 0x20 || value[0] > 0x7E) return false;
  out = value[0];
  return true;
}

}  // namespace

PINRules ReadPINRules(ppd_file_t* ppd) {
  PINRules rules;
  char c = 0;
  if (OneCharacter(RuleValue(ppd, "KVCountPIN"), c) && c >= '0' && c <= '9') rules.length = c - '0';
  if (OneCharacter(RuleValue(ppd, "KVlowPINchar"), c)) rules.low = c;
  if (OneCharacter(RuleValue(ppd, "KVhiPINchar"), c)) rules.high = c;
  return rules;
}

bool IsPINAllowed(std::string_view pin, const PINRules& rules) {
  if (pin.empty() || pin.size() != static_cast<size_t>(rules.length)) return false;
  for (char c : pin)
    if (c < rules.low || c > rules.high || c == '"') return false;
  return true;
}

std::string DescribePINRules(const PINRules& rules) {
  return std::to_string(rules.length) + " characters from " + rules.low + " to " + rules.high;
}

}  // namespace kvfilter
