// EmbedAndShowControl.cpp - put a control into its container and show it.
#include "EmbedAndShowControl.h"

OSStatus EmbedAndShowControl(ControlRef inControl, ControlRef inContainer) {
  OSStatus status = EmbedControl(inControl, inContainer);
  if (status != noErr) return status;
  return SetControlVisibility(inControl, true, true);
}
