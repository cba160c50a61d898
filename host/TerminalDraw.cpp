// TerminalDraw.cpp - drawing the dialog: the frame, the pane's controls where their
// bounds put them, the Summary view and the buttons.
#include <curses.h>

#include <algorithm>

#include "HostText.h"
#include "TerminalText.h"
#include "TerminalUI.h"

namespace host {

// Passes the pane's full width and height along with the bounds, since a control's place in cells
// follows from its place within the whole pane.
CellRect CellsForControl(ControlRef control) {
  return CellsForBounds(ControlBounds(control), kUserPaneBounds.right - kUserPaneBounds.left,
                        kUserPaneBounds.bottom - kUserPaneBounds.top);
}

TerminalUI::TerminalUI(PrintDialog& dialog, DialogSession& session) : dialog_(dialog), session_(session) {}

// With no current pane the tab still gets a text, so paneTabCells() and drawFrame() need no null
// check of their own.
std::string TerminalUI::paneTitle() {
  DialogPane* pane = dialog_.currentPane();
  return pane ? pane->title : HostText("No pane");
}

// Measured with the brackets on, the form the active tab has. The inactive form swaps them for
// spaces of the same length, so the tab keeps its place when the view changes.
CellRect TerminalUI::paneTabCells() {
  return {2, 2, TextCells("[ " + paneTitle() + " ]")};
}

// Set from its right end: a longer title moves the start to the left and the end stays at
// kButtonsEnd. "< Print >" takes 9 cells and so starts at kButtonsEnd - 9.
CellRect TerminalUI::printCells() {
  int width = TextCells("< " + ControlTitle(dialog_.printButton()) + " >");
  return {kButtonRow, kButtonsEnd - width, width};
}

// Hangs on the left edge of Print with three free cells between them, so a longer Print title
// pushes Cancel along.
CellRect TerminalUI::cancelCells() {
  int width = TextCells("[ " + ControlTitle(dialog_.cancelButton()) + " ]");
  return {kButtonRow, printCells().col - 3 - width, width};
}

// The column follows the measured label, so another wording shifts the button. The cap of 40 cells
// keeps a long printer name from taking the rest of the row, where drawFrame() puts the kind of
// printer.
CellRect TerminalUI::printerCells() {
  int col = 2 + TextCells(HostText("Printer:")) + 1;
  int width = std::min(TextCells("[ " + ControlTitle(dialog_.printerButton()) + " v ]"), 40);
  return {1, col, width};
}

// The 7 cells include the two brackets drawField() draws, which leaves 5 for the number.
CellRect TerminalUI::copiesCells() {
  return {kButtonRow, 2 + TextCells(HostText("Copies:")) + 1, 7};
}

// Chained to the copies field. With labels reading "Copies:" and "Pages:", copies starts at 10 and
// ends before 17, the label stands at 19, and this field starts at 26.
CellRect TerminalUI::pagesCells() {
  CellRect copies = copiesCells();
  return {kButtonRow, copies.col + copies.width + 2 + TextCells(HostText("Pages:")) + 1, 14};
}

// The three job controls are laid out by this class on its own rows, so their bounds are not
// asked; other controls go by their bounds. placeCursor() depends on this to find the right field.
CellRect TerminalUI::cellsFor(ControlRef control) {
  if (control == dialog_.printerButton()) return printerCells();
  if (control == dialog_.copiesField()) return copiesCells();
  if (control == dialog_.pagesField()) return pagesCells();
  return CellsForControl(control);
}

void TerminalUI::drawField(const CellRect& cells, ControlRef field) {
  // Two cells go to the brackets, and at least one stays for text. A field of 7 cells has 5
  // inside, so "1234567" shows as "34567".
  int inner = std::max(cells.width - 2, 1);
  // A long text shows its end, where typing happens.
  std::string text = LastCells(ControlText(field), inner);
  bool isFocused = dialog_.focusedControl() == field;
  // Stays on until the last attroff, so a disabled field is dim from bracket to bracket.
  if (!IsControlEnabled(field)) attron(A_DIM);
  mvaddch(cells.row, cells.col, '[');
  if (isFocused) attron(A_UNDERLINE);
  // The filler goes down before the text; the other way round it would wipe the text out.
  mvhline(cells.row, cells.col + 1, isFocused ? '_' : ' ', inner);
  PutText(cells.row, cells.col + 1, text, inner);
  attroff(A_UNDERLINE);
  mvaddch(cells.row, cells.col + 1 + inner, ']');
  attroff(A_DIM);
}

// Runs in the pane view and in the Summary view alike, so it may use nothing that belongs to the
// current pane.
void TerminalUI::drawJobControls() {
  CellRect printer = printerCells();
  if (dialog_.focusedControl() == dialog_.printerButton()) attron(A_REVERSE);
  // The 6 cells taken off are "[ " and " v ]". Cutting the title first keeps the closing part on
  // screen when the button is at its 40-cell cap.
  PutText(printer.row, printer.col,
          "[ " + FirstCells(ControlTitle(dialog_.printerButton()), printer.width - 6) + " v ]",
          printer.width);
  attroff(A_REVERSE);
  CellRect copies = copiesCells(), pages = pagesCells();
  // The label starts at 2 and the field one cell after its end, so copies.col - 3 is the label's
  // own width.
  PutText(kButtonRow, 2, HostText("Copies:"), copies.col - 3);
  drawField(copies, dialog_.copiesField());
  PutText(kButtonRow, copies.col + copies.width + 2, HostText("Pages:"),
          pages.col - copies.col - copies.width - 3);
  drawField(pages, dialog_.pagesField());
}

CellRect TerminalUI::summaryTabCells() {
  CellRect pane = paneTabCells();
  return {2, pane.col + pane.width + 2, TextCells("[ " + HostText("Summary") + " ]")};
}

// Clears the screen, so it has to come before the other drawing steps.
void TerminalUI::drawFrame() {
  erase();
  DrawRule(0);
  mvaddstr(0, 2, " Print ");
  for (int r = 1; r < kHelpRow - 1; ++r) {
    mvaddch(r, 0, '|');
    mvaddch(r, kScreenColumns - 1, '|');
  }
  PutText(1, 2, HostText("Printer:"), kScreenColumns - 4);
  CellRect printer = printerCells();
  // The sample printer is tested first: a session that is both sample and offline is shown as the
  // sample.
  std::string kind = "(" +
                     HostText(session_.sample()    ? "built-in sample printer: nothing is sent"
                              : session_.offline() ? "offline: nothing is sent"
                                                   : "CUPS queue") +
                     ")";
  // The width works out so that the text ends at column kScreenColumns - 2 at the latest, just
  // short of the right border.
  PutText(1, printer.col + printer.width + 2, kind, kScreenColumns - 3 - printer.col - printer.width);
  std::string paneTab = "[ " + paneTitle() + " ]";
  CellRect paneTabRect = paneTabCells(), summaryTab = summaryTabCells();
  if (!summaryView_) attron(A_REVERSE);
  PutText(paneTabRect.row, paneTabRect.col, summaryView_ ? "  " + paneTitle() + "  " : paneTab,
          paneTabRect.width);
  attroff(A_REVERSE);
  if (summaryView_) attron(A_REVERSE);
  std::string summary = HostText("Summary");
  PutText(summaryTab.row, summaryTab.col, summaryView_ ? "[ " + summary + " ]" : "  " + summary + "  ",
          summaryTab.width);
  attroff(A_REVERSE);
  DrawRule(3);
  DrawRule(kPaneTop + kPaneRows);
  DrawRule(kHelpRow - 1);
  PutText(kMessageRow, 2, message_, kScreenColumns - 4);
  PutText(kHelpRow, 0,
          HostText("Tab focus  Arrows/Space choose  F2 Summary  ^V paste  Enter Print  Esc Cancel"),
          kScreenColumns);
}

void TerminalUI::drawPane() {
  DialogPane* pane = dialog_.currentPane();
  if (!pane) {
    // One row for each pane, then an empty row, then the hint: with two panes the texts are at
    // kPaneTop + 1 and + 2 and the hint at + 4.
    int row = kPaneTop + 1;
    for (const DialogPane& each : dialog_.panes())
      PutText(row++, 3, each.title + ": " + each.refusal, kPaneColumns - 4);
    PutText(row + 1, 3, HostText("Press a key to close the dialog."), kPaneColumns - 4);
    return;
  }
  PaneControls controls = dialog_.controls();
  ControlRef focused = dialog_.focusedControl();

  for (ControlRef text : controls.staticTexts) {
    if (!IsControlVisible(text)) continue;
    CellRect cells = CellsForControl(text);
    std::string value = ControlText(text);
    bool right = IsFlushRightText(text, controls);
    // A right-justified label keeps one cell free before its field.
    int pad = right ? std::max(0, cells.width - 1 - TextCells(value)) : 0;
    // The padding above is for labels: one of 6 cells in a width of 10 gets a pad of 3 and ends
    // with one cell free. A text too long for its cells gets no pad and is cut.
    if (!IsControlEnabled(text)) attron(A_DIM);
    PutText(cells.row, cells.col + pad, value, cells.width);
    attroff(A_DIM);
  }

  bool groupFocused = controls.radioGroup && focused == controls.radioGroup;
  // The group's value counts from 1, so 0 matches no radio and leaves them unmarked when there is
  // no group.
  SInt16 value = controls.radioGroup ? GetControlValue(controls.radioGroup) : 0;
  for (size_t i = 0; i < controls.radios.size(); ++i) {
    ControlRef radio = controls.radios[i];
    if (!IsControlVisible(radio)) continue;
    CellRect cells = CellsForControl(radio);
    bool selected = static_cast<int>(i) + 1 == value;
    std::string label = std::string(selected ? "(*) " : "( ) ") + ControlTitle(radio);
    // The keyboard cursor is apart from the selection: the reversed radio can be another than the
    // one marked with a star.
    bool cursor = groupFocused && static_cast<int>(i) == dialog_.radioCursor();
    if (cursor) attron(A_REVERSE);
    if (!IsControlEnabled(radio)) attron(A_DIM);
    // Cut at the pane's right edge and not at the control's own width, as the mark adds 4 cells to
    // the title.
    PutText(cells.row, cells.col, label, kPaneLeft + kPaneColumns - cells.col);
    attroff(A_REVERSE | A_DIM);
  }

  for (const FieldControl& field : controls.fields)
    if (IsControlVisible(field.field)) drawField(CellsForControl(field.field), field.field);

  for (ControlRef other : controls.others) {
    OSType kind = ControlKindOf(other);
    // A user pane is skipped because it has no title or mark to show here; a kind not handled
    // below shows its bare title.
    if (!IsControlVisible(other) || kind == kControlKindUserPane) continue;
    CellRect cells = CellsForControl(other);
    std::string label = ControlTitle(other);
    if (kind == kControlKindCheckBox)
      label = std::string(GetControlValue(other) ? "[x] " : "[ ] ") + label;
    else if (kind == kControlKindPushButton)
      label = "< " + label + " >";
    if (focused == other) attron(A_REVERSE);
    PutText(cells.row, cells.col, label, kPaneLeft + kPaneColumns - cells.col);
    attroff(A_REVERSE);
  }
}

void TerminalUI::drawSummary() {
  std::vector<std::pair<std::string, std::string>> pairs = dialog_.summary();
  int row = kPaneTop + 1;
  for (const auto& [title, value] : pairs) {
    // Pairs beyond the pane's last row are left out, or they would run over the rule and the rows
    // below.
    if (row >= kPaneTop + kPaneRows) break;
    // Titles end at column 26 and values start at 29. A title of 6 cells gets a pad of 18 and
    // starts at column 21.
    int pad = std::max(0, 24 - TextCells(title));
    PutText(row, 3 + pad, title, 24);
    PutText(row, 29, value, kPaneColumns - 30);
    ++row;
  }
  if (pairs.empty()) PutText(row, 3, HostText("(no summary)"), kPaneColumns - 4);
}

void TerminalUI::drawButtons() {
  ControlRef focused = dialog_.focusedControl();
  if (focused == dialog_.cancelButton()) attron(A_REVERSE);
  CellRect cancel = cancelCells(), print = printCells();
  PutText(cancel.row, cancel.col, "[ " + ControlTitle(dialog_.cancelButton()) + " ]", cancel.width);
  attroff(A_REVERSE);
  // Print is bold whether focused or not, which sets it apart as the button Enter presses.
  attron(A_BOLD);
  if (focused == dialog_.printButton()) attron(A_REVERSE);
  PutText(print.row, print.col, "< " + ControlTitle(dialog_.printButton()) + " >", print.width);
  attroff(A_REVERSE | A_BOLD);
}

void TerminalUI::placeCursor() {
  ControlRef focused = dialog_.focusedControl();
  OSType kind = ControlKindOf(focused);
  if (summaryView_ || (kind != kControlKindEditUnicodeText && kind != kControlKindPasswordText)) {
    curs_set(0);
    return;
  }
  CellRect cells = cellsFor(focused);
  int inner = std::max(cells.width - 2, 1);
  // The cursor stands after the text but stays inside the brackets: with 5 cells, 3 cells of text
  // put it at 3, and a full field puts it on the last cell, 4.
  int at = std::min(TextCells(ControlText(focused)), inner - 1);
  curs_set(1);
  move(cells.row, cells.col + 1 + at);
}

void TerminalUI::draw() {
  // Tested at each draw, so the dialog comes back once the window is large enough again.
  if (LINES < kScreenRows || COLS < kScreenColumns) {
    erase();
    mvaddstr(0, 0, HostText("The Print dialog needs a terminal of 80x24 or more.").c_str());
    curs_set(0);
    refresh();
    return;
  }
  drawFrame();
  if (summaryView_)
    drawSummary();
  else
    drawPane();
  // Comes after drawFrame(), whose erase would remove these controls.
  drawJobControls();
  drawButtons();
  placeCursor();
  refresh();
}

}  // namespace host
