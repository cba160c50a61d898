// TerminalLayout.h - where the dialog's parts go on an 80x24 terminal, and how the
// pane's pixel bounds map onto character cells.
#pragma once

#include <Carbon/MacTypes.h>

namespace host {

struct CellRect {
  int row = 0;
  int col = 0;
  int width = 0;  // in cells, at least 1
  constexpr bool contains(int r, int c) const { return r == row && c >= col && c < col + width; }
};

// The fixed frame of the dialog.
inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenRows = 24;
inline constexpr int kPaneTop = 4;       // first row of the pane area
inline constexpr int kPaneRows = 14;     // rows of the pane area
inline constexpr int kPaneLeft = 1;      // first column of the pane area
inline constexpr int kPaneColumns = 78;  // columns of the pane area
inline constexpr int kMessageRow = 19;
inline constexpr int kButtonRow = 20;
inline constexpr int kHelpRow = 22;
// The buttons end here (their width follows their translated titles).
inline constexpr int kButtonsEnd = 72;

// 'CellsForBounds()' - The cells that a control of the given bounds (pixels within a
// user pane of paneWidth by paneHeight) takes in the pane area: rows by the top edge,
// columns by both edges; clipped to the area.
CellRect CellsForBounds(const Rect& bounds, int paneWidth, int paneHeight);

}  // namespace host
