// EditText.cpp - editing one line of text key by key.
#include "EditText.h"

#include <algorithm>

namespace platform::toolbox {

void EditText::setText(std::u16string text) {
  text_ = std::move(text);
  moveCaret(text_.size());
}

void EditText::setSelection(size_t start, size_t end) {
  start = std::min(start, text_.size());
  end = std::min(end, text_.size());
  start_ = std::min(start, end);
  end_ = std::max(start, end);
}

void EditText::replaceSelection(const std::u16string& replacement) {
  text_.replace(start_, end_ - start_, replacement);
  moveCaret(start_ + replacement.size());
}

bool EditText::applyKey(char16_t key) {
  const bool hasSelection = start_ != end_;
  switch (key) {
    case kKeyBackspace:
      if (!hasSelection && start_ > 0) --start_;
      replaceSelection(u"");
      return true;
    case kKeyForwardDelete:
      if (!hasSelection && end_ < text_.size()) ++end_;
      replaceSelection(u"");
      return true;
    case kKeyLeftArrow:
      moveCaret(hasSelection ? start_ : (start_ > 0 ? start_ - 1 : 0));
      return true;
    case kKeyRightArrow:
      moveCaret(hasSelection ? end_ : std::min(end_ + 1, text_.size()));
      return true;
    case kKeyUpArrow:
      moveCaret(0);
      return true;
    case kKeyDownArrow:
      moveCaret(text_.size());
      return true;
    default:
      if (key < 0x20) return false;
      replaceSelection(std::u16string(1, key));
      return true;
  }
}

}  // namespace platform::toolbox
