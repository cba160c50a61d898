// PPDChoiceMark.h - marking one choice as ppdMarkOption does, with the conflict flags
// of only the options that the choice can affect computed again.
//
// ppdMarkOption marks the choice and then tests every constraint of the PPD
// (ppdConflicts) to set every option's conflicted flag. When marking the choice changes
// no other mark (OptionConstraints::usable() for the option) the flags that can change
// are those of the option and of the options it shares a constraint with, each set when
// one of its own constraints holds. While a PPDOptionWalk on the PPD lives and each of
// those options is answered from its constraints, only their flags are computed; else
// ppdMarkOption is called. Either way the marks and flags end as ppdMarkOption leaves
// them, given flags as CUPS last set them.
#pragma once

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <cups/ppd.h>
#pragma GCC diagnostic pop

namespace tools {

// 'MarkChoice()' - Mark choice (a name, as for ppdMarkOption) of option, an option of
// ppd found by its keyword. False when option or choice is null, else true.
bool MarkChoice(ppd_file_t* ppd, ppd_option_t* option, const char* choice) noexcept;

}  // namespace tools
