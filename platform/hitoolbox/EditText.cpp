// EditText.cpp - editing one line of text key by key.
#include "EditText.h"

#include <algorithm>

namespace platform::toolbox {

namespace {

bool IsHighSurrogate(char16_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char16_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

}  // namespace

// 'EditText::isInsidePair()' - True when position falls between the two halves of a
// surrogate pair: caret motion and deletion step over a whole character.
bool EditText::isInsidePair(size_t position) const {
  // The two position checks come first because they keep both index expressions within the text.
  return position > 0 && position < text_.size() && IsHighSurrogate(text_[position - 1]) &&
         IsLowSurrogate(text_[position]);
}

void EditText::setText(std::u16string text) {
  text_ = std::move(text);
  // The old selection may lie beyond the end of the new text, so it has to be reset here.
  moveCaret(text_.size());
}

void EditText::setSelection(size_t start, size_t end) {
  // Clamping comes before ordering: with five units, setSelection(9, 2) becomes 5 and 2, then
  // selects 2 to 5.
  start = std::min(start, text_.size());
  end = std::min(end, text_.size());
  start_ = std::min(start, end);
  end_ = std::max(start, end);
}

// With an empty selection this is a plain insertion at the caret; with an empty replacement it is
// a deletion.
void EditText::replaceSelection(const std::u16string& replacement) {
  text_.replace(start_, end_ - start_, replacement);
  moveCaret(start_ + replacement.size());
}

size_t EditText::previousPosition(size_t position) const {
  if (position == 0) return 0;
  // For "a" followed by a surrogate pair, position 3 goes to 1, since 2 lies inside the pair, and
  // position 1 goes to 0.
  return isInsidePair(position - 1) ? position - 2 : position - 1;
}

size_t EditText::nextPosition(size_t position) const {
  if (position >= text_.size()) return text_.size();
  return isInsidePair(position + 1) ? position + 2 : position + 1;
}

bool EditText::applyKey(char16_t key) {
  const bool hasSelection = start_ != end_;
  switch (key) {
    case kKeyBackspace:
      // Widens the empty selection over the previous character so that replaceSelection deletes
      // it. At position 0 nothing changes, yet the key still counts as handled.
      if (!hasSelection && start_ > 0) start_ = previousPosition(start_);
      replaceSelection(u"");
      return true;
    case kKeyForwardDelete:
      if (!hasSelection && end_ < text_.size()) end_ = nextPosition(end_);
      replaceSelection(u"");
      return true;
    case kKeyLeftArrow:
      // With a selection, the arrow only collapses it to its left edge.
      moveCaret(hasSelection ? start_ : previousPosition(start_));
      return true;
    case kKeyRightArrow:
      moveCaret(hasSelection ? end_ : nextPosition(end_));
      return true;
    case kKeyUpArrow:
      moveCaret(0);
      return true;
    case kKeyDownArrow:
      moveCaret(text_.size());
      return true;
    default:
      // Forward delete (127) has its own case above, so this test needs to reject only the
      // remaining control codes.
      if (key < 0x20) return false;
      replaceSelection(std::u16string(1, key));
      return true;
  }
}

}  // namespace platform::toolbox
