// ControlData.cpp - tagged control data: texts, a password field's clear text, the key
// filter, the selection and the font style.
//
// Each tag has one size, that of its data: a CFStringRef or a procedure pointer takes
// sizeof(void*) bytes. Any other size is refused with errDataSizeMismatch, so that a
// caller passing the 4 bytes of a 32-bit pointer learns of it instead of losing half of
// the reference.
#include <cstring>

#include "Control.h"

using namespace platform::toolbox;

namespace {

constexpr char16_t kPasswordBullet = u'\u2022';

// The size of a tag's data for this control, or 0 when the control has no such data.
Size dataSize(const Control& control, ResType tag) {
  switch (tag) {
    case kControlEditTextCFStringTag:
      return control.hasText() ? sizeof(CFStringRef) : 0;
    case kControlEditTextPasswordCFStringTag:
      return control.isPassword() ? sizeof(CFStringRef) : 0;
    case kControlEditTextKeyFilterTag:
      return control.isEditField() ? sizeof(ControlKeyFilterUPP) : 0;
    case kControlEditTextSelectionTag:
      return control.isEditField() ? sizeof(ControlEditTextSelectionRec) : 0;
    case kControlFontStyleTag:
      return sizeof(ControlFontStyleRec);
    default:
      return 0;
  }
}

// Check the control, part and tag; the data's size in *size.
OSErr checkAccess(Control* control, ControlPartCode part, ResType tag, Size* size) {
  if (!control) return controlHandleInvalidErr;
  if (part != kControlNoPart && !(control->isEditField() && part == kControlEditTextPart))
    return errInvalidPartCode;
  *size = dataSize(*control, tag);
  return *size == 0 ? OSErr{errDataNotSupported} : OSErr{noErr};
}

// The text shown by the control: a password field shows one bullet per character.
std::u16string shownText(const Control& control) {
  if (control.kind() == kControlKindStaticText) return control.staticText;
  if (control.isPassword()) return std::u16string(control.edit.text().size(), kPasswordBullet);
  return control.edit.text();
}

OSErr copyString(const std::u16string& text, void* buffer) {
  CFStringRef string = makeString(text);
  if (!string) return memFullErr;
  std::memcpy(buffer, &string, sizeof string);
  return noErr;
}

}  // namespace

// 'GetControlDataSize()' - The size of a tag's data.
OSErr GetControlDataSize(ControlRef inControl, ControlPartCode inPart, ResType inTagName, Size* outMaxSize) {
  if (!outMaxSize) return paramErr;
  Size size = 0;
  OSErr status = checkAccess(findControl(inControl), inPart, inTagName, &size);
  *outMaxSize = size;
  return status;
}

// 'GetControlData()' - Copy a tag's data out; a text comes as a new CFString that the
// caller releases. outActualSize may be null.
OSErr GetControlData(ControlRef inControl, ControlPartCode inPart, ResType inTagName, Size inBufferSize,
                     void* inBuffer, Size* outActualSize) {
  Control* control = findControl(inControl);
  Size size = 0;
  OSErr status = checkAccess(control, inPart, inTagName, &size);
  if (outActualSize) *outActualSize = size;
  if (status != noErr) return status;
  if (!inBuffer) return paramErr;
  if (inBufferSize != size) return errDataSizeMismatch;
  switch (inTagName) {
    case kControlEditTextCFStringTag:
      return cf::guarded(OSErr{memFullErr}, [&] { return copyString(shownText(*control), inBuffer); });
    case kControlEditTextPasswordCFStringTag:
      return copyString(control->edit.text(), inBuffer);
    case kControlEditTextKeyFilterTag:
      std::memcpy(inBuffer, &control->keyFilter, sizeof control->keyFilter);
      return noErr;
    case kControlEditTextSelectionTag: {
      auto clamp = [](size_t position) { return static_cast<SInt16>(position > 32767 ? 32767 : position); };
      ControlEditTextSelectionRec selection{clamp(control->edit.selectionStart()),
                                            clamp(control->edit.selectionEnd())};
      std::memcpy(inBuffer, &selection, sizeof selection);
      return noErr;
    }
    default:
      std::memcpy(inBuffer, &control->style, sizeof control->style);
      return noErr;
  }
}

// 'SetControlData()' - Set a tag's data. A text (a CFString, not null) set through 'cfst'
// or 'pwcf' becomes the field's clear text; a null key filter removes the filter.
OSErr SetControlData(ControlRef inControl, ControlPartCode inPart, ResType inTagName, Size inSize,
                     const void* inData) {
  Control* control = findControl(inControl);
  Size size = 0;
  OSErr status = checkAccess(control, inPart, inTagName, &size);
  if (status != noErr) return status;
  if (!inData) return paramErr;
  if (inSize != size) return errDataSizeMismatch;
  switch (inTagName) {
    case kControlEditTextCFStringTag:
    case kControlEditTextPasswordCFStringTag: {
      CFStringRef string;
      std::memcpy(&string, inData, sizeof string);
      if (!string || CFGetTypeID(string) != CFStringGetTypeID()) return paramErr;
      std::u16string text;
      if (!copyTextOf(string, text)) return memFullErr;
      if (control->kind() == kControlKindStaticText) {
        control->staticText = std::move(text);
        noteLayoutChange();
      } else {
        control->edit.setText(std::move(text));
      }
      return noErr;
    }
    case kControlEditTextKeyFilterTag:
      std::memcpy(&control->keyFilter, inData, sizeof control->keyFilter);
      return noErr;
    case kControlEditTextSelectionTag: {
      ControlEditTextSelectionRec selection;
      std::memcpy(&selection, inData, sizeof selection);
      auto position = [](SInt16 value) { return value < 0 ? size_t{0} : static_cast<size_t>(value); };
      control->edit.setSelection(position(selection.selStart), position(selection.selEnd));
      return noErr;
    }
    default:
      std::memcpy(&control->style, inData, sizeof control->style);
      return noErr;
  }
}
