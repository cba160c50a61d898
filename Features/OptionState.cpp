// OptionState.cpp - the PPD's marks shown in the controls, and the live conflict marks.
#include "OptionState.h"

#include <Carbon/Carbon.h>

#include <cstring>
#include <new>
#include <vector>

#include "CustomSize.h"
#include "PPDChoiceMark.h"
#include "PPDControls.h"
#include "PPDOptionLists.h"
#include "PPDOptionWalk.h"
#include "PPDText.h"
#include "RoutingNames.h"

#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace features {

using cf::CFRef;

namespace {

// Keywords of options that the pane never shows.
constexpr const char* kLeftOut[] = {"PageRegion", ROUTING_PRINTTO_ENTRY, ROUTING_USERNAME_ENTRY,
                                    ROUTING_HOLDKEY_ENTRY};

// 'ChoiceIndex()' - The position of choice among option's choices, or -1.
int ChoiceIndex(const ppd_option_t* option, const ppd_choice_t* choice) {
  // The subtraction means something only inside this option's own array, so a null or foreign
  // pointer gives -1. The result counts from 0, while menu items count from 1.
  if (!choice || choice < option->choices || choice >= option->choices + option->num_choices) return -1;
  return static_cast<int>(choice - option->choices);
}

// 'IsConflictFlag()' - Whether a key info entry carries "ConflictTrue".
bool IsConflictFlag(CFArrayRef list, CFIndex i) {
  // Each entry is itself an array with its flag at index 3; a shorter entry counts as free of
  // conflict. Only the upper end is tested, so i must be 0 or more.
  if (!list || i >= CFArrayGetCount(list)) return false;
  auto entry = static_cast<CFArrayRef>(CFArrayGetValueAtIndex(list, i));
  if (!entry || CFArrayGetCount(entry) < 4) return false;
  auto flag = static_cast<CFStringRef>(CFArrayGetValueAtIndex(entry, 3));
  return flag && CFStringCompare(flag, CFSTR("ConflictTrue"), 0) == kCFCompareEqualTo;
}

// 'CopyTranslation()' - Our translation of keyword, else text (the PPD's own, decoded as
// the toolkit decodes PPD texts), else the keyword.
CFRef<CFStringRef> CopyTranslation(FeaturesContext* context, const char* keyword, const char* text) {
  auto key = CFRef<CFStringRef>::adopt(
      CFStringCreateWithCString(kCFAllocatorDefault, keyword, kCFStringEncodingUTF8));
  // An empty PPD text counts as none, and the keyword takes its place. The bundle returns this
  // fallback when it has no translation.
  auto fallback =
      CFRef<CFStringRef>::adopt(text && *text ? CreateStringFromPPDText(context->ppd, text) : nullptr);
  if (!fallback) fallback = key;
  if (!key || !context->bundle) return fallback;
  return CFRef<CFStringRef>::adopt(
      CFBundleCopyLocalizedString(context->bundle, key.get(), fallback.get(), nullptr));
}

}  // namespace

bool IsOptionShown(const ppd_option_t* option) {
  // One choice is nothing to choose (a Collate of only "Off").
  if (option->num_choices < 2) return false;
  // Keywords are compared exactly, case included.
  for (const char* keyword : kLeftOut)
    if (std::strcmp(option->keyword, keyword) == 0) return false;
  return true;
}

bool HasDefaultChoice(const ppd_option_t* option) {
  // AddOption relies on this to start a control without a choice when the PPD's default names none
  // of the option's choices.
  for (int c = 0; c < option->num_choices; ++c)
    if (std::strcmp(option->choices[c].choice, option->defchoice) == 0) return true;
  return false;
}

KeySetInfo* KeySetAt(FeaturesContext* context, CFIndex i) {
  // Null past the end is what stops the loops over the records. The pointer belongs to the array
  // and must not be freed.
  if (!context->keySets || i < 0 || i >= CFArrayGetCount(context->keySets)) return nullptr;
  return static_cast<KeySetInfo*>(const_cast<void*>(CFArrayGetValueAtIndex(context->keySets, i)));
}

std::string KeywordOf(const KeySetInfo* keySet) {
  char keyword[256];
  // A null record, a missing keyword or one that doesn't fit in 255 bytes gives "", which OptionOf
  // turns into a null option. Callers can thus pass on a record they did not find.
  if (!keySet || !keySet->keyStringRef ||
      !CFStringGetCString(keySet->keyStringRef, keyword, sizeof keyword, kCFStringEncodingUTF8))
    return "";
  return keyword;
}

ppd_option_t* OptionOf(FeaturesContext* context, const KeySetInfo* keySet) {
  std::string keyword = KeywordOf(keySet);
  return context->ppd && !keyword.empty() ? ppdFindOption(context->ppd, keyword.c_str()) : nullptr;
}

ppd_choice_t* BooleanChoice(ppd_option_t* option, bool on) {
  if (!option || option->num_choices <= 0) return nullptr;
  // "On" is the choice named "True" or "On", or the first one if neither name occurs. "Off" is the
  // first choice other than that. For False and True, on is index 1 and off is index 0; for two
  // choices with other names, on is index 0 and off is index 1.
  int onIndex = 0;
  for (int i = 0; i < option->num_choices; ++i)
    if (!std::strcmp(option->choices[i].choice, "True") || !std::strcmp(option->choices[i].choice, "On"))
      onIndex = i;
  if (on) return &option->choices[onIndex];
  for (int i = 0; i < option->num_choices; ++i)
    if (i != onIndex) return &option->choices[i];
  return nullptr;
}

ppd_choice_t* ChoiceOfControl(FeaturesContext* context, const KeySetInfo* keySet) {
  ppd_option_t* option = OptionOf(context, keySet);
  ControlRef control = KeySetInfoGetControlRef(keySet);
  if (!option || !control) return nullptr;
  SInt16 value = GetControlValue(control);
  if (IsCheckBoxOption(option)) return BooleanChoice(option, value != 0);
  // Popup values count from 1: value 3 is choices[2]. Value 0, the state of an option without a
  // default, gives null.
  return value >= 1 && value <= option->num_choices ? &option->choices[value - 1] : nullptr;
}

namespace {

// 'ShowMark()' - Set the record's control to its option's marked choice.
void ShowMark(FeaturesContext* context, KeySetInfo* keySet) {
  ppd_option_t* option = OptionOf(context, keySet);
  ControlRef control = KeySetInfoGetControlRef(keySet);
  if (!option || !control) return;
  int marked = ChoiceIndex(option, ppdFindMarkedChoice(context->ppd, option->keyword));
  // With nothing marked the control goes back to the record's default, which AddOption set to 0
  // where the PPD's default names no choice.
  if (marked < 0) {
    SetControlToDefault(keySet);
  } else if (IsCheckBoxOption(option)) {
    // A marked choice other than the "on" one shows as an unchecked box.
    SetControlValue(control, &option->choices[marked] == BooleanChoice(option, true) ? 1 : 0);
  } else {
    SetControlValue(control, static_cast<SInt16>(marked + 1));
  }
}

// 'RefreshConflict()' - The record's list anew, and its control's conflicting states.
void RefreshConflict(FeaturesContext* context, KeySetInfo* keySet, bool checkBoxesOnly) {
  ppd_option_t* option = OptionOf(context, keySet);
  ControlRef control = KeySetInfoGetControlRef(keySet);
  // The first call after building passes checkBoxesOnly, as the menus were made from a fresh list
  // just before.
  if (!option || !control || (checkBoxesOnly && !IsCheckBoxOption(option))) return;
  auto list =
      CFRef<CFMutableArrayRef>::adopt(CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks));
  CFRef<CFNumberRef> interfaceDefault;
  if (!list) return;
  GetUIListFromPPD(context->ppd, option->keyword, list.get(), option, interfaceDefault.initializeInto());
  KeySetInfoSetInfoArrayRef(keySet, list.get());

  if (IsCheckBoxOption(option)) {
    // Shown options have at least two choices, so both positions exist and neither is -1.
    int on = ChoiceIndex(option, BooleanChoice(option, true));
    int off = ChoiceIndex(option, BooleanChoice(option, false));
    // The current state is read from the control, not from the mark, so ShowMark must have run
    // before this after a change.
    bool isOn = GetControlValue(control) != 0;
    bool otherConflicts = IsConflictFlag(list.get(), isOn ? off : on);
    bool ownConflicts = IsConflictFlag(list.get(), isOn ? on : off);
    // The box is locked only when switching it would lead into a conflict and its present state
    // has none. If both states conflict, or only the present one does, it stays enabled so that
    // the user can still switch it.
    if (otherConflicts && !ownConflicts)
      DisableControl(control);
    else
      EnableControl(control);
    return;
  }
  MenuRef menu = KeySetInfoGetMenuRef(keySet);
  // Entry c of the list belongs to item c + 1. The loop stops at the shorter of choices and menu,
  // and a disabled item is what ChooseFromControl later refuses.
  for (int c = 0; menu && c < option->num_choices && c < CountMenuItems(menu); ++c) {
    auto item = static_cast<MenuItemIndex>(c + 1);
    if (IsConflictFlag(list.get(), c))
      DisableMenuItem(menu, item);
    else
      EnableMenuItem(menu, item);
  }
}

}  // namespace

void ShowMarks(FeaturesContext* context) {
  for (CFIndex i = 0; KeySetInfo* keySet = KeySetAt(context, i); ++i) ShowMark(context, keySet);
  // PageSize's mark may have changed as well, so the custom size fields follow.
  ShowCustomSizeFields(context);
}

void RefreshConflicts(FeaturesContext* context, bool checkBoxesOnly) {
  // The walk lives until the end of the loop, so it spans the list request that each refresh makes
  // to the toolkit.
  tools::PPDOptionWalk walk(context->ppd);
  for (CFIndex i = 0; KeySetInfo* keySet = KeySetAt(context, i); ++i)
    RefreshConflict(context, keySet, checkBoxesOnly);
}

namespace {

// 'RecordOfControl()' - The last record whose control is control, or null. The positions
// are filed when the records' count differs from the filed ones' and when a record no
// longer has the control filed for it.
KeySetInfo* RecordOfControl(FeaturesContext* context, ControlRef control) {
  auto& filed = context->recordOfControl;
  try {
    CFIndex count = context->keySets ? CFArrayGetCount(context->keySets) : 0;
    // The first pass trusts the filed positions. If the record found no longer has this control,
    // the second pass files them anew and looks once more.
    for (int pass = 0; pass < 2; ++pass) {
      if (pass == 1 || static_cast<CFIndex>(filed.size()) != count) {
        filed.clear();
        for (CFIndex i = 0; KeySetInfo* each = KeySetAt(context, i); ++i)
          filed[KeySetInfoGetControlRef(each)] = i;
      }
      auto found = filed.find(control);
      if (found == filed.end()) return nullptr;
      KeySetInfo* keySet = KeySetAt(context, found->second);
      if (keySet && KeySetInfoGetControlRef(keySet) == control) return keySet;
    }
    return nullptr;
  } catch (const std::bad_alloc&) {
    // A half-filled table must not be kept, so it is emptied and the records are searched
    // directly.
    filed.clear();
  }
  KeySetInfo* keySet = nullptr;
  // The loop runs on after a match, so that it finds the last record just as the table does.
  for (CFIndex i = 0; KeySetInfo* each = KeySetAt(context, i); ++i)
    if (KeySetInfoGetControlRef(each) == control) keySet = each;
  return keySet;
}

}  // namespace

bool ChooseFromControl(FeaturesContext* context, ControlRef control) {
  // A click on a control that is no record's, such as a custom size field, finds nothing and
  // returns false with the marks unchanged.
  KeySetInfo* keySet = RecordOfControl(context, control);
  ppd_option_t* option = OptionOf(context, keySet);
  if (!keySet || !option) return false;

  ppd_choice_t* choice = ChoiceOfControl(context, keySet);
  bool refused = !choice;
  // Check boxes need no such test, since RefreshConflict disables the whole box. For a popup, the
  // item of choice index 2 is item 3.
  if (choice && !IsCheckBoxOption(option)) {
    MenuRef menu = KeySetInfoGetMenuRef(keySet);
    refused = menu && !IsMenuItemEnabled(menu, static_cast<MenuItemIndex>(ChoiceIndex(option, choice) + 1));
  }
  // A refused choice leaves the marks alone. The refresh below then puts the control back to the
  // choice still marked, and the result is true all the same, because the click was ours.
  if (refused) {
    SysBeep(10);
  } else {
    tools::MarkChoice(context->ppd, option, choice->choice);
  }
  // The controls show the marks: the refused one goes back, and marking can change other
  // options too (PageSize and PageRegion, InputSlot and ManualFeed). Where the change
  // can touch only the option and its neighbours by constraints, only their controls
  // are refreshed.
  std::vector<CFIndex> touched;
  bool some = false;
  try {
    some = context->neighbours.touched(option->keyword, &touched);
  } catch (const std::bad_alloc&) {
    // Running out of memory only costs speed: the full refresh needs no list of positions.
    some = false;
  }
  if (!some) {
    // The marks are shown before the conflicts are worked out, because a check box's conflict
    // state depends on its value.
    ShowMarks(context);
    RefreshConflicts(context);
    return true;
  }
  tools::PPDOptionWalk walk(context->ppd);
  for (CFIndex i : touched)
    if (KeySetInfo* each = KeySetAt(context, i)) {
      // All marks are final by now, and each refresh reads only its own control, so going record
      // by record gives the same result as two full rounds. The order within a record still
      // matters.
      ShowMark(context, each);
      RefreshConflict(context, each, false);
    }
  ShowCustomSizeFields(context);
  return true;
}

CFRef<CFStringRef> CopyOptionTitle(FeaturesContext* context, const ppd_option_t* option) {
  return CopyTranslation(context, option->keyword, option->text);
}

CFRef<CFStringRef> CopyChoiceTitle(FeaturesContext* context, const ppd_choice_t* choice) {
  // The choice's keyword alone is the key, without its option, so equal choice keywords in
  // different options share one translation.
  return CopyTranslation(context, choice->choice, choice->text);
}

}  // namespace features
