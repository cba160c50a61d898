// PJLText.cpp - sanitising values for PJL strings and for filter messages.
#include "PJLText.h"

namespace kvfilter {
namespace {

// 'Utf8Length()' - The length of the valid UTF-8 sequence at text[at], or 0 when there
// is none (bad lead byte, missing or bad continuation, overlong form, surrogate, > U+10FFFF).
size_t Utf8Length(std::string_view text, size_t at, char32_t& codePoint) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(at);
  size_t length = lead < 0x80                    ? 1
                  : lead >= 0xC2 && lead <= 0xDF ? 2
                  : lead >= 0xE0 && lead <= 0xEF ? 3
                  : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                 : 0;
  if (length == 0 || at + length > text.size()) return 0;
  codePoint = length == 1 ? lead : lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    codePoint = (codePoint << 6) | (byte(at + i) & 0x3F);
  }
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (codePoint < kSmallest[length] || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
    return 0;
  return length;
}

bool IsControl(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

}  // namespace

std::string PJLQuotedText(std::string_view text, size_t maxCharacters) {
  std::string safe;
  size_t characters = 0;
  for (size_t at = 0; at < text.size() && characters < maxCharacters; ++characters) {
    char32_t c = 0;
    size_t length = Utf8Length(text, at, c);
    if (length == 0) {
      safe += '?';
      ++at;
    } else if (c == '"' || IsControl(c)) {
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
  for (char& c : safe)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '_';
  return safe;
}

}  // namespace kvfilter
