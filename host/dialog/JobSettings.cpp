// JobSettings.cpp - checking copies and page ranges.
#include "JobSettings.h"

#include <charconv>

#include "HostText.h"

namespace host {
namespace {

// A decimal number of digits only (no sign, no blanks), below 10^9.
bool ParseNumber(std::string_view text, int& value) {
  if (text.empty() || text.size() > 9) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return true;
}

}  // namespace

bool ParseCopies(std::string_view text, int& copies, std::string& error) {
  int value = 0;
  if (!ParseNumber(text, value) || value < 1 || value > kMaxCopies) {
    error = HostFormat("Copies must be a whole number from 1 to %d.", kMaxCopies);
    return false;
  }
  copies = value;
  return true;
}

bool ParsePageRanges(std::string_view text, std::string& ranges, std::string& error) {
  std::string out;
  while (!text.empty()) {
    size_t comma = text.find(',');
    std::string_view item = text.substr(0, comma);
    size_t dash = item.find('-');
    // As lp takes them: "3-" runs to the last page, "-3" starts at the first.
    std::string_view lowText = dash == std::string_view::npos ? item : item.substr(0, dash);
    std::string_view highText = dash == std::string_view::npos ? item : item.substr(dash + 1);
    bool openEnd = dash != std::string_view::npos && highText.empty() && !lowText.empty();
    int low = 1, high = 0;
    bool good = (lowText.empty() && !highText.empty()) || ParseNumber(lowText, low);
    good = good && (openEnd || ParseNumber(highText, high)) && low >= 1 && (openEnd || low <= high);
    if (!good) {
      error = HostText("Pages must be page numbers or ranges from low to high, such as 1-3,5.");
      return false;
    }
    if (!out.empty()) out += ',';
    out += std::to_string(low);
    if (openEnd)
      out += "-";
    else if (high != low)
      out += "-" + std::to_string(high);
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
    if (text.empty()) {
      error = HostText("Pages must be page numbers or ranges from low to high, such as 1-3,5.");
      return false;
    }
  }
  ranges = out;
  return true;
}

}  // namespace host

namespace host {
namespace {

constexpr const char* kHoldAttribute = "job-hold-until";
constexpr const char* kPriorityAttribute = "job-priority";
constexpr const char* kBillingAttribute = "job-billing";

// "HH:MM" or "HH:MM:SS", a time of day (the server's clock, UTC).
bool IsTimeOfDay(std::string_view text) {
  if (text.size() != 5 && text.size() != 8) return false;
  auto two = [&](size_t at, int limit) {
    if (at + 2 > text.size() || text[at] < '0' || text[at] > '9' || text[at + 1] < '0' || text[at + 1] > '9')
      return false;
    return (text[at] - '0') * 10 + (text[at + 1] - '0') < limit;
  };
  return two(0, 24) && text[2] == ':' && two(3, 60) && (text.size() == 5 || (text[5] == ':' && two(6, 60)));
}

const JobSettingKind* KindOf(std::string_view attribute) {
  for (const JobSettingKind& kind : StandardJobSettings())
    if (attribute == kind.attribute) return &kind;
  return nullptr;
}

// The title of value among the kind's choices, or the value itself.
std::string TitleOf(const JobSettingKind& kind, const std::string& value) {
  for (const auto& [choice, title] : kind.choices)
    if (choice == value) return HostText(title.c_str());
  return value;
}

// "" when value is one that the setting takes, else its message.
std::string Check(const JobSettingKind& kind, std::string_view value) {
  if (!kind.choices.empty()) {
    for (const auto& choice : kind.choices)
      if (value == choice.first) return "";
    return HostText(kind.label) + " " + HostFormat("%@ is not one of the choices.", std::string(value));
  }
  std::string_view attribute = kind.attribute;
  if (attribute == kHoldAttribute) {
    // IPP's keywords (the periods are the server's to define), or a time of day.
    for (const char* keyword :
         {"indefinite", "no-hold", "day-time", "evening", "night", "second-shift", "third-shift", "weekend"})
      if (value == keyword) return "";
    if (IsTimeOfDay(value)) return "";
    return HostText("Print at must be a time of day, such as 18:30.");
  }
  if (attribute == kPriorityAttribute) {
    int priority = 0;
    if (ParseNumber(value, priority) && priority >= 1 && priority <= 100) return "";
    return HostText("Priority must be a whole number from 1 to 100.");
  }
  // Billing information: one line of printable text, as long as IPP's name values.
  if (value.size() > 255) return HostText("Billing information may be at most 255 bytes long.");
  for (unsigned char c : value)
    if (c < ' ' || c == 0x7f) return HostText("Billing information must be one line of text.");
  return "";
}

}  // namespace

const std::vector<JobSettingKind>& StandardJobSettings() {
  static const std::vector<JobSettingKind> kKinds = {
      {"multiple-document-handling",
       "Collate:",
       {{"separate-documents-collated-copies", "Collated"},
        {"separate-documents-uncollated-copies", "Uncollated"}}},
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

std::string JobSettings::set(std::string_view attribute, std::string_view value) {
  const JobSettingKind* kind = KindOf(attribute);
  if (!kind) return "no such job setting: " + std::string(attribute);
  if (!value.empty())
    if (std::string problem = Check(*kind, value); !problem.empty()) return problem;
  std::erase_if(chosen_, [&](const auto& entry) { return entry.first == attribute; });
  if (!value.empty()) chosen_.emplace_back(std::string(attribute), std::string(value));
  return "";
}

std::string JobSettings::get(std::string_view attribute) const {
  for (const auto& [name, value] : chosen_)
    if (name == attribute) return value;
  return "";
}

void JobSettings::takeOptions(const OptionList& options) {
  for (const auto& [name, value] : options) {
    // One cover page given alone is the page before, as lp takes it.
    std::string spelled =
        name == "job-sheets" && value.find(',') == std::string::npos ? value + ",none" : value;
    const JobSettingKind* kind = KindOf(name);
    if (!kind) continue;
    // A value the setting does not know is left to the job's options as given, and a
    // value taken from an earlier option of its name gives way to it.
    set(name, Check(*kind, spelled).empty() ? spelled : "");
  }
}

OptionList JobSettings::options() const {
  OptionList out;
  for (const JobSettingKind& kind : StandardJobSettings())
    if (std::string value = get(kind.attribute); !value.empty()) out.emplace_back(kind.attribute, value);
  return out;
}

std::vector<std::pair<std::string, std::string>> JobSettings::summary() const {
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const JobSettingKind& kind : StandardJobSettings()) {
    std::string value = get(kind.attribute), label = HostText(kind.label);
    if (!label.empty() && label.back() == ':') label.pop_back();
    std::string_view attribute = kind.attribute;
    if (value.empty())
      value = HostText(attribute == kHoldAttribute      ? "Now"
                       : attribute == kBillingAttribute ? "None"
                                                        : "Printer's default");
    else if (attribute == kHoldAttribute)
      value = value == "indefinite" ? HostText("On hold") : value == "no-hold" ? HostText("Now") : value;
    else
      value = TitleOf(kind, value);
    pairs.emplace_back(label, value);
  }
  return pairs;
}

}  // namespace host
