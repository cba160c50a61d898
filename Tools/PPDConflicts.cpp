// PPDConflicts.cpp - whether a PPD choice, once marked, puts its option in conflict.
#include "PPDMarkSnapshot.h"
#include "PPDOptionLists.h"

#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

Boolean IsPPDChoiceConflicted(ppd_file_t* ppd, const char* optionStr, const char* choiceStr) {
  if (!ppd || !optionStr || !choiceStr) return false;

  ppd_option_t* option = nullptr;
  {
    tools::OptionCursorGuard cursor(ppd);
    option = ppdFindOption(ppd, optionStr);
  }
  // A choice the option lacks cannot be marked, so it cannot conflict.
  if (!option || !ppdFindChoice(option, choiceStr)) return false;

  tools::ChoiceTrier trier(ppd, option);
  return trier.conflicted(choiceStr);
}
