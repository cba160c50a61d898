// EditText.h - private: the text, caret and selection of an edit field.
//
// Positions count UTF-16 units. A key that inserts text replaces the selection. Backspace,
// forward delete and the arrows step over a surrogate pair as one character.
#pragma once

#include <cstddef>
#include <string>

namespace platform::toolbox {

enum : char16_t {
  kKeyBackspace = 8,
  kKeyLeftArrow = 28,
  kKeyRightArrow = 29,
  kKeyUpArrow = 30,
  kKeyDownArrow = 31,
  kKeyForwardDelete = 127
};

class EditText {
 public:
  const std::u16string& text() const { return text_; }
  // Replace the whole text; the caret goes to its end.
  void setText(std::u16string text);

  size_t selectionStart() const { return start_; }
  size_t selectionEnd() const { return end_; }
  // Clamped to the text; start and end are put in order.
  void setSelection(size_t start, size_t end);
  void selectAll() { setSelection(0, text_.size()); }
  std::u16string selectedText() const { return text_.substr(start_, end_ - start_); }
  void replaceSelection(const std::u16string& replacement);

  // Apply one key: printable characters, backspace, forward delete and the four arrows.
  // False for a key that an edit field does not handle (tab, return, escape...).
  bool applyKey(char16_t key);

 private:
  void moveCaret(size_t position) { start_ = end_ = position; }
  bool isInsidePair(size_t position) const;
  // The position one character before or after position.
  size_t previousPosition(size_t position) const;
  size_t nextPosition(size_t position) const;

  std::u16string text_;
  size_t start_ = 0;
  size_t end_ = 0;
};

}  // namespace platform::toolbox
