// EmbedAndShowControl.h - put a control into its container and show it.
#pragma once

#include <Carbon/Carbon.h>

// 'EmbedAndShowControl()' - Embed inControl in inContainer; when that works, show and
// redraw it and return that status, else the embedding status.
OSStatus EmbedAndShowControl(ControlRef inControl, ControlRef inContainer);
