// JobSettings.cpp - checking copies and page ranges.
#include "JobSettings.h"

#include "HostText.h"

namespace host {

bool ParseCopies(std::string_view text, int& copies, std::string& error) {
  if (IsCopies(text, copies)) return true;
  error = HostFormat("Copies must be a whole number from 1 to %d.", kMaxCopies);
  return false;
}

// Reads the list item by item and builds the result aside. The caller's ranges change only when
// the whole list is good; an empty text skips the loop and gives "".
bool ParsePageRanges(std::string_view text, std::string& ranges, std::string& error) {
  std::string out;
  while (!text.empty()) {
    size_t comma = text.find(',');
    std::string_view item = text.substr(0, comma);
    size_t dash = item.find('-');
    // As lp takes them: "3-" runs to the last page, "-3" starts at the first.
    std::string_view lowText = dash == std::string_view::npos ? item : item.substr(0, dash);
    // Without a dash both ends are the whole item, so "5" becomes low 5 and high 5.
    std::string_view highText = dash == std::string_view::npos ? item : item.substr(dash + 1);
    // "3-" is open, but a lone "-" is not, since it has no low page.
    bool openEnd = dash != std::string_view::npos && highText.empty() && !lowText.empty();
    // These starting values matter: "-3" leaves low at 1, the first page, and an open end leaves
    // high at 0, which is then never compared.
    int low = 1, high = 0;
    bool good = (lowText.empty() && !highText.empty()) || ParseDecimal(lowText, low);
    good = good && (openEnd || ParseDecimal(highText, high)) && low >= 1 && (openEnd || low <= high);
    if (!good) {
      error = HostText("Pages must be page numbers or ranges from low to high, such as 1-3,5.");
      return false;
    }
    if (!out.empty()) out += ',';
    out += std::to_string(low);
    // The open end is tested first because high is still 0 there, and "3-" would come out as
    // "3-0". Equal ends shrink to one page: "5-5" gives "5".
    if (openEnd)
      out += "-";
    else if (high != low)
      out += "-" + std::to_string(high);
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
    // After "1," nothing is left, and the loop would end as if the list were complete; this check
    // refuses the trailing comma.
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

// The title of value among the kind's choices, or the value itself.
std::string TitleOf(const JobSettingKind& kind, const std::string& value) {
  // Titles go through HostText, while a value with no matching choice is returned as it stands.
  for (const auto& [choice, title] : kind.choices)
    if (choice == value) return HostText(title.c_str());
  return value;
}

// "" when value is one that the setting takes, else its message.
std::string Check(const JobSettingKind& kind, std::string_view value) {
  // TakesValue alone decides; everything after it only picks the message. The last two messages
  // serve whatever attribute is left, so a new setting without choices needs its own branch before
  // them.
  if (TakesValue(kind, value)) return "";
  if (!kind.choices.empty())
    return HostText(kind.label) + " " + HostFormat("%@ is not one of the choices.", std::string(value));
  std::string_view attribute = kind.attribute;
  if (attribute == kHoldAttribute) return HostText("Print at must be a time of day, such as 18:30.");
  if (attribute == kPriorityAttribute) return HostText("Priority must be a whole number from 1 to 100.");
  // A refused text of 300 bytes is told of the length, and a shorter one that it must be a single
  // line.
  if (value.size() > 255) return HostText("Billing information may be at most 255 bytes long.");
  return HostText("Billing information must be one line of text.");
}

}  // namespace

std::string JobSettings::set(std::string_view attribute, std::string_view value) {
  const JobSettingKind* kind = FindJobSetting(attribute);
  if (!kind) return "no such job setting: " + std::string(attribute);
  // The check comes before the erase below, so a refused value leaves the earlier choice standing.
  // An empty value needs no check, as it only removes the choice.
  if (!value.empty())
    if (std::string problem = Check(*kind, value); !problem.empty()) return problem;
  // Erasing before adding keeps at most one entry for each attribute, which get() relies on when
  // it returns the first match.
  std::erase_if(chosen_, [&](const auto& entry) { return entry.first == attribute; });
  if (!value.empty()) chosen_.emplace_back(std::string(attribute), std::string(value));
  return "";
}

std::string JobSettings::get(std::string_view attribute) const {
  for (const auto& [name, value] : chosen_)
    if (name == attribute) return value;
  return "";
}

// Options are taken in order, so the last of a name decides, even when its value is not valid:
// that clears the earlier choice. For job-sheets, "standard" is read as "standard,none", while a
// value with a comma stays as given.
void JobSettings::takeOptions(const OptionList& options) {
  for (const auto& [name, value] : options) {
    // One cover page given alone is the page before, as lp takes it.
    std::string spelled =
        name == "job-sheets" && value.find(',') == std::string::npos ? value + ",none" : value;
    const JobSettingKind* kind = FindJobSetting(name);
    if (!kind) continue;
    // A value the setting does not know is left to the job's options as given, and a
    // value taken from an earlier option of its name gives way to it.
    set(name, Check(*kind, spelled).empty() ? spelled : "");
  }
}

// Walks the standard settings rather than chosen_, whose order changes whenever a setting is set
// again. Settings not chosen are left out.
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
    // The label may end in a colon, which the Summary's titles go without.
    if (!label.empty() && label.back() == ':') label.pop_back();
    std::string_view attribute = kind.attribute;
    // An unset hold reads "Now", the same as an explicit "no-hold". A hold time such as 18:30 is
    // shown as it is, and other chosen values go through TitleOf.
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
