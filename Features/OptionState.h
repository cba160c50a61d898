// OptionState.h - the pane's state is the PPD's marks: which options are shown, the
// choice a control stands for, controls that follow the marks, and conflicting choices
// disabled through the toolkit's conflict test.
#pragma once

#include <CoreFoundation/CoreFoundation.h>
#include <cfref/CFRef.h>

#include <string>

#include "FeaturesContext.h"
#include "KeySetInfo.h"

namespace features {

// 'IsOptionShown()' - Options the pane leaves to others: PageRegion (it follows
// PageSize), and the Job Routing pane's entries; and options of one choice.
bool IsOptionShown(const ppd_option_t* option);

// 'HasDefaultChoice()' - Whether the PPD's default names one of the option's choices
// (real PPDs say "Unknown" where the printer decides).
bool HasDefaultChoice(const ppd_option_t* option);

// 'KeySetAt()' - The record of the i-th shown option (the array's copy), or null.
KeySetInfo* KeySetAt(FeaturesContext* context, CFIndex i);
// 'OptionOf()' - The PPD option a record names, or null.
ppd_option_t* OptionOf(FeaturesContext* context, const KeySetInfo* keySet);
// 'KeywordOf()' - A record's keyword as text ("" when it cannot be converted).
std::string KeywordOf(const KeySetInfo* keySet);

// 'BooleanChoice()' - The choice a Boolean option's check box means when on ("True" or
// "On", else the first choice) or off (the other one); null when there is none.
ppd_choice_t* BooleanChoice(ppd_option_t* option, bool on);
// 'ChoiceOfControl()' - The choice that the record's control shows now, or null.
ppd_choice_t* ChoiceOfControl(FeaturesContext* context, const KeySetInfo* keySet);

// 'ShowMarks()' - Set every control to its option's marked choice (the record's default
// where none is marked).
void ShowMarks(FeaturesContext* context);
// 'RefreshConflicts()' - Make each record's key info list anew with the toolkit and
// disable what conflicts with the marks: popup items, and a check box whose other state
// conflicts (unless its own state does too, so that the user can leave it). With
// checkBoxesOnly, the popups are left as they are (the toolkit has just made their menus
// for the same marks).
void RefreshConflicts(FeaturesContext* context, bool checkBoxesOnly = false);

// 'ChooseFromControl()' - The user changed control: mark its choice and refresh the
// other controls. A disabled (conflicting) item is refused with a beep and the control
// goes back to the marked choice. False when control is none of the pane's.
bool ChooseFromControl(FeaturesContext* context, ControlRef control);

// 'CopyOptionTitle()' - An option's title: our translation of its keyword, else the PPD's
// text (up to its last whole character), else the keyword.
cf::CFRef<CFStringRef> CopyOptionTitle(FeaturesContext* context, const ppd_option_t* option);
// 'CopyChoiceTitle()' - The same for a choice.
cf::CFRef<CFStringRef> CopyChoiceTitle(FeaturesContext* context, const ppd_choice_t* choice);

}  // namespace features
