// ResourceFiles.h - private: the open resource files and the current-file chain.
//
// A resource file is an XML property list: a dictionary whose key "CNTL" holds a
// dictionary from resource ID (decimal text) to a control template. A template is a
// dictionary: "kind" (userPane, radioGroup, radioButton, checkBox, pushButton,
// staticText, editText, passwordText, popupButton), "bounds" (array: top, left, bottom,
// right), and optionally "title" (string), "value", "minimum", "maximum" (integers) and
// "visible" (boolean, default true).
// "text" (string) is an edit field's initial text; a static text shows "text", else "title".
#pragma once

#include <Carbon/Resources.h>
#include <CoreFoundation/CoreFoundation.h>

namespace platform::resources {

// Open the file at path and make it current; its reference number (1 or more), or -1
// with ResError set (resFNotFound: no file, mapReadErr: not a valid template file).
SInt16 openFile(CFStringRef path);
// Close refNum; when it was current, the file opened before it becomes current.
void closeFile(SInt16 refNum);
// The template of resType and resID in the current file or the files opened before it
// (borrowed), or null with ResError set to resNotFound.
CFDictionaryRef findTemplate(ResType resType, SInt16 resID);
// Test support: how many files are open.
CFIndex openFileCount();
// The status that ResError reports next.
void setResError(OSErr error);

}  // namespace platform::resources
