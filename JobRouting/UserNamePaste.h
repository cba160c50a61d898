// UserNamePaste.h - Paste into the user-name field, held to the field's rules.
#pragma once

#include <Carbon/Carbon.h>

// 'UserNamePasteHandler()' - For Paste aimed at the user-name field: insert only what the
// field admits (CreateAdmittedText: no control characters, at most 32 UTF-16 units, cut
// on a character boundary) in place of the selection, and beep when anything was left
// out; handled (0). Other commands go on (-9874). useData is the pane's record.
OSStatus UserNamePasteHandler(EventHandlerCallRef nextHandler, EventRef theEvent, void* useData);
