// ControlInput.cpp - user input as the host delivers it: clicks, keys and commands.
#include <HostServices.h>

#include "Event.h"
#include "HostSettings.h"
#include "Window.h"

using namespace platform::toolbox;

namespace {

// A control takes input only while it is enabled and shown.
bool takesInput(Control* control) {
  ControlRef ref = controlRef(control);
  return IsControlEnabled(ref) && IsControlVisible(ref);
}

ControlPartCode defaultPart(const Control& control) {
  switch (control.kind()) {
    case kControlKindCheckBox:
      return kControlCheckBoxPart;
    case kControlKindRadioButton:
      return kControlRadioButtonPart;
    case kControlKindPopupButton:
      return kControlMenuPart;
    case kControlKindEditUnicodeText:
    case kControlKindPasswordText:
      return kControlEditTextPart;
    default:
      return kControlButtonPart;
  }
}

// The control's own tracking: a radio button selects itself in its group, a check box
// toggles; a popup keeps the item of its value.
void track(Control& control) {
  if (!control.autoToggle) return;
  if (control.kind() == kControlKindRadioButton) radioButtonSelect(control);
  if (control.kind() == kControlKindCheckBox) control.setValue(control.value() == 1 ? 0 : 1);
}

// Send an event with the control as its direct object; the chain's result, or memFullErr
// when the event and its parameters cannot be made (it is then not sent).
OSStatus sendControlEvent(Control& control, UInt32 eventClass, UInt32 eventKind, ControlPartCode part,
                          UInt32 modifiers) {
  EventRef event = makeEvent(eventClass, eventKind);
  if (!event) return memFullErr;
  ControlRef ref = controlRef(&control);
  OSStatus result = memFullErr;
  if (SetEventParameter(event, kEventParamDirectObject, typeControlRef, sizeof ref, &ref) == noErr &&
      SetEventParameter(event, kEventParamControlPart, typeControlPartCode, sizeof part, &part) == noErr &&
      SetEventParameter(event, kEventParamKeyModifiers, typeUInt32, sizeof modifiers, &modifiers) == noErr)
    result = cf::guarded(OSStatus{memFullErr}, [&] { return dispatchEvent(event, &control.target()); });
  ReleaseEvent(event);
  return result;
}

// An edit field's own handling of a command nobody ended. A password field never gives
// its clear text to the clipboard.
OSStatus performEditCommand(Control& field, UInt32 command) {
  EditText& edit = field.edit;
  switch (command) {
    case kHICommandSelectAll:
      edit.selectAll();
      return noErr;
    case kHICommandPaste: {
      HostSettings& host = hostSettings();
      if (host.hasClipboard) edit.replaceSelection(host.clipboard);
      return noErr;
    }
    case kHICommandCopy:
    case kHICommandCut:
      if (field.isPassword()) {
        SysBeep(10);
        return noErr;
      }
      hostSettings().clipboard = edit.selectedText();
      hostSettings().hasClipboard = true;
      if (command == kHICommandCut) edit.replaceSelection(u"");
      return noErr;
    default:
      return eventNotHandledErr;
  }
}

// 'filterAndApplyKey()' - HandleControlKey's work, which may throw (the key filter is a
// pane's code, the longer text needs memory).
ControlPartCode filterAndApplyKey(ControlRef inControl, SInt16 inKeyCode, SInt16 inCharCode,
                                  EventModifiers inModifiers) {
  Control* control = findControl(inControl);
  if (ControlKeyFilterUPP filter = control->keyFilter) {
    SInt16 keyCode = inKeyCode;
    SInt16 charCode = inCharCode;
    EventModifiers modifiers = inModifiers;
    ControlKeyFilterResult result = filter(inControl, &keyCode, &charCode, &modifiers);
    // The filter may have disposed of the control; look it up again.
    control = findControl(inControl);
    if (result == kControlKeyFilterBlockKey || !control) return kControlNoPart;
    inCharCode = charCode;
  }
  control->edit.applyKey(static_cast<char16_t>(static_cast<UInt16>(inCharCode)));
  return kControlEditTextPart;
}

}  // namespace

// 'HIViewSimulateClick()' - Track the control, then send the control-hit event along its
// chain. A disabled or hidden control is not clicked (part kControlNoPart).
OSStatus HIViewSimulateClick(ControlRef inControl, ControlPartCode inPartToClick, UInt32 inModifiers,
                             ControlPartCode* outPartClicked) {
  if (outPartClicked) *outPartClicked = kControlNoPart;
  Control* control = findControl(inControl);
  if (!control) return controlHandleInvalidErr;
  if (!takesInput(control)) return noErr;
  ControlPartCode part = inPartToClick != kControlNoPart ? inPartToClick : defaultPart(*control);
  track(*control);
  if (outPartClicked) *outPartClicked = part;
  sendControlEvent(*control, kEventClassControl, kEventControlHit, part, inModifiers);
  return noErr;
}

// 'HandleControlKey()' - One key for an edit field: its key filter judges the key first
// (and may change it), then the field applies it. kControlEditTextPart when the key
// reached the field, kControlNoPart when it was blocked or the control takes no keys.
ControlPartCode HandleControlKey(ControlRef inControl, SInt16 inKeyCode, SInt16 inCharCode,
                                 EventModifiers inModifiers) {
  Control* control = findControl(inControl);
  if (!control || !control->isEditField() || !takesInput(control)) return kControlNoPart;
  // Without memory for the longer text (or when the filter throws) the key does not reach
  // the field.
  return cf::guarded(ControlPartCode{kControlNoPart},
                     [&] { return filterAndApplyKey(inControl, inKeyCode, inCharCode, inModifiers); });
}

// 'ProcessHICommandInWindow()' - Send a 'cmds' event to the focused control (or the
// window) and on along the chain; when nobody ends it, a focused edit field that takes
// input performs Cut, Copy, Paste or Select All itself.
OSStatus ProcessHICommandInWindow(WindowRef inWindow, const HICommand* inCommand) {
  Window* window = findWindow(inWindow);
  if (!window || !inCommand) return paramErr;
  EventRef event = makeEvent(kEventClassCommand, kEventCommandProcess);
  if (!event) return memFullErr;
  OSStatus result = memFullErr;
  if (SetEventParameter(event, kEventParamDirectObject, typeHICommand, sizeof *inCommand, inCommand) ==
      noErr) {
    EventTarget* target = window->focus ? &window->focus->target() : &window->target();
    result = cf::guarded(OSStatus{memFullErr}, [&] { return dispatchEvent(event, target); });
  }
  ReleaseEvent(event);
  // A handler may have disposed of the window.
  window = findWindow(inWindow);
  if (result != eventNotHandledErr || !window || !window->focus || !takesInput(window->focus)) return result;
  return cf::guarded(OSStatus{memFullErr},
                     [&] { return performEditCommand(*window->focus, inCommand->commandID); });
}
