// KeyFilters.cpp - the PIN, user-name and general length filters.
#include "KeyFilters.h"

namespace {

// 'IsMotionKey()' - Backspace and the four arrows: never blocked for length.
bool IsMotionKey(SInt16 c) {
  return c == 8 || (c >= 28 && c <= 31);
}

// 'TextLength()' - The field's current text length, or -1 when it cannot be read.
CFIndex TextLength(ControlRef control) {
  CFStringRef text = nullptr;
  if (!control ||
      GetControlData(control, 0, kControlEditTextCFStringTag, sizeof text, &text, nullptr) != noErr || !text)
    return -1;
  CFIndex length = CFStringGetLength(text);
  CFRelease(text);
  return length;
}

// 'Judge()' - Beep for a blocked key; the result unchanged.
ControlKeyFilterResult Judge(ControlKeyFilterResult result) {
  if (result == kControlKeyFilterBlockKey) SysBeep(10);
  return result;
}

// 'MaxLengthFilter()' - Pass any key below limit characters, motion keys at any length.
// A field whose text cannot be read is not held to the limit.
ControlKeyFilterResult MaxLengthFilter(ControlRef control, const SInt16* charCode, CFIndex limit) {
  if (!charCode) return kControlKeyFilterPassKey;
  ControlKeyFilterResult result = kControlKeyFilterPassKey;
  bool motionKey = IsMotionKey(*charCode);
  if (TextLength(control) > limit - 1 && !motionKey) result = kControlKeyFilterBlockKey;
  return Judge(result);
}

}  // namespace

ControlKeyFilterResult PINFilter(ControlRef control, SInt16* /*keyCode*/, SInt16* charCode,
                                 EventModifiers* /*modifiers*/) {
  if (!control || !charCode) return kControlKeyFilterPassKey;

  // The PIN rules travel in the field's title: length digit, lowest, highest character.
  // A title that does not hold them lets only the motion keys through.
  Str255 title = {};
  GetControlTitle(control, title);
  int count = title[1] - '0';
  int low = title[2];
  int high = title[3];
  if (title[0] < 3) count = 0, low = 1, high = 0;

  int c = *charCode;
  bool motionKey = false;
  ControlKeyFilterResult result = kControlKeyFilterBlockKey;
  if (low <= c && c <= high) {
    result = kControlKeyFilterPassKey;
  } else if (IsMotionKey(*charCode)) {
    result = kControlKeyFilterPassKey;
    motionKey = true;
  }
  // The length before the key is applied; a selection it would replace does not count.
  CFIndex length = TextLength(control);
  if (length >= count && !motionKey) result = kControlKeyFilterBlockKey;
  return Judge(result);
}

ControlKeyFilterResult UserNameInterruptHandler(ControlRef control, SInt16* /*keyCode*/, SInt16* charCode,
                                                EventModifiers* /*modifiers*/) {
  return MaxLengthFilter(control, charCode, kUserNameMaxLength);
}

ControlKeyFilterResult GeneralMaxInterruptHandler(ControlRef control, SInt16* /*keyCode*/, SInt16* charCode,
                                                  EventModifiers* /*modifiers*/) {
  return MaxLengthFilter(control, charCode, kGeneralMaxLength);
}

OSStatus SetEditTextKeyFilter(ControlHandle control, ControlKeyFilterUPP filter) {
  if (!control || !filter) return paramErr;
  return SetControlData(control, 0, kControlEditTextKeyFilterTag, sizeof filter, &filter);
}
