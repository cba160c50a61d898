// ControlState.cpp - bounds, visibility, enabling and values.
#include "Window.h"

using namespace platform::toolbox;

namespace {

// True when there is a control and it and every embedder have the flag set.
template <typename Flag>
bool wholeChain(const Control* control, Flag flag) {
  if (!control) return false;
  for (; control; control = control->super()) {
    if (!flag(*control)) return false;
  }
  return true;
}

}  // namespace

// 'GetControlBounds()' - Copy the bounds into *bounds and return bounds; null for a bad control.
Rect* GetControlBounds(ControlRef control, Rect* bounds) {
  Control* found = findControl(control);
  if (!found || !bounds) return nullptr;
  *bounds = found->bounds;
  return bounds;
}

void SetControlBounds(ControlRef control, const Rect* bounds) {
  Control* found = findControl(control);
  if (!found || !bounds) return;
  const Rect& now = found->bounds;
  if (now.top != bounds->top || now.left != bounds->left || now.bottom != bounds->bottom ||
      now.right != bounds->right)
    noteLayoutChange();
  found->bounds = *bounds;
}

// 'SetControlVisibility()' - Takes effect at once; drawing is the host's business.
OSErr SetControlVisibility(ControlRef inControl, Boolean inIsVisible, Boolean) {
  Control* control = findControl(inControl);
  if (!control) return controlHandleInvalidErr;
  if (control->visible != (inIsVisible != 0)) noteLayoutChange();
  control->visible = inIsVisible != 0;
  return noErr;
}

Boolean IsControlVisible(ControlRef inControl) {
  return wholeChain(findControl(inControl), [](const Control& c) { return c.visible; });
}

OSStatus EnableControl(ControlRef inControl) {
  Control* control = findControl(inControl);
  if (!control) return controlHandleInvalidErr;
  control->enabled = true;
  return noErr;
}

OSStatus DisableControl(ControlRef inControl) {
  Control* control = findControl(inControl);
  if (!control) return controlHandleInvalidErr;
  control->enabled = false;
  return noErr;
}

// 'IsControlEnabled()' - The control and every embedder are enabled.
Boolean IsControlEnabled(ControlRef inControl) {
  return wholeChain(findControl(inControl), [](const Control& c) { return c.enabled; });
}

// 'IsControlActive()' - False for a null, disposed or never-created control, and for one
// that is disabled itself or through an embedder.
Boolean IsControlActive(ControlRef inControl) {
  return IsControlEnabled(inControl);
}

SInt16 GetControlValue(ControlRef theControl) {
  Control* control = findControl(theControl);
  return control ? control->value() : 0;
}

// 'SetControlValue()' - Kept within minimum and maximum; a radio group selects the button
// at that position (0: none) and ignores positions it does not have.
void SetControlValue(ControlRef theControl, SInt16 newValue) {
  Control* control = findControl(theControl);
  if (!control) return;
  if (control->kind() == kControlKindRadioButton && newValue != 0) {
    radioButtonSelect(*control);
    return;
  }
  control->setValue(newValue);
}

SInt16 GetControlMinimum(ControlRef theControl) {
  Control* control = findControl(theControl);
  return control ? control->minimum() : 0;
}

void SetControlMinimum(ControlRef theControl, SInt16 newMinimum) {
  if (Control* control = findControl(theControl)) control->setMinimum(newMinimum);
}

SInt16 GetControlMaximum(ControlRef theControl) {
  Control* control = findControl(theControl);
  return control ? control->maximum() : 0;
}

void SetControlMaximum(ControlRef theControl, SInt16 newMaximum) {
  if (Control* control = findControl(theControl)) control->setMaximum(newMaximum);
}

SInt32 GetControlReference(ControlRef theControl) {
  Control* control = findControl(theControl);
  return control ? control->reference : 0;
}
