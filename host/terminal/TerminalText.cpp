// TerminalText.cpp - measuring and drawing text in character cells.
#include "TerminalText.h"

#include <curses.h>

#include <cwchar>
#include <vector>

#include "TerminalLayout.h"

namespace host {
namespace {

// The characters of UTF-8 text with the cells each takes (2 for wide characters).
struct Glyph {
  size_t start, length;
  int cells;
};
std::vector<Glyph> Glyphs(const std::string& text) {
  std::vector<Glyph> glyphs;
  std::mbstate_t state{};
  for (size_t i = 0; i < text.size();) {
    wchar_t wide = 0;
    size_t length = std::mbrtowc(&wide, text.data() + i, text.size() - i, &state);
    if (length == 0 || length > text.size() - i) {  // bad or cut sequence: one byte, one cell
      glyphs.push_back({i, 1, 1});
      state = {};
      ++i;
      continue;
    }
    int cells = wcwidth(wide);
    glyphs.push_back({i, length, cells < 0 ? 1 : cells});
    i += length;
  }
  return glyphs;
}

}  // namespace

int TextCells(const std::string& text) {
  int cells = 0;
  for (const Glyph& glyph : Glyphs(text)) cells += glyph.cells;
  return cells;
}

// The longest start (or end) of text that fits in width cells.
std::string FirstCells(const std::string& text, int width) {
  std::string out;
  for (const Glyph& glyph : Glyphs(text)) {
    if ((width -= glyph.cells) < 0) break;
    out.append(text, glyph.start, glyph.length);
  }
  return out;
}
std::string LastCells(const std::string& text, int width) {
  std::vector<Glyph> glyphs = Glyphs(text);
  size_t from = glyphs.size();
  while (from > 0 && width - glyphs[from - 1].cells >= 0) width -= glyphs[--from].cells;
  return from == glyphs.size() ? std::string() : text.substr(glyphs[from].start);
}

// Put text at row, col, cut to width cells.
void PutText(int row, int col, const std::string& text, int width) {
  mvaddstr(row, col, FirstCells(text, width).c_str());
}

void DrawRule(int row) {
  mvaddch(row, 0, '+');
  mvhline(row, 1, '-', kScreenColumns - 2);
  mvaddch(row, kScreenColumns - 1, '+');
}

void DrawBox(int top, int left, int rows, int width) {
  for (int r = top; r < top + rows; ++r) mvhline(r, left, ' ', width);
  for (int r : {top, top + rows - 1}) {
    mvaddch(r, left, '+');
    mvhline(r, left + 1, '-', width - 2);
    mvaddch(r, left + width - 1, '+');
  }
  for (int r = top + 1; r < top + rows - 1; ++r) {
    mvaddch(r, left, '|');
    mvaddch(r, left + width - 1, '|');
  }
}

}  // namespace host
