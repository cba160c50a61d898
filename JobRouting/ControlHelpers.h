// ControlHelpers.h - control calls that skip controls the pane never made (a pane whose
// building stopped early has none).
#pragma once

#include <Carbon/Carbon.h>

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
