// PJLText.h - values made safe to stand inside a quoted PJL string.
#pragma once

#include <string>
#include <string_view>

namespace kvfilter {

// Job names are cut, in characters, where printer panels stop showing them.
inline constexpr size_t kJobNameCharacters = 80;

// 'PJLQuotedText()' - text as the inside of a PJL quoted string, at most maxCharacters
// characters. A quote, and any control character (C0, DEL, C1: CR, LF and ESC among them),
// becomes "_"; a byte that is not part of valid UTF-8 becomes "?"; the cut never splits
// a character. Whatever the input, the result cannot end the string or the command.
std::string PJLQuotedText(std::string_view text, size_t maxCharacters);

// 'MessageText()' - text safe inside one line of the filter's messages to cupsd: control
// characters become "_", so that a value cannot start a line of its own.
std::string MessageText(std::string_view text);

}  // namespace kvfilter
