// Diagnostics.h - the toolkit's debug output.
//
// With "PDEDebug" in the environment (any value, the empty one too) messages go to the
// standard output stream, one line each, flushed; otherwise to the platform's object
// output (CFShow).
#pragma once

#include <CoreFoundation/CoreFoundation.h>

// 'MyDebugMessage()' - Write "msg (value)": a line on stdout with "PDEDebug", else a
// string of at most 255 characters through CFShow. A null msg counts as empty.
void MyDebugMessage(const char* msg, SInt32 value);

// 'divulgeDictionaryContent()' - CFShow every key and then its value, in the
// dictionary's order. Nothing for a null or empty dictionary.
void divulgeDictionaryContent(CFDictionaryRef theArray);
