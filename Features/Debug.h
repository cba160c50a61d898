// Debug.h - with "PDEDebug" in the environment, the toolkit's diagnostic output shows
// the lists and marks the pane works with; without it, the pane writes nothing.
#pragma once

#include "FeaturesContext.h"

namespace features {

// 'DebugShowLists()' - One line per shown option: its keyword and its list's entries.
void DebugShowLists(FeaturesContext* context);
// 'DebugShowState()' - A line naming the event, then every shown option's marked choice.
void DebugShowState(FeaturesContext* context, const char* event);

}  // namespace features
