// StartingChoices.cpp - the user's options as the panes' entries, before the panes start.
#include "StartingChoices.h"

#include <cups/ppd.h>
#include <strings.h>

#include <cstring>
#include <map>

#include "CFText.h"
#include "Presets.h"
#include "RoutingNames.h"
#include "SecretEntries.h"
#include "UserMessages.h"

#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace host {
namespace {

// The Job Routing pane's entries that the user's options may give.
constexpr const char* kRoutingKeys[] = {ROUTING_PRINTTO_ENTRY, ROUTING_USERNAME_ENTRY};

bool IsRoutingKey(const std::string& name) {
  for (const char* key : kRoutingKeys)
    if (name == key) return true;
  return false;
}

// 'ForEachJobOption()' - fn(option) for every option a job may set: every group's but
// the installable options (the queue's setting) and PageRegion (it follows PageSize).
template <typename Fn>
void ForEachJobOption(ppd_file_t* ppd, Fn&& fn) {
  auto each = [&fn](ppd_group_t& group) {
    for (int o = 0; o < group.num_options; ++o)
      if (strcasecmp(group.options[o].keyword, "PageRegion") != 0) fn(group.options[o]);
  };
  for (int g = 0; g < ppd->num_groups; ++g) {
    ppd_group_t& group = ppd->groups[g];
    if (std::strcmp(group.name, "InstallableOptions") == 0) continue;
    each(group);
    for (int s = 0; s < group.num_subgroups; ++s) each(group.subgroups[s]);
  }
}

// 'Marks()' - Every job option's marked choice, keyword -> choice keyword.
std::map<std::string, std::string> Marks(ppd_file_t* ppd) {
  std::map<std::string, std::string> marks;
  ForEachJobOption(ppd, [&marks](ppd_option_t& option) {
    for (int c = 0; c < option.num_choices; ++c)
      if (option.choices[c].marked) marks[option.keyword] = option.choices[c].choice;
  });
  return marks;
}

// 'IsJobOption()' - Whether name is one of the PPD's job options.
bool IsJobOption(ppd_file_t* ppd, const std::string& name) {
  bool found = false;
  ForEachJobOption(ppd, [&](ppd_option_t& option) { found = found || name == option.keyword; });
  return found;
}

// 'PPDEntries()' - The PPD choices that options give as libcups marks them: each option
// whose mark they change, and each job option they name (a custom value as written).
// derived receives those that only lp's names gave.
std::map<std::string, std::string> PPDEntries(ppd_file_t* ppd, const OptionList& options,
                                              std::map<std::string, std::string>& derived) {
  cups_option_t* list = nullptr;
  int count = 0;
  bool namesJobOption = false;
  for (const auto& [name, value] : options) {
    if (!IsRoutingKey(name) && name != routing::kJobPasswordOption && name != kHoldKeyEntry)
      count = cupsAddOption(name.c_str(), value.c_str(), count, &list);
    namesJobOption = namesJobOption || IsJobOption(ppd, name);
  }
  // Nothing for the PPD: no entries, and the marks end as every pass leaves them.
  if (count == 0 && !namesJobOption) {
    derived.clear();
    ppdMarkDefaults(ppd);
    return {};
  }
  ppdMarkDefaults(ppd);
  std::map<std::string, std::string> defaults = Marks(ppd);
  cupsMarkOptions(ppd, count, list);
  cupsFreeOptions(count, list);
  std::map<std::string, std::string> entries;
  for (const auto& [keyword, choice] : Marks(ppd)) {
    auto found = defaults.find(keyword);
    if (found == defaults.end() || found->second != choice) entries[keyword] = choice;
  }
  derived = entries;
  for (const auto& [name, value] : options) {
    if (!IsJobOption(ppd, name)) continue;
    derived.erase(name);
    if (value.size() > 7 && strncasecmp(value.c_str(), "Custom.", 7) == 0)
      entries[name] = value;
    else if (ppd_choice_t* marked = ppdFindMarkedChoice(ppd, name.c_str()))
      entries[name] = marked->choice;
  }
  ppdMarkDefaults(ppd);
  return entries;
}

// 'SetEntry()' - One entry under the host's client, within its field's rules.
bool SetEntry(PMTicketRef ticket, const std::string& key, const std::string& value, std::string& error) {
  auto keyString = FromUtf8(key);
  auto valueString = FromUtf8(value);
  if (!keyString || !valueString) {
    error = "-o " + key + ": the option is not UTF-8";
    return false;
  }
  if (std::string problem = BreaksFieldRule(key, valueString.get()); !problem.empty()) {
    error = "-o " + key + "=...: " + problem;
    return false;
  }
  OSStatus status =
      PMTicketSetCFString(ticket, CFSTR("printdialog"), keyString.get(), valueString.get(), false);
  if (status != noErr) {
    error = "cannot put " + key + " into the ticket (" + DescribeStatus(status) + ")";
    return false;
  }
  return true;
}

}  // namespace

bool SeedTicket(const OptionList& options, void* ppd, PMTicketRef ticket, bool withSecret,
                std::map<std::string, std::string>& derived, std::string& error) {
  std::map<std::string, std::string> entries;
  if (ppd) entries = PPDEntries(static_cast<ppd_file_t*>(ppd), options, derived);
  for (const auto& [name, value] : options) {
    if (IsRoutingKey(name)) entries[name] = value;
    if (withSecret && name == routing::kJobPasswordOption) entries[kHoldKeyEntry] = value;
  }
  for (const auto& [key, value] : entries)
    if (!SetEntry(ticket, key, value, error)) return false;
  return true;
}

}  // namespace host
