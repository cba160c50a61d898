// WindowRenderer.h - which of GTK's renderers draws the window.
#pragma once

namespace host {

// 'ChooseWindowRenderer()' - On a machine without a GPU render node, have GTK draw with
// cairo (GSK_RENDERER=cairo) unless GSK_RENDERER already names a renderer. Call before
// the display is opened and before any other thread runs: it may change the environment.
void ChooseWindowRenderer();

}  // namespace host
