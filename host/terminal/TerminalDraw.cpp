// TerminalDraw.cpp - drawing the dialog: the frame, the pane's controls where their
// bounds put them, the Summary view and the buttons.
#include <curses.h>

#include <algorithm>

#include "HostText.h"
#include "TerminalText.h"
#include "TerminalUI.h"

namespace host {

// Draws the dialog in curses character cells. Each draw() works out the cells again from the
// current titles and bounds: drawFrame() erases and lays the frame, then come the pane or the
// Summary, the job controls, the buttons and the cursor. scrollTop_ is shared by both views but
// counts differently: in the units of the control bounds for a pane, in lines for the Summary. The
// measuring methods must agree with the drawing ones, which build the same strings.
CellRect CellsForControl(ControlRef control, int scrollTop) {
  Rect bounds = ControlBounds(control);
  // Scrolled by 40, a top of 100 becomes 60 and a top of 10 becomes -30, so callers test the view
  // before they draw.
  bounds.top = static_cast<SInt16>(bounds.top - scrollTop);
  bounds.bottom = static_cast<SInt16>(bounds.bottom - scrollTop);
  return CellsForBounds(bounds, kUserPaneBounds.right - kUserPaneBounds.left,
                        kUserPaneBounds.bottom - kUserPaneBounds.top);
}

// The middle decides, so a control partly scrolled off still counts. Bounds of 20 to 40 have their
// middle at 30: in view at a scroll of 25 (5), out of it at 31 (-1).
bool IsControlInView(ControlRef control, int scrollTop) {
  Rect bounds = ControlBounds(control);
  int middle = (bounds.top + bounds.bottom) / 2 - scrollTop;
  return middle >= 0 && middle < kUserPaneBounds.bottom - kUserPaneBounds.top;
}

TerminalUI::TerminalUI(PrintDialog& dialog, DialogSession& session) : dialog_(dialog), session_(session) {}

// The last of the dialog's tab titles is the Summary's and is replaced here. An empty list stays
// empty, which drawFrame() shows as "No pane".
std::vector<std::string> TerminalUI::tabLabels() {
  std::vector<std::string> labels = dialog_.tabTitles();
  if (!labels.empty()) labels.back() = HostText("Summary");
  return labels;
}

// The 4 extra cells hold the brackets or the blanks in their place. A title of 6 cells takes 10
// from column 2, and the next tab starts at 14. The last tab is cut at the frame and later ones
// are dropped, so the result can be shorter than tabLabels().
std::vector<CellRect> TerminalUI::tabCells() {
  std::vector<CellRect> cells;
  int col = 2;
  for (const std::string& title : tabLabels()) {
    int width = TextCells(title) + 4;
    cells.push_back({2, col, std::min(width, kScreenColumns - 2 - col)});
    col += width + 2;
    if (col >= kScreenColumns - 2) break;
  }
  return cells;
}

CellRect TerminalUI::printCells() {
  int width = TextCells("< " + ControlTitle(dialog_.printButton()) + " >");
  return {kButtonRow, kButtonsEnd - width, width};
}

// Placed leftwards from Print, so a longer Print title moves Cancel too. With "< Print >" (9
// cells) and "[ Cancel ]" (10), Cancel starts 22 cells before kButtonsEnd.
CellRect TerminalUI::cancelCells() {
  int width = TextCells("[ " + ControlTitle(dialog_.cancelButton()) + " ]");
  return {kButtonRow, printCells().col - 3 - width, width};
}

// The cap of 40 includes the 6 cells of "[ " and " v ]", which leaves 34 for the printer's name;
// drawJobControls() cuts the title to that.
CellRect TerminalUI::printerCells() {
  int col = 2 + TextCells(HostText("Printer:")) + 1;
  int width = std::min(TextCells("[ " + ControlTitle(dialog_.printerButton()) + " v ]"), 40);
  return {1, col, width};
}

CellRect TerminalUI::copiesCells() {
  return {kButtonRow, 2 + TextCells(HostText("Copies:")) + 1, 7};
}

// Follows the Copies field, so both labels' lengths count. With the labels as written here, Copies
// starts at column 10 and is 7 wide, the Pages label is at 19 and its field at 26.
CellRect TerminalUI::pagesCells() {
  CellRect copies = copiesCells();
  return {kButtonRow, copies.col + copies.width + 2 + TextCells(HostText("Pages:")) + 1, 14};
}

// The Print and Cancel buttons are not handled here; they have printCells() and cancelCells().
CellRect TerminalUI::cellsFor(ControlRef control) {
  if (control == dialog_.printerButton()) return printerCells();
  if (control == dialog_.copiesField()) return copiesCells();
  if (control == dialog_.pagesField()) return pagesCells();
  return CellsForControl(control, scrollTop_);
}

// Names the same three controls as cellsFor(). Keep the two in step, or a fixed control would be
// tested against the pane's scroll.
bool TerminalUI::inView(ControlRef control) {
  // The dialog's own controls stay where they are; a pane's scroll with its column.
  if (control == dialog_.printerButton() || control == dialog_.copiesField() ||
      control == dialog_.pagesField())
    return true;
  return IsControlInView(control, scrollTop_);
}

void TerminalUI::drawField(const CellRect& cells, ControlRef field) {
  int inner = std::max(cells.width - 2, 1);
  // A long text shows its end, where typing happens.
  std::string text = LastCells(ControlText(field), inner);
  bool isFocused = dialog_.focusedControl() == field;
  if (!IsControlEnabled(field)) attron(A_DIM);
  mvaddch(cells.row, cells.col, '[');
  if (isFocused) attron(A_UNDERLINE);
  // The fill covers the whole inside of the field and has to come before the text, which it would
  // otherwise overwrite.
  mvhline(cells.row, cells.col + 1, isFocused ? '_' : ' ', inner);
  PutText(cells.row, cells.col + 1, text, inner);
  attroff(A_UNDERLINE);
  mvaddch(cells.row, cells.col + 1 + inner, ']');
  attroff(A_DIM);
}

void TerminalUI::drawJobControls() {
  CellRect printer = printerCells();
  if (dialog_.focusedControl() == dialog_.printerButton()) attron(A_REVERSE);
  PutText(printer.row, printer.col,
          "[ " + FirstCells(ControlTitle(dialog_.printerButton()), printer.width - 6) + " v ]",
          printer.width);
  attroff(A_REVERSE);
  CellRect copies = copiesCells(), pages = pagesCells();
  PutText(kButtonRow, 2, HostText("Copies:"), copies.col - 3);
  drawField(copies, dialog_.copiesField());
  PutText(kButtonRow, copies.col + copies.width + 2, HostText("Pages:"),
          pages.col - copies.col - copies.width - 3);
  drawField(pages, dialog_.pagesField());
}

void TerminalUI::drawFrame() {
  erase();
  DrawRule(0);
  PutText(0, 2, " " + HostText("Print") + " ", kScreenColumns - 4);
  for (int r = 1; r < kHelpRow - 1; ++r) {
    mvaddch(r, 0, '|');
    mvaddch(r, kScreenColumns - 1, '|');
  }
  PutText(1, 2, HostText("Printer:"), kScreenColumns - 4);
  CellRect printer = printerCells();
  // The sample printer is tested first, so a session that is both sample and offline is described
  // as the sample.
  std::string kind = "(" +
                     HostText(session_.sample()    ? "built-in sample printer: nothing is sent"
                              : session_.offline() ? "offline: nothing is sent"
                                                   : "CUPS queue") +
                     ")";
  // Inside the frame: a status that does not fit (beside a long queue name) is cut with "...".
  const int room = kScreenColumns - 3 - printer.col - printer.width;
  // The three dots count as part of the room: with 26 cells, 23 of the text stay.
  if (TextCells(kind) > room) kind = FirstCells(kind, std::max(room - 3, 0)) + "...";
  PutText(1, printer.col + printer.width + 2, kind, room);
  // One tab per shown pane, then the Summary; the one on view in brackets.
  std::vector<std::string> titles = tabLabels();
  std::vector<CellRect> cells = tabCells();
  int current = dialog_.currentTab();
  // Goes by cells and not by titles, as tabCells() may have dropped tabs that do not fit.
  for (size_t i = 0; i < cells.size(); ++i) {
    bool active = static_cast<int>(i) == current;
    if (active) attron(A_REVERSE);
    // Blanks stand where the brackets would be, so a tab keeps its width and its neighbours their
    // place when the choice changes.
    PutText(cells[i].row, cells[i].col, (active ? "[ " : "  ") + titles[i] + (active ? " ]" : "  "),
            cells[i].width);
    attroff(A_REVERSE);
  }
  if (titles.empty()) PutText(2, 2, "[ " + HostText("No pane") + " ]", kScreenColumns - 4);
  DrawRule(3);
  DrawRule(kPaneTop + kPaneRows);
  DrawRule(kHelpRow - 1);
  // The settings' name sits on the rule just drawn, so it must come after it.
  CellRect settings = settingsCells();
  PutText(settings.row, settings.col, " " + HostText("F5 Job Settings") + " ", settings.width);
  PutText(kMessageRow, 2, message_, kScreenColumns - 4);
  PutText(kHelpRow, 0,
          HostText("Tab focus  Arrows/Space choose  F2 Summary  ^V paste  Enter Print  Esc Cancel"),
          kScreenColumns);
  PutText(kHelpRow + 1, 0, HostText("F3/F4 next/previous pane (or click a tab)  PgUp/PgDn scroll the pane"),
          kScreenColumns);
}

void TerminalUI::drawOption(const OptionControl& option, ControlRef focused) {
  CellRect cells = cellsFor(option.control);
  bool enabled = IsControlEnabled(option.control);
  if (focused == option.control) attron(A_REVERSE);
  if (!enabled) attron(A_DIM);
  if (option.popup) {
    // [Item text ... v]: the item on view, the menu mark at the right end.
    int inner = std::max(cells.width - 4, 1);
    std::string text = FirstCells(PopupItemText(option.control, GetControlValue(option.control)), inner);
    // The brackets, the blank and the mark take 4 cells. At a width of 20, inner is 16 and a text
    // of 10 cells gets 6 blanks. The cast needs a text no wider than inner, since a negative count
    // would turn into a huge one.
    std::string line = "[" + text + std::string(static_cast<size_t>(inner - TextCells(text)), ' ') + " v]";
    PutText(cells.row, cells.col, line, kPaneLeft + kPaneColumns - cells.col);
  } else {
    std::string label =
        std::string(GetControlValue(option.control) ? "[x] " : "[ ] ") + ControlTitle(option.control);
    // May run past the control's own width, up to the pane's right edge, so that a narrow bound
    // does not cut the title.
    PutText(cells.row, cells.col, label, kPaneLeft + kPaneColumns - cells.col);
  }
  attroff(A_REVERSE | A_DIM);
}

// With no current pane, lists each pane's refusal instead and stops there.
void TerminalUI::drawPane() {
  DialogPane* pane = dialog_.currentPane();
  if (!pane) {
    int row = kPaneTop + 1;
    for (const DialogPane& each : dialog_.panes())
      PutText(row++, 3, each.title + ": " + each.refusal, kPaneColumns - 4);
    PutText(row + 1, 3, HostText("Press a key to close the dialog."), kPaneColumns - 4);
    return;
  }
  // Only what is in sight: a pane may have thousands of controls.
  PaneControls controls =
      dialog_.controlsInRows(scrollTop_, scrollTop_ + (kUserPaneBounds.bottom - kUserPaneBounds.top));
  ControlRef focused = dialog_.focusedControl();

  for (ControlRef text : controls.staticTexts) {
    if (!IsControlVisible(text) || !inView(text)) continue;
    CellRect cells = cellsFor(text);
    std::string value = ControlText(text);
    bool right = IsFlushRightText(text, controls);
    // A right-justified label keeps one cell free before its field.
    int pad = right ? std::max(0, cells.width - 1 - TextCells(value)) : 0;
    if (!IsControlEnabled(text)) attron(A_DIM);
    PutText(cells.row, cells.col + pad, value, cells.width);
    attroff(A_DIM);
  }

  // The group is tested first, because without a group and without a focus two null references
  // would compare equal.
  bool groupFocused = controls.radioGroup && focused == controls.radioGroup;
  SInt16 value = controls.radioGroup ? GetControlValue(controls.radioGroup) : 0;
  for (size_t i = 0; i < controls.radios.size(); ++i) {
    ControlRef radio = controls.radios[i];
    if (!IsControlVisible(radio) || !inView(radio)) continue;
    CellRect cells = cellsFor(radio);
    // The group's value counts from 1 in the order of this list, so a value of 2 marks index 1 and
    // 0 marks none. radioCursor() counts from 0.
    bool selected = static_cast<int>(i) + 1 == value;
    std::string label = std::string(selected ? "(*) " : "( ) ") + ControlTitle(radio);
    bool cursor = groupFocused && static_cast<int>(i) == dialog_.radioCursor();
    if (cursor) attron(A_REVERSE);
    if (!IsControlEnabled(radio)) attron(A_DIM);
    PutText(cells.row, cells.col, label, kPaneLeft + kPaneColumns - cells.col);
    attroff(A_REVERSE | A_DIM);
  }

  for (const FieldControl& field : controls.fields)
    if (IsControlVisible(field.field) && inView(field.field)) drawField(cellsFor(field.field), field.field);

  for (const OptionControl& option : controls.options)
    if (IsControlVisible(option.control) && inView(option.control)) drawOption(option, focused);

  for (ControlRef other : controls.others) {
    // Check boxes and popups are left to the options loop above; a user pane gets no text of its
    // own.
    OSType kind = ControlKindOf(other);
    if (!IsControlVisible(other) || !inView(other) || kind == kControlKindUserPane ||
        kind == kControlKindCheckBox || kind == kControlKindPopupButton)
      continue;
    CellRect cells = cellsFor(other);
    std::string label = ControlTitle(other);
    if (kind == kControlKindPushButton) label = "< " + label + " >";
    if (focused == other) attron(A_REVERSE);
    PutText(cells.row, cells.col, label, kPaneLeft + kPaneColumns - cells.col);
    attroff(A_REVERSE);
  }

  // Marks on the pane's rules where its column goes on above or below the area.
  if (scrollTop_ > 0) mvaddstr(kPaneTop - 1, kScreenColumns - 12, " more ^ ");
  // What lies below the scroll position is compared with the height of the area: a content bottom
  // of 500 scrolled by 100 leaves 400, which gets the mark if the area is 300 high.
  if (dialog_.paneContentBottom() - scrollTop_ > kUserPaneBounds.bottom - kUserPaneBounds.top)
    mvaddstr(kPaneTop + kPaneRows, kScreenColumns - 12, " more v ");
}

// An empty first string marks a heading for drawSummary(). "(no summary)" therefore goes in the
// first string, with the value left empty.
std::vector<std::pair<std::string, std::string>> TerminalUI::summaryLines() {
  std::vector<std::pair<std::string, std::string>> lines;
  for (const PaneSummary& pane : dialog_.summaryByPane()) {
    lines.emplace_back("", pane.title);
    lines.insert(lines.end(), pane.pairs.begin(), pane.pairs.end());
    if (pane.pairs.empty()) lines.emplace_back(HostText("(no summary)"), "");
  }
  lines.emplace_back("", HostText("Job Settings"));
  for (const auto& pair : dialog_.jobSettingsSummary()) lines.push_back(pair);
  return lines;
}

void TerminalUI::drawSummary() {
  // Each pane's title, then its pairs, then the job settings; PgUp/PgDn scroll by rows.
  std::vector<std::pair<std::string, std::string>> lines = summaryLines();
  // Here scrollTop_ is a line index. It is clamped for this drawing only and not stored back: with
  // 30 lines and 15 rows to fill, first stops at 15. The inner max() keeps the upper limit from
  // going below 0 for a short list.
  int first = std::clamp(scrollTop_, 0, std::max(0, static_cast<int>(lines.size()) - (kPaneRows - 1)));
  int row = kPaneTop + 1;
  for (size_t i = static_cast<size_t>(first); i < lines.size() && row < kPaneTop + kPaneRows; ++i, ++row) {
    const auto& [title, value] = lines[i];
    if (title.empty()) {
      attron(A_BOLD);
      PutText(row, 3, value, kPaneColumns - 4);
      attroff(A_BOLD);
      continue;
    }
    // Titles end before column 29 and values start at 31. A title of 10 cells gets a pad of 14 and
    // starts at 19; one over 24 cells is cut.
    int pad = std::max(0, 24 - TextCells(title));
    PutText(row, 5 + pad, title, 24);
    PutText(row, 31, value, kPaneColumns - 32);
  }
  if (first > 0) mvaddstr(kPaneTop - 1, kScreenColumns - 12, " more ^ ");
  if (row >= kPaneTop + kPaneRows && static_cast<int>(lines.size()) - first > kPaneRows - 1)
    mvaddstr(kPaneTop + kPaneRows, kScreenColumns - 12, " more v ");
}

// The strings must stay those measured by cancelCells() and printCells(), or the text would not
// fit its cells. Print is bold with or without the focus.
void TerminalUI::drawButtons() {
  ControlRef focused = dialog_.focusedControl();
  if (focused == dialog_.cancelButton()) attron(A_REVERSE);
  CellRect cancel = cancelCells(), print = printCells();
  PutText(cancel.row, cancel.col, "[ " + ControlTitle(dialog_.cancelButton()) + " ]", cancel.width);
  attroff(A_REVERSE);
  attron(A_BOLD);
  if (focused == dialog_.printButton()) attron(A_REVERSE);
  PutText(print.row, print.col, "< " + ControlTitle(dialog_.printButton()) + " >", print.width);
  attroff(A_REVERSE | A_BOLD);
}

void TerminalUI::placeCursor() {
  ControlRef focused = dialog_.focusedControl();
  OSType kind = ControlKindOf(focused);
  // The cursor shows only in a text or password field that is in sight; elsewhere reverse video
  // marks the focus.
  if (dialog_.summaryOnView() || (kind != kControlKindEditUnicodeText && kind != kControlKindPasswordText) ||
      !inView(focused)) {
    curs_set(0);
    return;
  }
  CellRect cells = cellsFor(focused);
  int inner = std::max(cells.width - 2, 1);
  // With an inner width of 12, a text of 5 cells puts the cursor at 5, and one of 20 puts it at
  // 11, the last cell, not on the bracket.
  int at = std::min(TextCells(ControlText(focused)), inner - 1);
  curs_set(1);
  move(cells.row, cells.col + 1 + at);
}

// The layout is fixed, so a smaller terminal gets only the message; the size is tested at each
// call. drawFrame() must come first because it erases, and placeCursor() last because drawing
// moves the cursor. runJobSettings() calls this before it draws its box on top.
void TerminalUI::draw() {
  if (LINES < kScreenRows || COLS < kScreenColumns) {
    erase();
    mvaddstr(0, 0, HostText("The Print dialog needs a terminal of 80x24 or more.").c_str());
    curs_set(0);
    refresh();
    return;
  }
  drawFrame();
  if (dialog_.summaryOnView())
    drawSummary();
  else
    drawPane();
  drawJobControls();
  drawButtons();
  placeCursor();
  refresh();
}

}  // namespace host
