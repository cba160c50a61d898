// TerminalPopupList.cpp - a popup's list, opened with Space: every item of its menu under
// (or over) the popup, the disabled ones dimmed; the arrows move between the enabled
// ones, Return, Space or a click chooses, Escape leaves the popup as it was.
#include <curses.h>

#include <algorithm>

#include "DialogControls.h"
#include "TerminalText.h"
#include "TerminalUI.h"

namespace host {

void TerminalUI::runPopupList(ControlRef popup) {
  MenuRef menu = GetControlPopupMenuHandle(popup);
  const int count = menu ? CountMenuItems(menu) : 0;
  if (count == 0 || !IsShownAndEnabled(popup)) return;
  auto enabled = [&](int item) { return IsMenuItemEnabled(menu, static_cast<MenuItemIndex>(item)); };
  const CellRect at = cellsFor(popup);
  const int shown = std::min(count, kPaneRows - 2);
  const int width = std::clamp(at.width, 12, kPaneColumns);
  const int left = std::clamp(at.col, kPaneLeft, kPaneLeft + kPaneColumns - width);
  // Below the popup when the list fits inside the pane area there, else above it.
  int top = at.row + 1;
  if (top + shown + 2 > kPaneTop + kPaneRows) top = std::max(kPaneTop, at.row - shown - 2);
  int cursor = std::clamp<int>(GetControlValue(popup), 1, count);
  for (;;) {
    draw();
    DrawBox(top, left, shown + 2, width);
    const int first = std::clamp(cursor - shown, 0, count - shown);
    for (int i = 0; i < shown; ++i) {
      int item = first + 1 + i;
      if (item == cursor) attron(A_REVERSE);
      if (!enabled(item)) attron(A_DIM);
      PutText(top + 1 + i, left + 2, PopupItemText(popup, item), width - 4);
      attroff(A_REVERSE | A_DIM);
    }
    curs_set(0);
    refresh();
    TerminalKey key = readKey();
    if (key.kind == TerminalKey::Lost) return;
    if (key.kind == TerminalKey::Invalid) continue;
    const bool function = key.kind == TerminalKey::FunctionKey;
    const int code = key.code;
    if (function && (code == KEY_UP || code == KEY_DOWN)) {
      // The next enabled item that way; the bell at the end.
      int step = code == KEY_UP ? -1 : 1, next = cursor + step;
      while (next >= 1 && next <= count && !enabled(next)) next += step;
      if (next >= 1 && next <= count)
        cursor = next;
      else
        ::beep();
    } else if (function && code == KEY_MOUSE) {
      MEVENT event;
      if (getmouse(&event) != OK) continue;
      int row = event.y - top - 1;
      if (row < 0 || row >= shown || event.x < left || event.x >= left + width) return;
      if (!enabled(first + 1 + row)) {
        ::beep();
        continue;
      }
      cursor = first + 1 + row;
      break;
    } else if ((function && code == KEY_ENTER) ||
               (!function && (code == '\n' || code == '\r' || code == ' '))) {
      if (enabled(cursor)) break;
      ::beep();
    } else if (!function && (code == 27 || code == 3)) {
      return;
    }
  }
  if (cursor != GetControlValue(popup)) message_ = dialog_.choosePopupItem(popup, cursor);
}

}  // namespace host
