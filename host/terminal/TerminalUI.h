// TerminalUI.h - the Print dialog in the terminal (ncurses, 80x24).
//
// host/terminal/ - the curses presenter of the dialog model.
#pragma once

#include <string>
#include <vector>

#include "PrintDialog.h"
#include "TerminalInput.h"
#include "TerminalLayout.h"

namespace host {

// Shows alerts as a modal box with OK, and rings the terminal bell for the beep.
class TerminalPresenter : public DialogPresenter {
 public:
  void beep() override;
  void alert(const std::string& message, const std::string& explanation) override;
  // The status line says it.
  void notice(const std::string& text) override;
  // The dialog redrawn behind an alert.
  void setRedraw(class TerminalUI* ui) { ui_ = ui; }

 private:
  class TerminalUI* ui_ = nullptr;
};

// 'CellsForControl()' - Where a control of a pane's user pane goes on the screen, with
// the pane's column scrolled up by scrollTop pixels; rows are clipped to the pane area.
CellRect CellsForControl(ControlRef control, int scrollTop = 0);
// 'IsControlInView()' - Whether the control's middle lies in the pane area when the
// pane is scrolled up by scrollTop pixels.
bool IsControlInView(ControlRef control, int scrollTop);

class TerminalUI {
 public:
  TerminalUI(PrintDialog& dialog, DialogSession& session);
  // 'run()' - Show the dialog until Print goes through or the user cancels; returns
  // the exit status. The terminal is restored before it returns.
  int run();
  void draw();
  // The status line shows text, at once.
  void showStatus(const std::string& text) {
    message_ = text;
    draw();
  }
  // 'readKey()' - The next key: an invalid byte rings the bell and is dropped; Lost once
  // the terminal has gone (then for good).
  TerminalKey readKey();

 private:
  void drawFrame();
  void drawPane();
  void drawSummary();
  void drawButtons();
  // The Printer button on the title line, and the Copies and Pages fields beside the buttons.
  void drawJobControls();
  void drawField(const CellRect& cells, ControlRef field);
  // The list of destinations over the dialog; the one chosen becomes the printer.
  void runPrinterMenu();
  // A popup's list (Space on the popup); the item chosen becomes the popup's choice.
  void runPopupList(ControlRef popup);
  // F5: the standard job settings in a box over the pane (TerminalJobSettings.cpp).
  void runJobSettings();
  // Where "F5 Job Settings" is shown (and clicked), in the frame under the buttons.
  CellRect settingsCells();
  // The Summary's rows: each pane's title (the title "" marks it) then its pairs, then
  // the job settings.
  std::vector<std::pair<std::string, std::string>> summaryLines();
  // A curses function key (arrows, F-keys, the mouse, a paste), and a typed character.
  void handleFunctionKey(int code);
  void handleCharacter(int code);
  // F2: the Summary, and back to the pane that was on view.
  void toggleSummary();
  // F3/F4: the next (step 1) or previous (-1) pane, round the panes.
  void stepPane(int step);
  void handleMouse();
  void handlePaste();
  void placeCursor();
  void drawOption(const OptionControl& option, ControlRef focused);
  // The tabs' texts (the Summary's translated) and cells on the tab row, in the dialog's
  // tab order.
  std::vector<std::string> tabLabels();
  std::vector<CellRect> tabCells();
  void switchTab(int index);
  // Scroll the pane's column so that the focused control is in view.
  void scrollToFocus();
  void scrollBy(int pixels);
  // The buttons' cells, right-aligned on the button row.
  CellRect printCells();
  CellRect cancelCells();
  CellRect printerCells();
  CellRect copiesCells();
  CellRect pagesCells();
  // Where a control is drawn: the host's own by the layout above, a pane's by its bounds
  // with the pane's column scrolled; and whether it is in view.
  CellRect cellsFor(ControlRef control);
  bool inView(ControlRef control);

  PrintDialog& dialog_;
  DialogSession& session_;
  int scrollTop_ = 0;  // pixels of the pane's column scrolled out above the pane area
  std::string message_;
  // Why the dialog ended as Cancel outside the keys (a signal during a printer switch).
  std::string endedBy_;
  TerminalInput input_;
};

}  // namespace host
