// TerminalUI.cpp - the terminal dialog's run loop: keys, bracketed pastes and mouse
// clicks become the platform's events.
#include "TerminalUI.h"

#include <cfref/Utf8.h>
#include <curses.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <iostream>

#include "CFText.h"
#include "DialogKeys.h"
#include "HostText.h"
#include "InterruptCatcher.h"
#include "TerminalText.h"

namespace host {
namespace {

constexpr int kPasteBegin = KEY_MAX + 1;
constexpr int kPasteEnd = KEY_MAX + 2;
constexpr int kControlV = 22;
constexpr int kControlC = 3;

// The terminal as it was before curses took it, for a signal that ends the program.
struct termios savedTerminal;
bool haveSavedTerminal = false;

// Put the terminal back and end at once (only async-signal-safe calls).
void RestoreTerminalAndExit(int signalNumber) {
  static const char kReset[] = "\033[?2004l\033[?1000l\033[?25h\r\n";
  ssize_t ignored = write(STDOUT_FILENO, kReset, sizeof kReset - 1);
  (void)ignored;
  if (haveSavedTerminal) tcsetattr(STDIN_FILENO, TCSANOW, &savedTerminal);
  _exit(128 + signalNumber);
}

}  // namespace

void TerminalUI::handleMouse() {
  MEVENT event;
  if (getmouse(&event) != OK || !(event.bstate & (BUTTON1_PRESSED | BUTTON1_CLICKED))) return;
  int row = event.y, col = event.x;
  std::vector<CellRect> tabs = tabCells();
  for (size_t i = 0; i < tabs.size(); ++i) {
    if (tabs[i].contains(row, col)) {
      switchTab(static_cast<int>(i));
      return;
    }
  }
  if (settingsCells().contains(row, col)) {
    runJobSettings();
  } else if (printerCells().contains(row, col)) {
    dialog_.clickControl(dialog_.printerButton());
  } else if (copiesCells().contains(row, col)) {
    dialog_.focus(dialog_.copiesField());
  } else if (pagesCells().contains(row, col)) {
    dialog_.focus(dialog_.pagesField());
  } else if (printCells().contains(row, col)) {
    dialog_.clickControl(dialog_.printButton());
  } else if (cancelCells().contains(row, col)) {
    dialog_.clickControl(dialog_.cancelButton());
  } else if (!dialog_.summaryOnView()) {
    PaneControls controls = dialog_.controls();
    for (ControlRef radio : controls.radios) {
      CellRect cells = cellsFor(radio);
      cells.width = std::max(cells.width, 4 + TextCells(ControlTitle(radio)));
      if (IsControlVisible(radio) && inView(radio) && cells.contains(row, col)) {
        dialog_.clickControl(radio);
        return;
      }
    }
    for (const FieldControl& field : controls.fields) {
      if (IsControlVisible(field.field) && inView(field.field) && cellsFor(field.field).contains(row, col)) {
        dialog_.focus(field.field);
        return;
      }
    }
    for (const OptionControl& option : controls.options) {
      if (!IsShownAndEnabled(option.control) || !inView(option.control) ||
          !cellsFor(option.control).contains(row, col))
        continue;
      // A click on a popup gives it the focus (the arrows then choose); a check box toggles.
      dialog_.focus(option.control);
      if (!option.popup) dialog_.clickControl(option.control);
      return;
    }
    for (ControlRef other : controls.others) {
      OSType kind = ControlKindOf(other);
      if (IsControlVisible(other) && inView(other) && kind == kControlKindPushButton &&
          cellsFor(other).contains(row, col)) {
        dialog_.clickControl(other);
        return;
      }
    }
  }
}

void TerminalUI::switchTab(int index) {
  if (index == dialog_.currentTab()) return;
  dialog_.selectTab(index);
  scrollTop_ = 0;
}

void TerminalUI::scrollBy(int amount) {
  int limit = 0;
  if (dialog_.summaryOnView()) {
    // The Summary scrolls by rows.
    size_t rows = summaryLines().size();
    limit = std::max(0, static_cast<int>(rows) - (kPaneRows - 1));
    amount = amount > 0 ? kPaneRows - 2 : amount < 0 ? -(kPaneRows - 2) : 0;
  } else {
    limit = std::max(0, dialog_.paneContentBottom() + 8 - (kUserPaneBounds.bottom - kUserPaneBounds.top));
  }
  scrollTop_ = std::clamp(scrollTop_ + amount, 0, limit);
}

void TerminalUI::scrollToFocus() {
  // Only a control of the pane on view scrolls with the pane's column.
  ControlRef focused = dialog_.focusedControl();
  DialogPane* pane = dialog_.currentPane();
  if (dialog_.summaryOnView() || !focused || !pane) return;
  ControlRef embedder = focused;
  while (embedder && embedder != pane->userPane)
    if (GetSuperControl(embedder, &embedder) != noErr) embedder = nullptr;
  if (!embedder) return;
  Rect bounds = ControlBounds(focused);
  const int height = kUserPaneBounds.bottom - kUserPaneBounds.top, margin = 16;
  if (bounds.top - margin < scrollTop_)
    scrollTop_ = std::max(0, bounds.top - margin);
  else if (bounds.bottom + margin > scrollTop_ + height)
    scrollTop_ = bounds.bottom + margin - height;
  scrollBy(0);  // never beyond the column's end
}

void TerminalUI::handlePaste() {
  // Collect the bracketed paste up to its end marker; it becomes one Paste command.
  std::u16string units;
  for (;;) {
    TerminalKey key = readKey();
    if (key.kind == TerminalKey::Lost) return;
    if (key.kind == TerminalKey::FunctionKey && key.code == kPasteEnd) break;
    if (key.kind == TerminalKey::Character) cf::utf::AppendUtf16(units, static_cast<char32_t>(key.code));
  }
  auto text = cf::CFRef<CFStringRef>::adopt(
      CFStringCreateWithCharacters(kCFAllocatorDefault, reinterpret_cast<const UniChar*>(units.data()),
                                   static_cast<CFIndex>(units.size())));
  if (!dialog_.summaryOnView()) dialog_.paste(ToUtf8(text.get()));
}

TerminalKey TerminalUI::readKey() {
  TerminalKey key = input_.next();
  if (key.kind == TerminalKey::Invalid) ::beep();
  return key;
}

void TerminalUI::toggleSummary() {
  // The Summary, and back to the pane that was on view.
  std::vector<std::string> titles = dialog_.tabTitles();
  int summary = static_cast<int>(titles.size()) - 1;
  if (!dialog_.summaryOnView()) {
    switchTab(summary);
    return;
  }
  DialogPane* pane = dialog_.currentPane();
  auto found = pane ? std::find(titles.begin(), titles.end(), pane->title) : titles.end();
  switchTab(found == titles.end() ? 0 : static_cast<int>(found - titles.begin()));
}

void TerminalUI::stepPane(int step) {
  // Round the panes; the Summary is left to F2 (from it, F3 goes to the first pane, F4
  // to the last).
  int panes = static_cast<int>(dialog_.tabTitles().size()) - 1;
  if (panes <= 0) return;
  int current = dialog_.summaryOnView() ? (step > 0 ? -1 : panes) : dialog_.currentTab();
  switchTab(((current + step) % panes + panes) % panes);
}

namespace {

// 'DialogKeyForFunctionKey()' - The dialog's key code for a curses function key that
// goes to the dialog as a key; 0 for any other.
int DialogKeyForFunctionKey(int code) {
  static const struct {
    int curses;
    int dialog;
  } kKeys[] = {{KEY_BTAB, kKeyBacktab}, {KEY_ENTER, kKeyReturn}, {KEY_BACKSPACE, kKeyBackspace},
               {KEY_DC, kKeyDelete},    {KEY_LEFT, kKeyLeft},    {KEY_RIGHT, kKeyRight},
               {KEY_UP, kKeyUp},        {KEY_DOWN, kKeyDown}};
  for (const auto& key : kKeys)
    if (key.curses == code) return key.dialog;
  return 0;
}

}  // namespace

void TerminalUI::handleFunctionKey(int code) {
  const int page = kUserPaneBounds.bottom - kUserPaneBounds.top - 40;
  switch (code) {
    case KEY_MOUSE:
      handleMouse();
      return;
    case kPasteBegin:
      handlePaste();
      return;
    case KEY_F(2):
      toggleSummary();
      return;
    case KEY_F(5):
      runJobSettings();
      return;
    case KEY_F(3):
      stepPane(1);
      return;
    case KEY_F(4):
      stepPane(-1);
      return;
    case KEY_NPAGE:
      scrollBy(page);
      return;
    case KEY_PPAGE:
      scrollBy(-page);
      return;
    default:
      if (int key = DialogKeyForFunctionKey(code)) dialog_.key(key);
      return;
  }
}

void TerminalUI::handleCharacter(int code) {
  switch (code) {
    case kControlC:
      dialog_.key(kKeyEscape);
      return;
    case kControlV: {
      if (dialog_.summaryOnView()) return;
      HICommand command{};
      command.commandID = kHICommandPaste;
      ProcessHICommandInWindow(dialog_.window(), &command);
      return;
    }
    case '\n':
    case '\r':
      dialog_.key(kKeyReturn);
      return;
    case kKeyDelete:  // the terminal's backspace key sends DEL
      dialog_.key(kKeyBackspace);
      return;
    default:
      break;
  }
  // The Summary takes only the keys that leave it.
  if (dialog_.summaryOnView() && code != kKeyTab && code != kKeyEscape) return;
  // Space on a popup opens its list.
  if (ControlRef focused = dialog_.focusedControl(); code == kKeySpace && focused &&
                                                     ControlKindOf(focused) == kControlKindPopupButton &&
                                                     !dialog_.summaryOnView()) {
    runPopupList(focused);
    return;
  }
  // A character past the BMP goes to the field as its two UTF-16 units.
  std::u16string units;
  cf::utf::AppendUtf16(units, static_cast<char32_t>(code));
  for (char16_t unit : units) dialog_.key(unit);
}

void TerminalUI::runPrinterMenu() {
  // While the list is waited for, Esc, Ctrl-C and SIGINT end the wait; SIGTERM, SIGHUP and
  // a lost terminal end the dialog as Cancel, as during a switch.
  message_ = HostText("Looking for printers...  (Esc cancels)");
  draw();
  std::string problem;
  std::vector<Destination> destinations;
  int listSignal = 0;
  {
    InterruptCatcher interrupts;
    destinations = dialog_.destinations(problem, {}, STDIN_FILENO);
    listSignal = InterruptCatcher::caughtSignal();
  }
  message_.clear();
  if (listSignal == SIGTERM || listSignal == SIGHUP) {
    endedBy_ = problem + " (" + SignalName(listSignal) + ")";
    dialog_.clickControl(dialog_.cancelButton());
    return;
  }
  if (destinations.empty()) {
    message_ = problem.empty() ? HostText("No CUPS destination is available.") : problem;
    return;
  }
  const int top = 2, left = printerCells().col, width = 40;
  const int shown = std::min<int>(static_cast<int>(destinations.size()), kPaneRows - 2);
  int cursor = 0;
  for (int i = 0; i < static_cast<int>(destinations.size()); ++i)
    if (destinations[static_cast<size_t>(i)].spelling() == dialog_.printerName()) cursor = i;
  for (;;) {
    draw();
    DrawBox(top, left, shown + 2, width);
    int first = std::clamp(cursor - shown + 1, 0, static_cast<int>(destinations.size()) - shown);
    for (int i = 0; i < shown; ++i) {
      const Destination& destination = destinations[static_cast<size_t>(first + i)];
      if (first + i == cursor) attron(A_REVERSE);
      PutText(top + 1 + i, left + 2, destination.spelling() + (destination.isDefault ? "  *" : ""),
              width - 4);
      attroff(A_REVERSE);
    }
    curs_set(0);
    refresh();
    TerminalKey key = readKey();
    if (key.kind == TerminalKey::Lost) return;
    if (key.kind == TerminalKey::Invalid) continue;
    bool function = key.kind == TerminalKey::FunctionKey;
    int code = key.code;
    if (function && code == KEY_UP)
      cursor = std::max(0, cursor - 1);
    else if (function && code == KEY_DOWN)
      cursor = std::min(static_cast<int>(destinations.size()) - 1, cursor + 1);
    else if (function && code == KEY_MOUSE) {
      MEVENT event;
      if (getmouse(&event) != OK) continue;
      int row = event.y - top - 1;
      if (row < 0 || row >= shown || event.x < left || event.x >= left + width) return;
      cursor = first + row;
      break;
    } else if ((function && code == KEY_ENTER) ||
               (!function && (code == '\n' || code == '\r' || code == ' ')))
      break;
    else if (!function && (code == 27 || code == 3))
      return;
  }
  const std::string spelling = destinations[static_cast<size_t>(cursor)].spelling();
  message_ = HostFormat("Switching to %@...  (Esc cancels)", spelling);
  draw();
  // While the server is waited for, Esc, Ctrl-C and SIGINT end the switch (the dialog
  // stays on its printer); SIGTERM, SIGHUP and a lost terminal end the dialog as Cancel.
  int signalNumber = 0;
  {
    InterruptCatcher interrupts;
    message_ = dialog_.choosePrinter(spelling, {}, STDIN_FILENO);
    signalNumber = InterruptCatcher::caughtSignal();
  }
  if (signalNumber == SIGTERM || signalNumber == SIGHUP) {
    endedBy_ = message_ + " (" + SignalName(signalNumber) + ")";
    dialog_.clickControl(dialog_.cancelButton());
  }
}

int TerminalUI::run() {
  std::string reasons;
  for (const DialogPane& pane : dialog_.panes())
    if (!pane.shown) reasons += (reasons.empty() ? "" : "; ") + pane.title + ": " + pane.refusal;

  haveSavedTerminal = tcgetattr(STDIN_FILENO, &savedTerminal) == 0;
  for (int signalNumber : {SIGTERM, SIGHUP, SIGQUIT}) std::signal(signalNumber, RestoreTerminalAndExit);
  initscr();
  // Until a program has once left curses mode, ncurses writes its output at every cursor
  // movement (some fifty writes for the first screen). Leaving and coming back before
  // anything is drawn makes every frame one write, so that a slow or remote terminal
  // never shows half a dialog.
  endwin();
  doupdate();
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  set_escdelay(25);
  mousemask(BUTTON1_PRESSED | BUTTON1_CLICKED, nullptr);
  mouseinterval(0);
  define_key("\033[200~", kPasteBegin);
  define_key("\033[201~", kPasteEnd);
  std::printf("\033[?2004h");
  std::fflush(stdout);

  int exitStatus = kExitCancelled;
  PrintResult result;
  if (!dialog_.hasShownPane()) {
    if (reasons.empty()) {
      reasons = HostText("No dialog-extension pane could be loaded");
      if (!dialog_.loadProblems().empty()) reasons += ": " + dialog_.loadProblems().front();
      reasons += ".";
    }
    message_ = reasons;
    draw();
    readKey();
    exitStatus = kExitNoPane;
  } else {
    dialog_.showPane(true);
    // The dialog starts with the focus on its first control (the first pane's first).
    if (!dialog_.focusedControl()) dialog_.key(kKeyTab);
    message_ = reasons;
    if (!dialog_.skippedCopies().empty())
      message_ += (message_.empty() ? "" : "; ") + dialog_.skippedCopies();
    while (dialog_.outcome() == DialogOutcome::Running && !input_.lost()) {
      draw();
      TerminalKey key = readKey();
      ControlRef focusBefore = dialog_.focusedControl();
      if (key.kind == TerminalKey::FunctionKey)
        handleFunctionKey(key.code);
      else if (key.kind == TerminalKey::Character)
        handleCharacter(key.code);
      // The focus brings its control into view.
      if (dialog_.focusedControl() != focusBefore) scrollToFocus();
      if (dialog_.takePrinterMenuRequest()) runPrinterMenu();
    }
    // A terminal that went away (or ended) is the user's Cancel.
    if (input_.lost() && dialog_.outcome() == DialogOutcome::Running) dialog_.key(kKeyEscape);
    if (dialog_.outcome() == DialogOutcome::PrintRequested) {
      message_ = session_.offline() ? HostText("Printing...")
                                    : HostFormat("Sending to %@...  (Esc cancels)", session_.printerID());
      draw();
      // While the server is waited for, SIGINT, SIGTERM and SIGHUP end the wait (and the
      // job made is cancelled) rather than the program, and the terminal is watched for
      // Esc, Ctrl-C and its going away.
      InterruptCatcher interrupts;
      result = dialog_.print({}, STDIN_FILENO);
      exitStatus = result.exitStatus;
    }
  }

  if (exitStatus == kExitCancelled && result.error.empty()) result.error = endedBy_;
  std::printf("\033[?2004l");
  std::fflush(stdout);
  endwin();
  dialog_.close(exitStatus == kExitPrinted || exitStatus == kExitOffline ? noErr : kDialogCancelledStatus);
  ReportPrintResult(exitStatus, result, reasons, std::cout, std::cerr);
  return exitStatus;
}

}  // namespace host
