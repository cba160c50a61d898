// PJLText.cpp - sanitising values for PJL strings and for filter messages.
#include "PJLText.h"

#include "UserNameRule.h"
#include "Utf8Text.h"

namespace kvfilter {

// Replaces unsafe characters one for one, PJLQuotedText by decoded character with a length limit
// and MessageText byte by byte.
std::string PJLQuotedText(std::string_view text, size_t maxCharacters) {
  std::string safe;
  size_t characters = 0;
  for (size_t at = 0; at < text.size() && characters < maxCharacters; ++characters) {
    char32_t c = 0;
    size_t length = routing::DecodeUtf8(text, at, c);
    // Stepping a single byte keeps the loop moving, and each bad byte counts towards
    // maxCharacters.
    if (length == 0) {
      safe += '?';
      ++at;
    } else if (c == '"' || routing::IsControlCharacter(c)) {
      safe += '_';
      at += length;
    } else {
      safe.append(text.substr(at, length));
      at += length;
    }
  }
  return safe;
}

std::string MessageText(std::string_view text) {
  std::string safe(text);
  // Without the cast, UTF-8 bytes could compare as negative and become "_".
  for (char& c : safe)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '_';
  return safe;
}

}  // namespace kvfilter
