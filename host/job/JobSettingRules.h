// JobSettingRules.h - the rules of the dialog's own job settings that need no dialog and
// no texts: the copies bound, and the standard settings of any print dialog (their IPP
// attributes, labels and choices) with the values each takes. The dialog's JobSettings
// adds the messages; the print portal seeds the dialog from an application's settings by
// these same rules.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace host {

inline constexpr int kMaxCopies = 9999;

// 'ParseDecimal()' - A decimal number of digits only (no sign, no blanks), below 10^9.
bool ParseDecimal(std::string_view text, int& value);
// 'IsCopies()' - A number of copies: a whole number from 1 to kMaxCopies.
bool IsCopies(std::string_view text, int& copies);

// One of the standard job settings, as every presenter offers it: its IPP attribute, the
// label it is shown with (the English text, translated by the presenter), and its choices
// (value, title); a setting without choices takes text (the time of "Print at", the
// billing information, the priority).
struct JobSettingKind {
  const char* attribute;
  const char* label;
  std::vector<std::pair<std::string, std::string>> choices;
};

// The collate setting and its two choices.
inline constexpr const char* kCollateAttribute = "multiple-document-handling";
inline constexpr const char* kCollatedCopies = "separate-documents-collated-copies";
inline constexpr const char* kUncollatedCopies = "separate-documents-uncollated-copies";
// The settings that take text.
inline constexpr const char* kHoldAttribute = "job-hold-until";
inline constexpr const char* kPriorityAttribute = "job-priority";
inline constexpr const char* kBillingAttribute = "job-billing";

// 'StandardJobSettings()' - The settings in the order they are shown: collate, reverse
// order, orientation, pages per sheet, scaling, hold, priority, billing, cover pages.
const std::vector<JobSettingKind>& StandardJobSettings();
// 'FindJobSetting()' - The standard setting of attribute, or null.
const JobSettingKind* FindJobSetting(std::string_view attribute);
// 'TakesValue()' - Whether value is one the setting takes: one of its choices, or for a
// text setting a time of day or hold keyword, a priority from 1 to 100, one line of
// billing text.
bool TakesValue(const JobSettingKind& kind, std::string_view value);

}  // namespace host
