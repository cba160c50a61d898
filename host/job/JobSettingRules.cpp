// JobSettingRules.cpp - the standard job settings and the values they take.
#include "JobSettingRules.h"

#include <charconv>

namespace host {
namespace {

// "HH:MM" or "HH:MM:SS", a time of day (the server's clock, UTC).
bool IsTimeOfDay(std::string_view text) {
  // Checking the length first guarantees that text[2] exists, and text[5] too in the
  // eight-character form.
  if (text.size() != 5 && text.size() != 8) return false;
  auto two = [&](size_t at, int limit) {
    if (at + 2 > text.size() || text[at] < '0' || text[at] > '9' || text[at + 1] < '0' || text[at + 1] > '9')
      return false;
    // The limit is exclusive: with 24, "23" passes and "24" fails.
    return (text[at] - '0') * 10 + (text[at + 1] - '0') < limit;
  };
  // "18:30" passes as 18 < 24 and 30 < 60, and stops there; "18:30:75" goes on to the seconds and
  // fails on 75.
  return two(0, 24) && text[2] == ':' && two(3, 60) && (text.size() == 5 || (text[5] == ':' && two(6, 60)));
}

}  // namespace

bool ParseDecimal(std::string_view text, int& value) {
  // Nine digits reach at most 999999999, which fits a 32-bit int, so the conversion below cannot
  // overflow and its result needs no check. Leading zeros count towards the nine.
  if (text.empty() || text.size() > 9) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return true;
}

bool IsCopies(std::string_view text, int& copies) {
  int value = 0;
  // copies is written only after the range check, so a refused text leaves the caller's number as
  // it was.
  if (!ParseDecimal(text, value) || value < 1 || value > kMaxCopies) return false;
  copies = value;
  return true;
}

const std::vector<JobSettingKind>& StandardJobSettings() {
  // Built once and kept, so the pointers FindJobSetting() hands out stay valid. An empty choices
  // list marks a text setting; a new one needs its own branch in TakesValue(), or it falls through
  // to the billing rule.
  static const std::vector<JobSettingKind> kKinds = {
      {kCollateAttribute, "Collate:", {{kCollatedCopies, "Collated"}, {kUncollatedCopies, "Uncollated"}}},
      {"outputorder", "Page Order:", {{"normal", "Normal"}, {"reverse", "Reverse"}}},
      {"orientation-requested",
       "Orientation:",
       {{"3", "Portrait"}, {"4", "Landscape"}, {"5", "Reverse Landscape"}, {"6", "Reverse Portrait"}}},
      {"number-up",
       "Pages per Sheet:",
       {{"1", "1"}, {"2", "2"}, {"4", "4"}, {"6", "6"}, {"9", "9"}, {"16", "16"}}},
      {"print-scaling",
       "Scaling:",
       {{"auto", "Automatic"}, {"fit", "Fit to Page"}, {"fill", "Fill Page"}, {"none", "Actual Size"}}},
      {kHoldAttribute, "Print at:", {}},
      {kPriorityAttribute, "Priority:", {}},
      {kBillingAttribute, "Billing Information:", {}},
      {"job-sheets",
       "Cover Pages:",
       {{"none,none", "None"},
        {"standard,none", "Before"},
        {"none,standard", "After"},
        {"standard,standard", "Before and After"}}},
  };
  return kKinds;
}

const JobSettingKind* FindJobSetting(std::string_view attribute) {
  for (const JobSettingKind& kind : StandardJobSettings())
    if (attribute == kind.attribute) return &kind;
  return nullptr;
}

bool TakesValue(const JobSettingKind& kind, std::string_view value) {
  if (!kind.choices.empty()) {
    for (const auto& choice : kind.choices)
      if (value == choice.first) return true;
    return false;
  }
  std::string_view attribute = kind.attribute;
  if (attribute == kHoldAttribute) {
    // IPP's keywords (the periods are the server's to define), or a time of day.
    for (const char* keyword :
         {"indefinite", "no-hold", "day-time", "evening", "night", "second-shift", "third-shift", "weekend"})
      if (value == keyword) return true;
    return IsTimeOfDay(value);
  }
  if (attribute == kPriorityAttribute) {
    int priority = 0;
    return ParseDecimal(value, priority) && priority >= 1 && priority <= 100;
  }
  // Billing information: one line of printable text, as long as IPP's name values.
  if (value.size() > 255) return false;
  // The unsigned type matters: where char is signed, UTF-8 bytes from 0x80 up would be negative
  // and refused as control characters. The 255 above counts bytes, so 128 two-byte letters are too
  // long; empty text passes.
  for (unsigned char c : value)
    if (c < ' ' || c == 0x7f) return false;
  return true;
}

}  // namespace host
