// PPDOptionLists.h - a PPD option's choices as key info lists, with conflict marks;
// keyword-pair search; UI header sets.
//
// A key info entry is an immutable array of four strings: main keyword, choice
// keyword, human-readable text, flag word. A key info list is a mutable array of them.
#pragma once

#include <CoreFoundation/CoreFoundation.h>
#include <PPDLib/PPDLib.h>
#include <cups/ppd.h>

// The UI header record, in the system PPD library's index types.
typedef struct xUIHeader {
  SInt32 version;
  Mindex mainKeyIndex;
  Tindex mainKeyTranslation;
  Oindex groupKeyIndex;
  Pindex queryInvocation;
  Oindex defaultOption;
  Oindex pickConstraint;
  SInt16 numOptions;
} xUIHeader, *xUIHeaderP;

// 'IsCheckBoxOption()' - A Boolean option of exactly two choices, shown as a check box.
// Real PPDs have Booleans of one choice and of three; those are listed by position and
// shown as popups, so that no choice is lost or read inverted.
bool IsCheckBoxOption(const ppd_option_t* option);

// 'IsOptionInConflict()' - The option's conflict flag as CUPS set it at the last marking;
// for PageSize also PageRegion's, since CUPS tests a PageRegion term against the page
// size marked, so a tray that forbids a region forbids that page size.
bool IsOptionInConflict(ppd_file_t* ppd, const ppd_option_t* option);

// 'GetUIListFromPPD()' - Append one key info entry per choice of option to cfMutArray
// (may be null), in PPD order, flagged "ConflictTrue" or "ConflictFalse"; store a new
// signed 16-bit number through interfaceDefault (caller releases): the 1-based position
// of the default choice (1 when none matches), or for a check-box option 0 when its
// default is missing or false-like (False, Off, None, No, Disable, in any case), else
// 1; 1 without a list or choices. Texts as CreateStringFromPPDText reads them, the
// keyword for one that does not convert. key is not consulted. The PPD's marks are as
// before on return. paramErr only when interfaceDefault is null; 0 otherwise.
OSStatus GetUIListFromPPD(ppd_file_t* ppd, const char* key, CFMutableArrayRef cfMutArray,
                          ppd_option_t* option, CFNumberRef* interfaceDefault);

// 'IsPPDChoiceConflicted()' - True when choiceStr of option optionStr, once marked,
// leaves the option in conflict. Every mark and conflict flag of the PPD is as before on
// return. False for a missing PPD, option or choice.
Boolean IsPPDChoiceConflicted(ppd_file_t* ppd, const char* optionStr, const char* choiceStr);

// 'PPDIndexToKeywordInfoArray()' - New key info entry (caller releases) from the PPD
// library's main string at mainIndex and option string at optionIndex, with the text
// "No translation" and the flag "True" or "False" (forbidden). alias is not consulted.
// paramErr only when keyInfoCFArray is null.
OSStatus PPDIndexToKeywordInfoArray(PPDContext ppdContext, Mindex mainIndex, Oindex optionIndex,
                                    ConstStringPtr alias, Boolean forbidden, CFArrayRef* keyInfoCFArray);

// 'FindPPDKeyPairsMatch()' - 0-based position of the first entry whose main and choice
// keywords equal mainStr and optionStr exactly, or -1.
SInt16 FindPPDKeyPairsMatch(CFMutableArrayRef cfMutArray, CFStringRef mainStr, CFStringRef optionStr);

// 'SaveUIHeaderSet()' - Store through UISSetRef a new four-number set (caller
// releases): mainKeyIndex, groupKeyIndex, pickConstraint, numOptions. Null when P is
// null or memory runs out.
void SaveUIHeaderSet(xUIHeaderP P, CFMutableArrayRef* UISSetRef);
