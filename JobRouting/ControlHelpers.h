// ControlHelpers.h - control calls that skip controls the pane never made (a pane whose
// building stopped early has none).
#pragma once

#include <Carbon/Carbon.h>
#include <cfref/CFRef.h>

inline void ShowControlIfAny(ControlRef control, bool visible) {
  if (control) SetControlVisibility(control, visible, true);
}
inline void EnableControlIfAny(ControlRef control, bool enabled) {
  if (!control) return;
  if (enabled)
    EnableControl(control);
  else
    DisableControl(control);
}

// 'CopyFieldText()' - A field's text under tag ('cfst': what the field shows; 'pwcf': a
// password field's clear text) into *text (new; null when none). errUnknownControl for
// no field, else the control's status.
inline OSStatus CopyFieldText(ControlRef field, cf::CFRef<CFStringRef>* text,
                              ResType tag = kControlEditTextCFStringTag) {
  text->reset();
  if (!field) return errUnknownControl;
  CFStringRef raw = nullptr;
  OSStatus status = GetControlData(field, 0, tag, sizeof raw, &raw, nullptr);
  if (status == noErr) *text = cf::CFRef<CFStringRef>::adopt(raw);
  return status;
}
