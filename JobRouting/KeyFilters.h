// KeyFilters.h - keystroke filters of the pane's text fields: 1 passes the key, 0 blocks
// it with the system beep. They judge by the character code alone.
#pragma once

#include <Carbon/Carbon.h>

#include "UserNameRules.h"

enum { kGeneralMaxLength = 45 };

// 'PINFilter()' - PIN characters from the field's PIN rule title (length digit, lowest and
// highest character), no more than the PIN length; motion keys always pass.
ControlKeyFilterResult PINFilter(ControlRef control, SInt16* keyCode, SInt16* charCode,
                                 EventModifiers* modifiers);
// 'UserNameInterruptHandler()' - Any key while the text holds fewer than 32 UTF-16 units;
// a character outside the BMP, which comes as two keys, is taken or refused whole.
ControlKeyFilterResult UserNameInterruptHandler(ControlRef control, SInt16* keyCode, SInt16* charCode,
                                                EventModifiers* modifiers);
// 'GeneralMaxInterruptHandler()' - Any key while the text holds fewer than 45 characters.
ControlKeyFilterResult GeneralMaxInterruptHandler(ControlRef control, SInt16* keyCode, SInt16* charCode,
                                                  EventModifiers* modifiers);
// 'SetEditTextKeyFilter()' - Attach filter to an edit field. -50 for a null argument.
OSStatus SetEditTextKeyFilter(ControlHandle control, ControlKeyFilterUPP filter);
