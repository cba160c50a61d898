// TerminalLayout.cpp - pixel-to-cell mapping of the pane area.
#include "TerminalLayout.h"

#include <algorithm>

namespace host {

CellRect CellsForBounds(const Rect& bounds, int paneWidth, int paneHeight) {
  paneWidth = std::max(paneWidth, 1);
  paneHeight = std::max(paneHeight, 1);
  CellRect cells;
  // Rows by the control's vertical middle, so that a label and its field of slightly
  // different heights land on one line.
  int middle = (bounds.top + bounds.bottom) / 2;
  cells.row = kPaneTop + std::clamp(middle * kPaneRows / paneHeight, 0, kPaneRows - 1);
  int left = std::clamp(bounds.left * kPaneColumns / paneWidth, 0, kPaneColumns - 1);
  int right = std::clamp((bounds.right * kPaneColumns + paneWidth - 1) / paneWidth, left + 1, kPaneColumns);
  cells.col = kPaneLeft + left;
  cells.width = right - left;
  return cells;
}

}  // namespace host
