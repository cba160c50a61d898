// ControlCreate.cpp - making controls of every kind.
#include <Carbon/Controls.h>

#include "Menu.h"
#include "Window.h"

using namespace platform::toolbox;

namespace {

// Hand a new control out, or the status of its making (paramErr, memFullErr).
OSStatus deliver(Control* control, ControlRef* outControl, OSStatus made) {
  *outControl = controlRef(control);
  // A null control reports the status that makeControl left in made, so a caller learns whether
  // the arguments or the memory failed.
  return control ? noErr : made;
}

// Set a CF title; memFullErr disposes of the control again.
OSStatus titled(Control* control, CFStringRef title) {
  // A null control passes as noErr here so that makeTitled goes on to deliver, which reports why
  // the making failed. A null title is no error either: the control stays untitled.
  if (!control || !title) return noErr;
  OSStatus status = SetControlTitleWithCFString(controlRef(control), title);
  // The control already belongs to its window, so a failed title has to dispose of it; the caller
  // gets no reference through which to do so.
  if (status != noErr) disposeControl(control);
  return status;
}

// Shared path of the titled kinds: make, title, deliver. On noErr, made holds the control, so
// callers may set further state through it without a null check; on any other status they must
// return before using it.
OSStatus makeTitled(WindowRef window, OSType kind, const Rect* bounds, CFStringRef title,
                    ControlRef* outControl, Control** made) {
  if (!outControl) return paramErr;
  *outControl = nullptr;
  OSStatus making = noErr;
  Control* control = makeControl(window, kind, bounds, &making);
  OSStatus status = titled(control, title);
  // Returns before deliver, because titled has already disposed of the control; outControl keeps
  // the null stored above.
  if (status != noErr) return status;
  *made = control;
  return deliver(control, outControl, making);
}

}  // namespace

// The unnamed UInt32 argument is accepted and ignored.
OSStatus CreateUserPaneControl(WindowRef window, const Rect* boundsRect, UInt32, ControlRef* outControl) {
  if (!outControl) return paramErr;
  OSStatus making = noErr;
  Control* control = makeControl(window, kControlKindUserPane, boundsRect, &making);
  return deliver(control, outControl, making);
}

OSStatus CreatePushButtonControl(WindowRef window, const Rect* boundsRect, CFStringRef title,
                                 ControlRef* outControl) {
  Control* made = nullptr;
  return makeTitled(window, kControlKindPushButton, boundsRect, title, outControl, &made);
}

// 'CreateCheckBoxControl()' - Values 0 to 1 (2 is the mixed state); autoToggle makes a
// click toggle it.
OSStatus CreateCheckBoxControl(WindowRef window, const Rect* boundsRect, CFStringRef title,
                               SInt32 initialValue, Boolean autoToggle, ControlRef* outControl) {
  Control* made = nullptr;
  OSStatus status = makeTitled(window, kControlKindCheckBox, boundsRect, title, outControl, &made);
  if (status != noErr) return status;
  // The maximum follows from the initial value and is set first, so the value is set against its
  // final range. An initial 2 gives a maximum of 2; an initial 0 or 1 gives 1, leaving the mixed
  // state out of range.
  made->setMaximum(initialValue == kControlCheckBoxMixedValue ? kControlCheckBoxMixedValue : 1);
  made->setValue(static_cast<SInt16>(initialValue));
  made->autoToggle = autoToggle != 0;
  return noErr;
}

// Takes no initial value, since a group derives its value from its buttons.
OSStatus CreateRadioGroupControl(WindowRef window, const Rect* boundsRect, ControlRef* outControl) {
  if (!outControl) return paramErr;
  OSStatus making = noErr;
  Control* control = makeControl(window, kControlKindRadioGroup, boundsRect, &making);
  return deliver(control, outControl, making);
}

OSStatus CreateRadioButtonControl(WindowRef window, const Rect* boundsRect, CFStringRef title,
                                  SInt32 initialValue, Boolean autoToggle, ControlRef* outControl) {
  Control* made = nullptr;
  OSStatus status = makeTitled(window, kControlKindRadioButton, boundsRect, title, outControl, &made);
  if (status != noErr) return status;
  // Any non-zero initial value counts as selected: 5 and -1 both become 1.
  made->setValue(initialValue != 0 ? 1 : 0);
  made->autoToggle = autoToggle != 0;
  return noErr;
}

// 'CreateStaticTextControl()' - A static text; the style (its justification, say) is kept.
OSStatus CreateStaticTextControl(WindowRef window, const Rect* boundsRect, CFStringRef text,
                                 const ControlFontStyleRec* style, ControlRef* outControl) {
  if (!outControl) return paramErr;
  *outControl = nullptr;
  // The text first: a control made and then not given its text would be handed out wrong.
  std::u16string shown;
  // Failing here needs no cleanup, as no control exists yet. A null text is accepted and gives an
  // empty one.
  if (!copyTextOf(text, shown)) return memFullErr;
  OSStatus making = noErr;
  Control* control = makeControl(window, kControlKindStaticText, boundsRect, &making);
  if (!control) return making;
  control->staticText = std::move(shown);
  if (style) control->style = *style;
  return deliver(control, outControl, making);
}

// 'CreateEditUnicodeTextControl()' - An edit field, or a password field when isPassword.
OSStatus CreateEditUnicodeTextControl(WindowRef window, const Rect* boundsRect, CFStringRef text,
                                      Boolean isPassword, const ControlFontStyleRec* style,
                                      ControlRef* outControl) {
  if (!outControl) return paramErr;
  *outControl = nullptr;
  std::u16string initial;
  if (!copyTextOf(text, initial)) return memFullErr;
  OSStatus making = noErr;
  // Password or plain is settled here by the kind, which has no setter. Both keep clear text in
  // edit: for "abc" a password field stores those three characters, and GetControlData shows three
  // bullets under the plain text tag.
  Control* control = makeControl(window, isPassword ? kControlKindPasswordText : kControlKindEditUnicodeText,
                                 boundsRect, &making);
  if (!control) return making;
  control->edit.setText(std::move(initial));
  if (style) control->style = *style;
  return deliver(control, outControl, making);
}

// 'CreatePopupButtonControl()' - A popup button; menuID -12345 means the menu comes later
// through SetControlPopupMenuHandle.
OSStatus CreatePopupButtonControl(WindowRef window, const Rect* boundsRect, CFStringRef title, SInt16 menuID,
                                  Boolean, SInt16, SInt16 titleJustification, Style, ControlRef* outControl) {
  Control* made = nullptr;
  OSStatus status = makeTitled(window, kControlKindPopupButton, boundsRect, title, outControl, &made);
  if (status != noErr) return status;
  // Only the number is recorded; no menu is looked up or attached here, so
  // GetControlPopupMenuHandle gives null until SetControlPopupMenuHandle is called.
  made->menuID = menuID;
  // Assigned whole, so that justification is the only style field marked as in use.
  made->style.flags = kControlUseJustMask;
  made->style.just = titleJustification;
  return noErr;
}

// 'NewControl()' - A push button (procID 0), check box (1 or 3) or radio button (2), with
// a length-prefixed title and its values; null for another procID.
ControlRef NewControl(WindowRef owningWindow, const Rect* boundsRect, ConstStr255Param controlTitle,
                      Boolean initiallyVisible, SInt16 initialValue, SInt16 minimumValue, SInt16 maximumValue,
                      SInt16 procID, SInt32 controlReference) {
  OSType kind;
  switch (procID) {
    case pushButProc:
      kind = kControlKindPushButton;
      break;
    case checkBoxProc:
    case kControlCheckBoxProc:
      kind = kControlKindCheckBox;
      break;
    case radioButProc:
      kind = kControlKindRadioButton;
      break;
    default:
      return nullptr;
  }
  // No status is asked for, so bad arguments and lack of memory both come back as null.
  Control* control = makeControl(owningWindow, kind, boundsRect);
  if (!control) return nullptr;
  ControlRef ref = controlRef(control);
  if (controlTitle) SetControlTitle(ref, controlTitle);
  control->visible = initiallyVisible != 0;
  // Both limits precede the value, so that it is set against the caller's range and not the one
  // the control was made with.
  control->setMinimum(minimumValue);
  control->setMaximum(maximumValue);
  control->setValue(initialValue);
  control->reference = controlReference;
  return ref;
}

// 'SetControlPopupMenuHandle()' - The popup takes over the caller's reference; the menu
// it had before is released.
OSStatus SetControlPopupMenuHandle(ControlRef inControl, MenuRef inMenu) {
  Control* control = findControl(inControl);
  if (!control) return controlHandleInvalidErr;
  if (control->kind() != kControlKindPopupButton) return errDataNotSupported;
  Menu* menu = findMenu(inMenu);
  // Null is allowed and leaves the popup without a menu; a non-null handle that findMenu does not
  // know is refused. On each error return the old menu stays in place and the caller keeps its
  // reference.
  if (inMenu && !menu) return paramErr;
  // Must come before the release below, which would otherwise drop a reference to the very menu
  // being kept.
  if (inMenu == control->menu) return noErr;
  // Looked up again by handle, because the old menu may already be gone; then there is nothing to
  // release.
  if (Menu* previous = findMenu(control->menu)) previous->release();
  control->menu = inMenu;
  return noErr;
}

MenuRef GetControlPopupMenuHandle(ControlRef inControl) {
  Control* control = findControl(inControl);
  if (!control) return nullptr;
  // The handle is borrowed: no reference is added for the caller. If the menu no longer exists,
  // the stale handle stays stored but null is returned.
  return findMenu(control->menu) ? control->menu : nullptr;
}
