// GetNewControl.cpp - a control from the current resource file's template.
#include <Carbon/Resources.h>

#include "ControlTemplate.h"
#include "corefoundation/ResourceFiles.h"

// 'GetNewControl()' - The control of template 'CNTL' resourceID, found in the current
// resource file or a file opened before it; null when there is none (ResError tells
// resNotFound) or the template is malformed.
ControlRef GetNewControl(SInt16 resourceID, WindowRef owningWindow) {
  CFDictionaryRef controlTemplate = platform::resources::findTemplate('CNTL', resourceID);
  if (!controlTemplate) return nullptr;
  OSStatus status = noErr;
  ControlRef control = platform::toolbox::controlFromTemplate(controlTemplate, owningWindow, &status);
  platform::resources::setResError(static_cast<OSErr>(status));
  return control;
}
