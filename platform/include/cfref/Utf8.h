// Utf8.h - the one UTF-8 / UTF-16 codec of the C++ code outside the string API (C++
// only, header only: nothing of it is exported). Strings themselves convert through
// the string API; these serve code that walks text one character at a time.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace cf::utf {

constexpr char32_t kReplacement = 0xFFFD;

// 'IsHighSurrogate()', 'IsLowSurrogate()', 'IsSurrogate()' - the UTF-16 halves of a pair.
constexpr bool IsHighSurrogate(char32_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}
constexpr bool IsLowSurrogate(char32_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}
constexpr bool IsSurrogate(char32_t unit) {
  return unit >= 0xD800 && unit <= 0xDFFF;
}

// 'DecodeUtf8()' - The character at text[i], i moved past it; false (and U+FFFD in c,
// i moved past the bad bytes) for a malformed sequence: a stray or missing continuation
// byte, an overlong form, a surrogate, or a value past U+10FFFF.
inline bool DecodeUtf8(std::string_view text, size_t& i, char32_t& c) {
  const unsigned char lead = static_cast<unsigned char>(text[i]);
  const int extra = lead < 0x80             ? 0
                    : (lead & 0xE0) == 0xC0 ? 1
                    : (lead & 0xF0) == 0xE0 ? 2
                    : (lead & 0xF8) == 0xF0 ? 3
                                            : -1;
  c = kReplacement;
  if (extra < 0) {
    ++i;
    return false;
  }
  char32_t value = extra == 0 ? lead : lead & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
      i += k;
      return false;
    }
    value = (value << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
  }
  i += extra + 1;
  static constexpr char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
  if (value < kMinimum[extra] || value > 0x10FFFF || IsSurrogate(value)) return false;
  c = value;
  return true;
}

// 'DecodeUtf16()' - The character at units[i], i moved past it; false (and U+FFFD) for an
// unpaired surrogate.
inline bool DecodeUtf16(std::u16string_view units, size_t& i, char32_t& c) {
  char32_t unit = units[i++];
  c = unit;
  if (!IsSurrogate(unit)) return true;
  if (IsHighSurrogate(unit) && i < units.size() && IsLowSurrogate(units[i])) {
    c = 0x10000 + ((unit - 0xD800) << 10) + (units[i++] - 0xDC00);
    return true;
  }
  c = kReplacement;
  return false;
}

// 'AppendUtf8()' - c (a character, not a surrogate) as UTF-8.
inline void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
    return;
  }
  static constexpr unsigned char kLead[] = {0, 0xC0, 0xE0, 0xF0};
  const int extra = c < 0x800 ? 1 : c < 0x10000 ? 2 : 3;
  out += static_cast<char>(kLead[extra] | (c >> (6 * extra)));
  for (int k = extra - 1; k >= 0; --k) out += static_cast<char>(0x80 | ((c >> (6 * k)) & 0x3F));
}

// 'AppendUtf16()' - c as one UTF-16 unit, or two (a surrogate pair) past the BMP.
inline void AppendUtf16(std::u16string& out, char32_t c) {
  if (c < 0x10000) {
    out += static_cast<char16_t>(c);
    return;
  }
  out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
  out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
}

}  // namespace cf::utf
