// RoutingHandlers.h - the routing choice handler (fields follow the Print To control) and
// the paste guard of the PIN field.
#pragma once

#include <Carbon/Carbon.h>

// 'MyControlInterruptHandler()' - Refresh ptDefault from the Print To control and show
// only the fields its choice needs; with an event, focus the user-name field and pass
// the event on. useData is the pane's record. Without a next handler, 0.
OSStatus MyControlInterruptHandler(EventHandlerCallRef nextHandler, EventRef theEvent, void* useData);
// 'MyControlPastePreventHandler()' - Every command aimed at the PIN field: a beep, handled.
OSStatus MyControlPastePreventHandler(EventHandlerCallRef nextHandler, EventRef theEvent, void* useData);
