// Utf8Text.cpp - the strict UTF-8 decoder.
#include "Utf8Text.h"

namespace routing {

// Decodes the code point at byte offset `at` and returns its length in bytes, or 0 with codePoint
// untouched at the end or on malformed input.
size_t DecodeUtf8(std::string_view text, size_t at, char32_t& codePoint) {
  if (at >= text.size()) return 0;
  auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(at);
  size_t length = lead < 0x80                    ? 1
                  : lead >= 0xC2 && lead <= 0xDF ? 2
                  : lead >= 0xE0 && lead <= 0xEF ? 3
                  : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                 : 0;
  if (length == 0 || at + length > text.size()) return 0;
  // For length 3 the mask is 0x0F: E2 82 AC gives 0x2, 0x82, then 0x20AC.
  char32_t c = length == 1 ? lead : lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    c = (c << 6) | (byte(at + i) & 0x3F);
  }
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  // Overlong forms fail here: E0 80 80 gives 0, below 0x800.
  if (c < kSmallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  codePoint = c;
  return length;
}

}  // namespace routing
