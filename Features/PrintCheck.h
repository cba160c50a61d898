// PrintCheck.h - the pane's check when Print is clicked: choices that conflict (a
// starting state from saved options can) hold the job back with a stop alert.
#pragma once

#include "FeaturesContext.h"

namespace features {

// 'InstallPrintCheck()' - Install the check on the window's default (Print) button, when
// the window has one. Its status.
OSStatus InstallPrintCheck(FeaturesContext* context);
// 'RemovePrintCheck()' - Remove it (before the record it works on goes).
void RemovePrintCheck(FeaturesContext* context);

}  // namespace features
