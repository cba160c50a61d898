// TerminalJobSettings.cpp - the standard job settings (collate, page order, orientation,
// pages per sheet, scaling, when to print, priority, billing, cover pages) in a box of
// their own over the pane, opened with F5 or a click on its name in the frame. Tab and
// Shift-Tab (or Up and Down) go round the settings; Left, Right and Space change a choice;
// a text is typed (Ctrl-U clears it) and checked as it is left, as the window and the script check it: a
// refused one rings the bell with the setting's message, and the focus stays. Enter (or
// F5) closes the box, Escape closes it leaving the text being typed as it was.
#include <cfref/Utf8.h>
#include <curses.h>

#include <algorithm>

#include "HostText.h"
#include "JobSettings.h"
#include "TerminalText.h"
#include "TerminalUI.h"

namespace host {
namespace {

constexpr int kLabelEnd = 30;  // labels end here, right-aligned
constexpr int kValueCol = 32;
constexpr int kValueWidth = 40;
constexpr size_t kMaxText = 255;  // the longest text a setting takes
constexpr int kControlU = 21;     // clears the text, as in a shell

// A choice's title: the printer's default first, then the setting's choices.
std::string ChoiceTitle(const JobSettingKind& kind, const std::string& value) {
  for (const auto& [choice, title] : kind.choices)
    if (choice == value) return HostText(title.c_str());
  return HostText("Printer's default");
}

// The value after (step 1) or before (-1) value, round "" and the choices.
std::string StepChoice(const JobSettingKind& kind, const std::string& value, int step) {
  const int count = static_cast<int>(kind.choices.size()) + 1;
  int at = 0;
  for (int i = 0; i < count - 1; ++i)
    if (kind.choices[static_cast<size_t>(i)].first == value) at = i + 1;
  at = ((at + step) % count + count) % count;
  return at == 0 ? "" : kind.choices[static_cast<size_t>(at - 1)].first;
}

// What a text setting takes, for the line under the settings.
std::string TextHint(std::string_view attribute) {
  if (attribute == "job-hold-until")
    return HostText("Empty: now.  indefinite: on hold.  Or a time of day, such as 18:30.");
  if (attribute == "job-priority") return HostText("Empty: the printer's default.  Or 1 to 100.");
  return HostText("One line of text.");
}

}  // namespace

CellRect TerminalUI::settingsCells() {
  std::string title = " " + HostText("F5 Job Settings") + " ";
  int width = TextCells(title);
  return {kHelpRow - 1, kScreenColumns - 3 - width, width};
}

void TerminalUI::runJobSettings() {
  const std::vector<JobSettingKind>& kinds = StandardJobSettings();
  const int count = static_cast<int>(kinds.size());
  const int top = kPaneTop, rows = kPaneRows, left = kPaneLeft + 1, width = kPaneColumns - 2;
  int focus = 0;
  std::string text = dialog_.jobSettings().get(kinds[0].attribute);  // the focused text, as typed
  std::string problem;
  auto isText = [&](int index) { return kinds[static_cast<size_t>(index)].choices.empty(); };
  // The text typed into the focused setting goes to the dialog; false (the bell rung) when
  // the setting refuses it.
  auto commit = [&]() {
    if (!isText(focus)) return true;
    const char* attribute = kinds[static_cast<size_t>(focus)].attribute;
    if (text == dialog_.jobSettings().get(attribute)) return true;
    problem = dialog_.setJobSetting(attribute, text);
    if (problem.empty()) return true;
    ::beep();
    return false;
  };
  auto moveTo = [&](int index) {
    if (!commit()) return;
    problem.clear();
    focus = (index % count + count) % count;
    text = dialog_.jobSettings().get(kinds[static_cast<size_t>(focus)].attribute);
  };
  for (;;) {
    message_ = problem;
    draw();
    DrawBox(top, left, rows, width);
    PutText(top, left + 2, " " + HostText("Job Settings") + " ", width - 4);
    int cursorCol = -1;
    for (int i = 0; i < count; ++i) {
      const JobSettingKind& kind = kinds[static_cast<size_t>(i)];
      int row = top + 1 + i;
      std::string label = HostText(kind.label);
      PutText(row, std::max(left + 2, kLabelEnd - TextCells(label)), label, kLabelEnd - left - 2);
      bool focused = i == focus;
      std::string value = focused && isText(i) ? text : dialog_.jobSettings().get(kind.attribute);
      if (isText(i)) {
        std::string shown = LastCells(value, kValueWidth - 2);
        mvaddch(row, kValueCol, '[');
        if (focused) attron(A_UNDERLINE);
        mvhline(row, kValueCol + 1, focused ? '_' : ' ', kValueWidth - 2);
        PutText(row, kValueCol + 1, shown, kValueWidth - 2);
        attroff(A_UNDERLINE);
        mvaddch(row, kValueCol + kValueWidth - 1, ']');
        if (focused) cursorCol = kValueCol + 1 + TextCells(shown);
      } else {
        if (focused) attron(A_REVERSE);
        // As wide as a text field: "< " and " >" round the title.
        std::string title = FirstCells(ChoiceTitle(kind, value), kValueWidth - 4);
        PutText(
            row, kValueCol,
            "< " + title + std::string(static_cast<size_t>(kValueWidth - 4 - TextCells(title)), ' ') + " >",
            kValueWidth);
        attroff(A_REVERSE);
      }
    }
    const JobSettingKind& current = kinds[static_cast<size_t>(focus)];
    PutText(top + rows - 3, left + 2,
            isText(focus) ? TextHint(current.attribute) : HostText("Left/Right or Space: the next choice."),
            width - 4);
    PutText(top + rows - 2, left + 2, HostText("Tab next setting  ^U clear  Enter done  Esc leave"),
            width - 4);
    if (cursorCol >= 0) {
      move(top + 1 + focus, std::min(cursorCol, kValueCol + kValueWidth - 2));
      curs_set(1);
    } else {
      curs_set(0);
    }
    refresh();

    TerminalKey key = readKey();
    if (key.kind == TerminalKey::Lost) return;
    if (key.kind == TerminalKey::Invalid) continue;
    const bool function = key.kind == TerminalKey::FunctionKey;
    const int code = key.code;
    if ((!function && code == '\t') || (function && code == KEY_DOWN)) {
      moveTo(focus + 1);
    } else if (function && (code == KEY_BTAB || code == KEY_UP)) {
      moveTo(focus - 1);
    } else if ((function && (code == KEY_ENTER || code == KEY_F(5))) ||
               (!function && (code == '\r' || code == '\n'))) {
      if (commit()) break;
    } else if (!function && (code == 27 || code == 3)) {
      break;
    } else if (function && code == KEY_MOUSE) {
      // A click on a setting's row goes there; one outside the box closes it.
      MEVENT event;
      if (getmouse(&event) != OK) continue;
      int row = event.y - top - 1;
      if (event.y < top || event.y >= top + rows) {
        if (commit()) break;
      } else if (row >= 0 && row < count) {
        moveTo(row);
      }
    } else if (!isText(focus)) {
      int step = (function && code == KEY_LEFT) ? -1 : (function && code == KEY_RIGHT) || code == ' ' ? 1 : 0;
      if (step == 0) {
        if (!function) ::beep();
        continue;
      }
      problem = dialog_.setJobSetting(
          current.attribute, StepChoice(current, dialog_.jobSettings().get(current.attribute), step));
    } else if ((function && (code == KEY_BACKSPACE || code == KEY_DC)) ||
               (!function && (code == 127 || code == 8))) {
      // The last character goes (a whole UTF-8 sequence).
      while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xc0) == 0x80) text.pop_back();
      if (!text.empty()) text.pop_back();
    } else if (!function && code == kControlU) {
      text.clear();
    } else if (!function && code >= ' ') {
      std::string typed;
      cf::utf::AppendUtf8(typed, static_cast<char32_t>(code));
      if (text.size() + typed.size() > kMaxText)
        ::beep();
      else
        text += typed;
    } else if (!function) {
      ::beep();  // a control character is no part of a setting
    }
  }
  message_ = problem;
}

}  // namespace host
