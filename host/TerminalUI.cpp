// TerminalUI.cpp - drawing the dialog with curses and turning keys, pastes and mouse
// clicks into the platform's events.
#include "TerminalUI.h"

#include "CFText.h"
#include "ScriptCommand.h"
#include "TerminalLayout.h"

#include <curses.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <iostream>
#include <vector>

namespace host {
namespace {

// The terminal as it was before curses took it, for a signal that ends the program.
struct termios savedTerminal;
// Set by run() before the signal handlers go in. While it is false savedTerminal holds no real
// settings and must not be applied.
bool haveSavedTerminal = false;

// Put the terminal back and end at once (only async-signal-safe calls).
void RestoreTerminalAndExit(int signalNumber) {
  // Turns off bracketed paste and mouse reports and shows the cursor again. Written by hand
  // because endwin() may not be called from a signal handler.
  static const char kReset[] = "\033[?2004l\033[?1000l\033[?25h\r\n";
  // The - 1 leaves out the string's closing null byte. The result is dropped, as the process ends
  // right after.
  ssize_t ignored = write(STDOUT_FILENO, kReset, sizeof kReset - 1);
  (void)ignored;
  if (haveSavedTerminal) tcsetattr(STDIN_FILENO, TCSANOW, &savedTerminal);
  // Follows the shell's custom for a death by signal: SIGTERM, 15, gives 143. _exit() skips exit
  // handlers and destructors, which could touch state the signal interrupted.
  _exit(128 + signalNumber);
}

// Key codes of our own for the paste markers, above KEY_MAX so that they can't clash with a curses
// key. run() ties them to their escape sequences.
constexpr int kPasteBegin = KEY_MAX + 1;
constexpr int kPasteEnd = KEY_MAX + 2;
// A control character is the letter's place in the alphabet: V is 22 and C is 3. They arrive as
// characters because run() sets raw mode.
constexpr int kControlV = 22;
constexpr int kControlC = 3;
constexpr int kPaneWidth = kUserPaneBounds.right - kUserPaneBounds.left;
constexpr int kPaneHeight = kUserPaneBounds.bottom - kUserPaneBounds.top;
// The widths are the lengths of the texts drawButtons() writes, 10 for "[ Cancel ]" and 9 for "<
// Print >". handleMouse() tests clicks against these same cells, so text and width must change
// together.
const CellRect kCancelCells{kButtonRow, 50, 10};
const CellRect kPrintCells{kButtonRow, 63, 9};

// The characters of UTF-8 text with the cells each takes (2 for wide characters).
struct Glyph {
  // Counted in bytes of the UTF-8 text, while cells counts screen columns; "é" has length 2 and 1
  // cell.
  size_t start, length;
  int cells;
};
// Splits text by the current C locale, which mbrtowc() and wcwidth() follow. Each step moves on by
// at least one byte, so the loop ends on bad input too.
std::vector<Glyph> Glyphs(const std::string& text) {
  std::vector<Glyph> glyphs;
  std::mbstate_t state{};
  for (size_t i = 0; i < text.size();) {
    wchar_t wide = 0;
    size_t length = std::mbrtowc(&wide, text.data() + i, text.size() - i, &state);
    // mbrtowc() reports a bad or cut sequence as (size_t)-1 or -2, both larger than what is left
    // of the text. A null character gives 0, which would stop the loop from moving on.
    if (length == 0 || length > text.size() - i) {  // bad or cut sequence: one byte, one cell
      glyphs.push_back({i, 1, 1});
      // After an error the conversion state is undefined, so it starts afresh for the next byte.
      state = {};
      ++i;
      continue;
    }
    int cells = wcwidth(wide);
    // wcwidth() gives -1 for a character that can't be printed; counting it as one cell keeps sums
    // of widths from shrinking.
    glyphs.push_back({i, length, cells < 0 ? 1 : cells});
    i += length;
  }
  return glyphs;
}

int TextCells(const std::string& text) {
  int cells = 0;
  for (const Glyph& glyph : Glyphs(text)) cells += glyph.cells;
  return cells;
}

// The longest start (or end) of text that fits in width cells.
std::string FirstCells(const std::string& text, int width) {
  std::string out;
  for (const Glyph& glyph : Glyphs(text)) {
    // Stops at the first character that doesn't fit, so a wide one is not split: two wide
    // characters cut to 3 cells leave one, 2 cells broad.
    if ((width -= glyph.cells) < 0) break;
    out.append(text, glyph.start, glyph.length);
  }
  return out;
}
std::string LastCells(const std::string& text, int width) {
  std::vector<Glyph> glyphs = Glyphs(text);
  size_t from = glyphs.size();
  while (from > 0 && width - glyphs[from - 1].cells >= 0) width -= glyphs[--from].cells;
  // The test covers an empty text and a width too small for the last character; glyphs[from] would
  // then lie past the end.
  return from == glyphs.size() ? std::string() : text.substr(glyphs[from].start);
}

// Put text at row, col, cut to width cells.
void PutText(int row, int col, const std::string& text, int width) { mvaddstr(row, col, FirstCells(text, width).c_str()); }

bool IsRightJustified(ControlRef control) {
  ControlFontStyleRec style{};
  // A control that doesn't give its font style counts as not right-justified.
  if (GetControlData(control, kControlNoPart, kControlFontStyleTag, sizeof style, &style, nullptr) != noErr) return false;
  // The just field means something only when the flag says it was set.
  return (style.flags & kControlUseJustMask) && style.just == teFlushRight;
}

// The corners overwrite the '|' of the frame's sides, so drawFrame() calls this for the inner
// rules after the sides are drawn.
void HLine(int row) {
  mvaddch(row, 0, '+');
  for (int c = 1; c < kScreenColumns - 1; ++c) mvaddch(row, c, '-');
  mvaddch(row, kScreenColumns - 1, '+');
}

}  // namespace

// The leading :: picks the curses function; without it the method would call itself.
void TerminalPresenter::beep() { ::beep(); }

// Reads keys in a loop of its own, so nothing typed or clicked here reaches handleKey() until the
// box is gone.
void TerminalPresenter::alert(const std::string& message, const std::string& explanation) {
  // A modal box in the middle of the dialog; only OK (Return, Space, Escape or a click) ends it.
  const int width = 60, left = (kScreenColumns - width) / 2, top = 8;
  // Two borders, the message, an empty row and the button make 5 rows; an explanation adds one.
  int rows = explanation.empty() ? 5 : 6;
  for (;;) {
    // Drawn anew on each pass, so the dialog under the box is right again after a key that didn't
    // close it.
    if (ui_) ui_->draw();
    attron(A_BOLD);
    // Blanks the box's rows first, or the dialog's text would show between the borders.
    for (int r = top; r < top + rows; ++r) mvhline(r, left, ' ', width);
    mvaddch(top, left, '+');
    mvhline(top, left + 1, '-', width - 2);
    mvaddch(top, left + width - 1, '+');
    mvaddch(top + rows - 1, left, '+');
    mvhline(top + rows - 1, left + 1, '-', width - 2);
    mvaddch(top + rows - 1, left + width - 1, '+');
    for (int r = top + 1; r < top + rows - 1; ++r) {
      mvaddch(r, left, '|');
      mvaddch(r, left + width - 1, '|');
    }
    PutText(top + 1, left + 2, "(!) " + message, width - 4);
    attroff(A_BOLD);
    if (!explanation.empty()) PutText(top + 2, left + 2, explanation, width - 4);
    attron(A_REVERSE);
    // The button is 8 cells wide, from left + width - 10 to left + width - 3. The mouse test below
    // names the same cells and has to move with it.
    mvaddstr(top + rows - 2, left + width - 10, "[  OK  ]");
    attroff(A_REVERSE);
    curs_set(0);
    refresh();
    wint_t ch = 0;
    // Tells OK for a character from KEY_CODE_YES for a function key. Both are checked with ch,
    // since the two kinds share numbers.
    int kind = get_wch(&ch);
    if (kind == ERR) continue;
    if (kind == KEY_CODE_YES && ch == KEY_MOUSE) {
      MEVENT event;
      if (getmouse(&event) == OK && event.y == top + rows - 2 && event.x >= left + width - 10 && event.x < left + width - 2) break;
      continue;
    }
    if (kind == KEY_CODE_YES && ch == KEY_ENTER) break;
    if (kind == OK && (ch == '\n' || ch == '\r' || ch == ' ' || ch == 27)) break;
  }
  // One more draw takes the box off the screen before the caller goes on.
  if (ui_) ui_->draw();
}

TerminalUI::TerminalUI(PrintDialog& dialog, DialogSession& session) : dialog_(dialog), session_(session) {}

std::string TerminalUI::paneTitle() {
  DialogPane* pane = dialog_.currentPane();
  return pane ? pane->title : "No pane";
}

CellRect TerminalUI::paneTabCells() { return {2, 2, TextCells("[ " + paneTitle() + " ]")}; }

CellRect TerminalUI::summaryTabCells() {
  CellRect pane = paneTabCells();
  // The 11 is the length of "[ Summary ]" and of its form with spaces. The column follows the
  // pane's title, so a longer title moves this tab to the right.
  return {2, pane.col + pane.width + 2, 11};
}

void TerminalUI::drawFrame() {
  erase();
  HLine(0);
  mvaddstr(0, 2, " Print ");
  // Stops before kHelpRow - 1, the row of the lowest rule, which leaves the help row without
  // borders.
  for (int r = 1; r < kHelpRow - 1; ++r) {
    mvaddch(r, 0, '|');
    mvaddch(r, kScreenColumns - 1, '|');
  }
  std::string printer = "Printer: " + session_.printerID() + (session_.offline() ? "  (offline)" : "  (CUPS queue)");
  PutText(1, 2, printer, kScreenColumns - 4);
  std::string paneTab = "[ " + paneTitle() + " ]";
  CellRect paneTabRect = paneTabCells(), summaryTab = summaryTabCells();
  if (!summaryView_) attron(A_REVERSE);
  // Both forms are equally long, so going from one to the other leaves no old cells behind and
  // moves nothing.
  PutText(paneTabRect.row, paneTabRect.col, summaryView_ ? "  " + paneTitle() + "  " : paneTab, paneTabRect.width);
  attroff(A_REVERSE);
  if (summaryView_) attron(A_REVERSE);
  mvaddstr(summaryTab.row, summaryTab.col, summaryView_ ? "[ Summary ]" : "  Summary  ");
  attroff(A_REVERSE);
  HLine(3);
  HLine(kPaneTop + kPaneRows);
  HLine(kHelpRow - 1);
  PutText(kMessageRow, 2, message_, kScreenColumns - 4);
  PutText(kHelpRow, 0, "Tab focus  Arrows/Space choose  F2 Summary  ^V paste  Enter Print  Esc Cancel", kScreenColumns);
}

void TerminalUI::drawPane() {
  DialogPane* pane = dialog_.currentPane();
  if (!pane) {
    for (const DialogPane& each : dialog_.panes())
      PutText(kPaneTop + 1, 3, each.title + ": " + each.refusal, kPaneColumns - 4);
    return;
  }
  PaneControls controls = dialog_.controls();
  ControlRef focused = dialog_.focusedControl();

  // Gathered first because a field's label also comes up among the static texts, where nothing
  // else shows that it belongs to a field.
  std::vector<ControlRef> labels;
  for (const FieldControl& field : controls.fields)
    if (field.label) labels.push_back(field.label);

  for (ControlRef text : controls.staticTexts) {
    if (!IsControlVisible(text)) continue;
    CellRect cells = CellsForBounds(ControlBounds(text), kPaneWidth, kPaneHeight);
    std::string value = ControlText(text);
    // Labels are flush right against what they name: those that say so in their style,
    // the fields' labels, and texts that end in a colon.
    bool right = IsRightJustified(text) || std::find(labels.begin(), labels.end(), text) != labels.end() ||
                 (!value.empty() && value.back() == ':');
    // A right-justified label keeps one cell free before its field.
    int pad = right ? std::max(0, cells.width - 1 - TextCells(value)) : 0;
    if (!IsControlEnabled(text)) attron(A_DIM);
    PutText(cells.row, cells.col + pad, value, cells.width);
    attroff(A_DIM);
  }

  bool groupFocused = controls.radioGroup && focused == controls.radioGroup;
  SInt16 value = controls.radioGroup ? GetControlValue(controls.radioGroup) : 0;
  for (size_t i = 0; i < controls.radios.size(); ++i) {
    ControlRef radio = controls.radios[i];
    if (!IsControlVisible(radio)) continue;
    CellRect cells = CellsForBounds(ControlBounds(radio), kPaneWidth, kPaneHeight);
    // Radio values count from 1: value 2 marks the radio at index 1, and 0 marks none.
    bool selected = static_cast<int>(i) + 1 == value;
    std::string label = std::string(selected ? "(*) " : "( ) ") + ControlTitle(radio);
    bool cursor = groupFocused && static_cast<int>(i) == dialog_.radioCursor();
    if (cursor) attron(A_REVERSE);
    if (!IsControlEnabled(radio)) attron(A_DIM);
    // The width grows to the label's when the bounds are narrower, so the title is not cut.
    // handleMouse() widens the clickable cells to match.
    PutText(cells.row, cells.col, label, std::max(cells.width, TextCells(label)));
    attroff(A_REVERSE | A_DIM);
  }

  for (const FieldControl& field : controls.fields) {
    if (!IsControlVisible(field.field)) continue;
    CellRect cells = CellsForBounds(ControlBounds(field.field), kPaneWidth, kPaneHeight);
    int inner = std::max(cells.width - 2, 1);
    // A long text shows its end, where typing happens.
    std::string text = LastCells(ControlText(field.field), inner);
    bool isFocused = focused == field.field;
    if (!IsControlEnabled(field.field)) attron(A_DIM);
    mvaddch(cells.row, cells.col, '[');
    if (isFocused) attron(A_UNDERLINE);
    // Fills the inside before the text is put over it, so the cells after a short text show as
    // underscores in the focused field.
    mvhline(cells.row, cells.col + 1, isFocused ? '_' : ' ', inner);
    PutText(cells.row, cells.col + 1, text, inner);
    attroff(A_UNDERLINE);
    mvaddch(cells.row, cells.col + 1 + inner, ']');
    attroff(A_DIM);
  }

  for (ControlRef other : controls.others) {
    OSType kind = ControlKindOf(other);
    if (!IsControlVisible(other) || kind == kControlKindUserPane) continue;
    CellRect cells = CellsForBounds(ControlBounds(other), kPaneWidth, kPaneHeight);
    std::string label = ControlTitle(other);
    // Kinds other than check box and push button keep their bare title.
    if (kind == kControlKindCheckBox) label = std::string(GetControlValue(other) ? "[x] " : "[ ] ") + label;
    else if (kind == kControlKindPushButton) label = "< " + label + " >";
    if (focused == other) attron(A_REVERSE);
    PutText(cells.row, cells.col, label, std::max(cells.width, TextCells(label)));
    attroff(A_REVERSE);
  }
}

void TerminalUI::drawSummary() {
  std::vector<std::pair<std::string, std::string>> pairs = dialog_.summary();
  int row = kPaneTop + 1;
  for (const auto& [title, value] : pairs) {
    // The rule under the pane is at kPaneTop + kPaneRows, so pairs that would reach it are left
    // out.
    if (row >= kPaneTop + kPaneRows) break;
    int pad = std::max(0, 24 - TextCells(title));
    PutText(row, 3 + pad, title, 24);
    PutText(row, 29, value, kPaneColumns - 30);
    ++row;
  }
  if (pairs.empty()) PutText(row, 3, "(no summary)", 20);
}

void TerminalUI::drawButtons() {
  ControlRef focused = dialog_.focusedControl();
  if (focused == dialog_.cancelButton()) attron(A_REVERSE);
  mvaddstr(kCancelCells.row, kCancelCells.col, "[ Cancel ]");
  attroff(A_REVERSE);
  attron(A_BOLD);
  if (focused == dialog_.printButton()) attron(A_REVERSE);
  mvaddstr(kPrintCells.row, kPrintCells.col, "< Print >");
  attroff(A_REVERSE | A_BOLD);
}

void TerminalUI::placeCursor() {
  ControlRef focused = dialog_.focusedControl();
  OSType kind = ControlKindOf(focused);
  if (summaryView_ || (kind != kControlKindEditUnicodeText && kind != kControlKindPasswordText)) {
    curs_set(0);
    return;
  }
  CellRect cells = CellsForBounds(ControlBounds(focused), kPaneWidth, kPaneHeight);
  int inner = std::max(cells.width - 2, 1);
  // Text that fills the field would put the cursor on the closing bracket; inner - 1 holds it on
  // the last cell inside.
  int at = std::min(TextCells(ControlText(focused)), inner - 1);
  curs_set(1);
  move(cells.row, cells.col + 1 + at);
}

void TerminalUI::draw() {
  if (LINES < kScreenRows || COLS < kScreenColumns) {
    erase();
    mvaddstr(0, 0, "The Print dialog needs a terminal of 80x24 or more.");
    curs_set(0);
    refresh();
    return;
  }
  // The order matters: drawFrame() erases the screen, and the cursor is placed last because
  // drawing moves it.
  drawFrame();
  if (summaryView_) drawSummary();
  else drawPane();
  drawButtons();
  placeCursor();
  refresh();
}

// Tries the buttons first, then the tabs, then the pane's controls, and stops at the first hit.
// The pane's controls are left alone in the Summary view, where they aren't on screen.
void TerminalUI::handleMouse() {
  MEVENT event;
  // getmouse() also takes the event off the curses queue, so it has to run even for clicks that
  // are then ignored.
  if (getmouse(&event) != OK || !(event.bstate & (BUTTON1_PRESSED | BUTTON1_CLICKED))) return;
  int row = event.y, col = event.x;
  if (kPrintCells.contains(row, col)) {
    dialog_.clickControl(dialog_.printButton());
  } else if (kCancelCells.contains(row, col)) {
    dialog_.clickControl(dialog_.cancelButton());
  } else if (summaryTabCells().contains(row, col) && !summaryView_) {
    // The flag and showPane() change together here, below and for F2, so that what is drawn agrees
    // with what the dialog takes as shown.
    summaryView_ = true;
    dialog_.showPane(false);
  } else if (paneTabCells().contains(row, col) && summaryView_) {
    summaryView_ = false;
    dialog_.showPane(true);
  } else if (!summaryView_) {
    PaneControls controls = dialog_.controls();
    for (ControlRef radio : controls.radios) {
      CellRect cells = CellsForBounds(ControlBounds(radio), kPaneWidth, kPaneHeight);
      // The 4 cells are the "(*) " mark drawn before the title, so a click anywhere on the label
      // counts.
      cells.width = std::max(cells.width, 4 + TextCells(ControlTitle(radio)));
      if (IsControlVisible(radio) && cells.contains(row, col)) {
        dialog_.clickControl(radio);
        return;
      }
    }
    for (const FieldControl& field : controls.fields) {
      if (IsControlVisible(field.field) && CellsForBounds(ControlBounds(field.field), kPaneWidth, kPaneHeight).contains(row, col)) {
        // A click on a field moves the focus there; radios and other controls go through
        // clickControl() instead.
        dialog_.focus(field.field);
        return;
      }
    }
    for (ControlRef other : controls.others) {
      if (IsControlVisible(other) && ControlKindOf(other) != kControlKindUserPane &&
          CellsForBounds(ControlBounds(other), kPaneWidth, kPaneHeight).contains(row, col)) {
        dialog_.clickControl(other);
        return;
      }
    }
  }
}

// Called on the begin marker. Text between the markers doesn't pass through handleKey(), so a line
// break in it can't act as Return and press Print.
void TerminalUI::handlePaste() {
  // Collect the bracketed paste up to its end marker; it becomes one Paste command.
  std::u16string units;
  for (;;) {
    wint_t ch = 0;
    int kind = get_wch(&ch);
    if (kind == ERR) continue;
    if (kind == KEY_CODE_YES) {
      // Other function keys in the middle of a paste are dropped.
      if (static_cast<int>(ch) == kPasteEnd) break;
      continue;
    }
    if (ch >= 0x10000) {
      // Beyond U+FFFF a character takes two UTF-16 units. U+1F600 less 0x10000 is 0xF600: the
      // upper bits, 0x3D, give 0xD83D and the lower ten, 0x200, give 0xDE00.
      units += static_cast<char16_t>(0xD800 + ((ch - 0x10000) >> 10));
      units += static_cast<char16_t>(0xDC00 + ((ch - 0x10000) & 0x3FF));
    } else {
      units += static_cast<char16_t>(ch);
    }
  }
  // The string comes back with a reference this code has to release, so it goes straight into a
  // CFRef.
  auto text = cf::CFRef<CFStringRef>::adopt(
      CFStringCreateWithCharacters(kCFAllocatorDefault, reinterpret_cast<const UniChar*>(units.data()), static_cast<CFIndex>(units.size())));
  // In the Summary view the paste is still read to its end and then dropped; otherwise its
  // characters would come in as typed keys.
  if (!summaryView_) dialog_.paste(ToUtf8(text.get()));
}

// The flag is needed because the numbers overlap: 258 is KEY_DOWN as a function key but the letter
// U+0102 as a character.
void TerminalUI::handleKey(int code, bool isFunctionKey) {
  if (isFunctionKey) {
    switch (code) {
      case KEY_MOUSE: handleMouse(); return;
      case kPasteBegin: handlePaste(); return;
      case KEY_F(2):
        // Flipped first, so showPane() gets the new state: going to the Summary passes false.
        summaryView_ = !summaryView_;
        dialog_.showPane(!summaryView_);
        return;
      case KEY_BTAB: dialog_.key(kKeyBacktab); return;
      case KEY_ENTER: dialog_.key(kKeyReturn); return;
      case KEY_BACKSPACE: dialog_.key(kKeyBackspace); return;
      case KEY_DC: dialog_.key(kKeyDelete); return;
      case KEY_LEFT: dialog_.key(kKeyLeft); return;
      case KEY_RIGHT: dialog_.key(kKeyRight); return;
      case KEY_UP: dialog_.key(kKeyUp); return;
      case KEY_DOWN: dialog_.key(kKeyDown); return;
      // KEY_RESIZE and other codes without a use end here; run() draws again on its next pass
      // anyway.
      default: return;
    }
  }
  switch (code) {
    // Raw mode turns off the interrupt signal for ^C, so it is passed on as Escape and takes the
    // same way out.
    case kControlC: dialog_.key(kKeyEscape); return;
    // Sent as a Paste command to the window, the way a menu would do it, whereas a terminal paste
    // brings its own text through handlePaste().
    case kControlV: {
      if (summaryView_) return;
      HICommand command{};
      command.commandID = kHICommandPaste;
      ProcessHICommandInWindow(dialog_.window(), &command);
      return;
    }
    case '\n':
    // With nonl() set, the Return key comes in as '\r' and ^J as '\n'; both count as Return.
    case '\r': dialog_.key(kKeyReturn); return;
    // Many terminals send 127 for the Backspace key, and not a code curses knows as KEY_BACKSPACE.
    case 127: dialog_.key(kKeyBackspace); return;
    default: break;
  }
  // In the Summary view typed characters stop here, except Tab and Escape. Return was handled
  // above and still works.
  if (summaryView_ && code != '\t' && code != 27) return;
  if (code >= 0x10000) {
    // The dialog takes UTF-16 units, so a character beyond U+FFFF goes in as two keys, high half
    // first.
    dialog_.key(0xD800 + ((code - 0x10000) >> 10));
    dialog_.key(0xDC00 + ((code - 0x10000) & 0x3FF));
    return;
  }
  dialog_.key(code);
}

int TerminalUI::run() {
  // Why panes were refused, joined by "; ". It becomes the message row, or the error text when no
  // pane can be shown.
  std::string reasons;
  for (const DialogPane& pane : dialog_.panes())
    if (!pane.shown) reasons += (reasons.empty() ? "" : "; ") + pane.title + ": " + pane.refusal;

  // Must come before initscr(), which changes the settings saved here, and before the handlers
  // that restore them.
  haveSavedTerminal = tcgetattr(STDIN_FILENO, &savedTerminal) == 0;
  for (int signalNumber : {SIGTERM, SIGHUP, SIGQUIT}) std::signal(signalNumber, RestoreTerminalAndExit);
  initscr();
  // Hands ^C and ^V over as characters instead of letting the terminal driver act on them.
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  // After an Escape byte curses waits 25 ms for the rest of a key sequence. A longer wait would
  // make the Escape key feel slow.
  set_escdelay(25);
  mousemask(BUTTON1_PRESSED | BUTTON1_CLICKED, nullptr);
  // Switches off the wait that joins a press and a release into a click, so a press is reported at
  // once.
  mouseinterval(0);
  // From here on get_wch() returns the paste markers as single function keys; without this their
  // bytes would look like typed text.
  define_key("\033[200~", kPasteBegin);
  define_key("\033[201~", kPasteEnd);
  // Asks the terminal to mark pastes. Curses doesn't send this itself, and the flush gets it out
  // at once.
  std::printf("\033[?2004h");
  std::fflush(stdout);

  // Stands unless a branch below sets another, so a loop that ends without a print request counts
  // as cancelled.
  int exitStatus = kExitCancelled;
  PrintResult result;
  if (!dialog_.hasShownPane()) {
    // This message is printed again to stderr at the end, as the curses screen may be gone by
    // then.
    message_ = reasons.empty() ? "No dialog-extension pane could be loaded." : reasons;
    message_ += "  Press a key.";
    draw();
    wint_t ch;
    get_wch(&ch);
    exitStatus = kExitNoPane;
  } else {
    dialog_.showPane(true);
    message_ = reasons;
    while (dialog_.outcome() == DialogOutcome::Running) {
      draw();
      wint_t ch = 0;
      int kind = get_wch(&ch);
      // A read that gave no key has nothing to handle; the loop looks at the outcome again and
      // redraws.
      if (kind == ERR) continue;
      handleKey(static_cast<int>(ch), kind == KEY_CODE_YES);
    }
    if (dialog_.outcome() == DialogOutcome::PrintRequested) {
      message_ = "Printing...";
      // Drawn before print() is called, because the screen is not updated again until it returns.
      draw();
      result = dialog_.print();
      exitStatus = result.exitStatus;
    }
  }

  // Undoes the mode set at the start. endwin() knows nothing of it, and the shell would otherwise
  // get marked pastes.
  std::printf("\033[?2004l");
  std::fflush(stdout);
  endwin();
  // Comes after the result is known: a printed job closes with noErr, and any other end, errors
  // included, with the cancelled status.
  dialog_.close(exitStatus == kExitPrinted ? noErr : kDialogCancelledStatus);
  // The outcome is written after endwin(), so it lands on the normal screen and stays readable.
  if (exitStatus == kExitPrinted) {
    // A job number above 0 means there is a job to name; without one the text speaks of the
    // offline printer.
    if (result.jobID > 0) std::cout << "Printed to " << result.destination << " as job " << result.jobID << ".\n";
    else std::cout << "Printed (offline printer " << result.destination << ").\n";
  } else if (exitStatus == kExitCancelled) {
    std::cout << "Cancelled.\n";
  } else if (exitStatus == kExitNoPane) {
    std::cerr << "printdialog: " << message_ << '\n';
  } else {
    std::cerr << "printdialog: " << result.error << '\n';
  }
  return exitStatus;
}

}  // namespace host
