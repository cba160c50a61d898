// TerminalPresenter.cpp - the beep as the terminal bell, and stop alerts as a modal box.
#include <curses.h>

#include <string>
#include <vector>

#include "HostText.h"
#include "TerminalText.h"
#include "TerminalUI.h"

namespace host {

void TerminalPresenter::beep() {
  ::beep();
}

void TerminalPresenter::notice(const std::string& text) {
  if (ui_) ui_->showStatus(text);
}

void TerminalPresenter::alert(const std::string& message, const std::string& explanation) {
  // A modal box in the middle of the dialog; only OK (Return, Space, Escape or a click) ends it.
  const int width = 60, left = (kScreenColumns - width) / 2, top = 8;
  // The message wraps at blanks onto as many lines as it needs (three at most).
  std::vector<std::string> lines;
  std::string rest = "(!) " + message;
  while (!rest.empty() && lines.size() < 3) {
    std::string line = FirstCells(rest, width - 4);
    if (line.size() < rest.size()) {
      size_t blank = line.find_last_of(' ');
      if (blank != std::string::npos && blank > 4) line.resize(blank);
    }
    lines.push_back(line);
    rest.erase(0, line.size());
    while (!rest.empty() && rest.front() == ' ') rest.erase(0, 1);
  }
  int rows = static_cast<int>(lines.size()) + (explanation.empty() ? 4 : 5);
  for (;;) {
    if (ui_) ui_->draw();
    attron(A_BOLD);
    DrawBox(top, left, rows, width);
    for (size_t i = 0; i < lines.size(); ++i)
      PutText(top + 1 + static_cast<int>(i), left + 2, lines[i], width - 4);
    attroff(A_BOLD);
    if (!explanation.empty())
      PutText(top + 1 + static_cast<int>(lines.size()), left + 2, explanation, width - 4);
    attron(A_REVERSE);
    PutText(top + rows - 2, left + width - 10, "[ " + FirstCells(HostText("OK"), 4) + " ]", 8);
    attroff(A_REVERSE);
    curs_set(0);
    refresh();
    if (!ui_) break;
    TerminalKey key = ui_->readKey();
    if (key.kind == TerminalKey::Lost) break;
    bool function = key.kind == TerminalKey::FunctionKey;
    int ch = key.code;
    if (function && ch == KEY_MOUSE) {
      MEVENT event;
      if (getmouse(&event) == OK && event.y == top + rows - 2 && event.x >= left + width - 10 &&
          event.x < left + width - 2)
        break;
      continue;
    }
    if (function && ch == KEY_ENTER) break;
    if (key.kind == TerminalKey::Character && (ch == '\n' || ch == '\r' || ch == ' ' || ch == 27)) break;
  }
  if (ui_) ui_->draw();
}

}  // namespace host
