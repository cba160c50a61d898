// TerminalText.h - text on the curses screen: UTF-8 measured in cells (wide characters
// take two), cut to a width, and the dialog's rules and boxes.
#pragma once

#include <string>

namespace host {

// 'TextCells()' - The cells that UTF-8 text takes.
int TextCells(const std::string& text);
// 'FirstCells()' / 'LastCells()' - The longest start / end of text that fits in width cells.
std::string FirstCells(const std::string& text, int width);
std::string LastCells(const std::string& text, int width);
// 'PutText()' - Draw text at row, col, cut to width cells.
void PutText(int row, int col, const std::string& text, int width);
// 'DrawRule()' - A horizontal rule across the dialog, with corners.
void DrawRule(int row);
// 'DrawBox()' - A blank box with a border.
void DrawBox(int top, int left, int rows, int width);

}  // namespace host
