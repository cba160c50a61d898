// PaneScale.h - the panes' geometry at the desktop's font size. The panes' rectangles
// were made for the platform's 13-pixel system text, which matches the desktop's usual
// 10-point font at 96 dots per inch; a larger desktop font scales them, and the pane's
// text, by the same ratio.
#pragma once

#include <Carbon/Carbon.h>

namespace host {

// 'DesktopFontScale()' - The desktop font (gtk-font-name at gtk-xft-dpi) over 10 points
// at 96 dpi, rounded to thousandths; 1 when the desktop names no usable font.
double DesktopFontScale();

// 'ScaledRect()' - The rectangle's edges times scale, each rounded to the nearest pixel.
Rect ScaledRect(const Rect& rect, double scale);
int ScaledLength(int length, double scale);

}  // namespace host
