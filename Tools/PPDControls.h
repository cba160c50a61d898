// PPDControls.h - a PPD option as a labelled control in a column of a dialog pane.
#pragma once

#include <Carbon/Carbon.h>
#include <CoreFoundation/CoreFoundation.h>
#include <cups/ppd.h>

#include "KeySetInfo.h"

// Previous-control kinds kept by the caller between calls.
enum { kPPDLastControlCheckBox = 0, kPPDLastControlPopup = 1, kPPDLastControlNone = -1 };

// 'CreateControlFromContext()' - Make the control for KeyRef's keyword: a check box for
// a Boolean option, a popup (conflicting choices disabled) with a right-aligned label to
// its left otherwise, inside the pane's bounds. Places it from *masterCtlRect and *lastControlType and moves
// the rectangle on for the next control; records the control and menu in KeyRef. An option the PPD lacks, a
// pick-one option with one choice and an option without choices make nothing and give 0. Otherwise the result
// is the menu creation's status when that fails, else the last embedding's status. paramErr for a null
// argument or a record without keyword or default.
OSStatus CreateControlFromContext(ppd_file_t* ppd, RectPtr masterCtlRect, CFBundleRef theBundleRef,
                                  SInt16* lastControlType, ControlRef parentUserPane, KeySetInfoRef KeyRef,
                                  SInt32 ControlID);

// 'PositionControl()' - The first control's rectangle for a column in parentUserPane.
void PositionControl(ControlRef parentUserPane, RectPtr rect);

// 'SetControlToDefault()' - Set the record's control to the record's default value.
void SetControlToDefault(KeySetInfoRef KeyRef);
