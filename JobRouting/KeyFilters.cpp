// KeyFilters.cpp - the PIN, user-name and general length filters.
#include "KeyFilters.h"

#include <cfref/CFRef.h>

#include "ControlHelpers.h"
#include "PINRule.h"

namespace {

// The character codes of the keys that move the caret or delete before it.
constexpr SInt16 kBackspaceCharCode = 8;
constexpr SInt16 kLeftArrowCharCode = 28;
constexpr SInt16 kRightArrowCharCode = 29;
constexpr SInt16 kUpArrowCharCode = 30;
constexpr SInt16 kDownArrowCharCode = 31;

// 'IsMotionKey()' - Backspace and the four arrows: never blocked for length.
bool IsMotionKey(SInt16 c) {
  return c == kBackspaceCharCode || c == kLeftArrowCharCode || c == kRightArrowCharCode ||
         c == kUpArrowCharCode || c == kDownArrowCharCode;
}

bool IsHighSurrogate(SInt16 c) {
  return static_cast<UInt16>(c) >= 0xD800 && static_cast<UInt16>(c) <= 0xDBFF;
}
bool IsLowSurrogate(SInt16 c) {
  return static_cast<UInt16>(c) >= 0xDC00 && static_cast<UInt16>(c) <= 0xDFFF;
}

// 'TextLength()' - The field's current text length, or -1 when it cannot be read.
CFIndex TextLength(ControlRef control) {
  cf::CFRef<CFStringRef> text;
  if (CopyFieldText(control, &text) != noErr || !text) return -1;
  return CFStringGetLength(text.get());
}

// 'AwaitsLowSurrogate()' - True when the caret stands right after the first half of a
// surrogate pair whose second half has not come yet.
bool AwaitsLowSurrogate(ControlRef control) {
  cf::CFRef<CFStringRef> text;
  ControlEditTextSelectionRec selection = {};
  if (CopyFieldText(control, &text) != noErr || !text ||
      GetControlData(control, 0, kControlEditTextSelectionTag, sizeof selection, &selection, nullptr) !=
          noErr ||
      selection.selStart != selection.selEnd || selection.selStart < 1)
    return false;
  CFIndex caret = selection.selStart, length = CFStringGetLength(text.get());
  if (caret > length ||
      !IsHighSurrogate(static_cast<SInt16>(CFStringGetCharacterAtIndex(text.get(), caret - 1))))
    return false;
  return caret == length ||
         !IsLowSurrogate(static_cast<SInt16>(CFStringGetCharacterAtIndex(text.get(), caret)));
}

// 'Judge()' - Beep for a blocked key; the result unchanged.
ControlKeyFilterResult Judge(ControlKeyFilterResult result) {
  if (result == kControlKeyFilterBlockKey) SysBeep(10);
  return result;
}

// 'MaxLengthFilter()' - Pass any key below limit UTF-16 units, motion keys at any length.
// A surrogate pair is taken whole: its first half only with room for both, its second
// half only right after a first half that waits for it, and while there is room for it.
// A field whose text cannot be read is not held to the limit.
ControlKeyFilterResult MaxLengthFilter(ControlRef control, const SInt16* charCode, CFIndex limit) {
  if (!charCode) return kControlKeyFilterPassKey;
  if (IsMotionKey(*charCode)) return kControlKeyFilterPassKey;
  CFIndex length = TextLength(control);
  CFIndex room = length < 0 ? limit : limit - length;
  bool passes = room >= 1;
  if (IsHighSurrogate(*charCode)) passes = room >= 2;
  // The room that the first half saw may have gone since (a paste before the caret).
  if (IsLowSurrogate(*charCode)) passes = room >= 1 && AwaitsLowSurrogate(control);
  return Judge(passes ? kControlKeyFilterPassKey : kControlKeyFilterBlockKey);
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
  if (count > 0 && routing::IsPINCharacter(static_cast<char32_t>(c & 0xFFFF),
                                           {count, static_cast<char>(low), static_cast<char>(high)})) {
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
