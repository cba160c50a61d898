// TerminalLayoutTest.cpp - mapping pane pixels onto the 80x24 dialog.
#include "LiveObjects.h"
#include "TerminalLayout.h"

namespace {

using host::CellsForBounds;
using TerminalLayoutTest = LiveObjectsTest;

TEST_F(TerminalLayoutTest, MapsPixelsIntoThePaneArea) {
  // Rect holds top, left, bottom, right. The numbers fit a pane 78 columns wide: 230 of 460 pixels
  // is column 39. An edge at pixel 100 is 16.96 columns, giving 16 as a left edge and 17 as a
  // right edge.
  static const struct {
    Rect bounds;
    int row, col, width;
  } kCases[] = {
      {{0, 0, 20, 460}, host::kPaneTop, host::kPaneLeft, host::kPaneColumns},  // full width, top line
      {{166, 0, 186, 100}, host::kPaneTop + host::kPaneRows - 1, host::kPaneLeft, 17},  // bottom line
      {{40, 230, 56, 460}, host::kPaneTop + 3, host::kPaneLeft + 39, 39},               // right half
      {{300, 500, 320, 600},
       host::kPaneTop + host::kPaneRows - 1,
       host::kPaneLeft + host::kPaneColumns - 1,
       1},                                                            // clipped
      {{10, 100, 12, 101}, host::kPaneTop, host::kPaneLeft + 16, 2},  // tiny controls keep a cell
  };
  for (const auto& c : kCases) {
    host::CellRect cells = CellsForBounds(c.bounds, 460, 186);
    EXPECT_EQ(cells.row, c.row) << c.bounds.top << "," << c.bounds.left;
    EXPECT_EQ(cells.col, c.col) << c.bounds.top << "," << c.bounds.left;
    EXPECT_EQ(cells.width, c.width) << c.bounds.top << "," << c.bounds.left;
    // This must hold for the clipped case too, whose left edge of 500 lies beyond the 460 pixel
    // width.
    EXPECT_LE(cells.col + cells.width, host::kPaneLeft + host::kPaneColumns);
  }
}

TEST_F(TerminalLayoutTest, LabelAndFieldOfDifferentHeightsShareALine) {
  host::CellRect label = CellsForBounds({60, 10, 76, 120}, 460, 186);
  host::CellRect field = CellsForBounds({58, 130, 80, 300}, 460, 186);
  EXPECT_EQ(label.row, field.row);
  // col + width is one past the label's last cell, so the two may share at most one cell.
  EXPECT_LE(label.col + label.width, field.col + 1);
}

}  // namespace
