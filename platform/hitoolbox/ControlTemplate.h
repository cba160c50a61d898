// ControlTemplate.h - private: a control made from a resource file's control template.
#pragma once

#include <Carbon/Controls.h>
#include <CoreFoundation/CoreFoundation.h>

namespace platform::toolbox {

// Make the control that a template dictionary describes (kind, bounds, and optionally
// title, text, value, minimum, maximum, visible) in window; null with *status set when
// the template is malformed (resNotFound's neighbour paramErr) or the window is bad.
ControlRef controlFromTemplate(CFDictionaryRef controlTemplate, WindowRef window, OSStatus* status);

}  // namespace platform::toolbox
