// JobSettings.h - the dialog's own job settings: the number of copies, the page ranges
// and the standard settings of any print dialog (collate, orientation, hold, cover
// pages...), with the rules every way of setting them (command line, terminal, script,
// window) shares, so that a bad value is refused with the same message everywhere.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "JobOptions.h"
#include "JobSettingRules.h"

namespace host {

// 'ParseCopies()' - A whole number from 1 to kMaxCopies. False with the copies field's
// message otherwise (0, negative, not a number, too large).
bool ParseCopies(std::string_view text, int& copies, std::string& error);

// 'ParsePageRanges()' - "" (every page) or a comma-separated list of pages and ranges,
// "1-3,5": each page at least 1 and each range from low to high; as lp takes them, "3-"
// runs to the last page and "-3" starts at the first. The ranges written plainly
// ("01-3,5-5,-2" gives "1-3,5,1-2"), or false with the pages field's message.
bool ParsePageRanges(std::string_view text, std::string& ranges, std::string& error);

}  // namespace host

namespace host {

// The standard job settings that the user (or an option of the job) chose; a setting not
// chosen is left to the printer and sent as nothing.
class JobSettings {
 public:
  // 'set()' - The setting's value, "" to leave it to the printer. "" or the setting's
  // message when the value is not one it takes (nothing changed then).
  std::string set(std::string_view attribute, std::string_view value);
  // The value chosen, "" when none is.
  std::string get(std::string_view attribute) const;
  // 'takeOptions()' - Each of options that is a valid value of a standard setting.
  void takeOptions(const OptionList& options);
  // The chosen settings as the job's IPP attributes, in the settings' order.
  OptionList options() const;
  // Every setting with what it will be, for the Summary ("Printer's default" when unset).
  std::vector<std::pair<std::string, std::string>> summary() const;

 private:
  OptionList chosen_;
};

}  // namespace host
