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

// Utf8Decoder - UTF-8 one byte at a time: shortest forms only, no surrogates, nothing
// past U+10FFFF. A sequence that breaks off is one fault, and the byte that broke it
// begins anew (the maximal-subpart rule), so a bad byte never costs the bytes after it.
class Utf8Decoder {
 public:
  struct Step {
    enum Kind { Pending, Character, Invalid } kind = Pending;
    char32_t character = 0;  // for Character
    bool again = false;      // for Invalid: the byte starts new input; feed it again
  };

  // 'feed()' - One byte: a whole character, more bytes needed, or an invalid byte (the
  // sequence so far is dropped).
  Step feed(unsigned char byte) {
    Step step;
    if (needed_ > 0) {
      if (byte < low_ || byte > high_) {
        needed_ = 0;
        step.kind = Step::Invalid;
        step.again = true;
        return step;
      }
      value_ = (value_ << 6) | (byte & 0x3F);
      low_ = 0x80;
      high_ = 0xBF;
      if (--needed_ > 0) return step;
      step.kind = Step::Character;
      step.character = value_;
      return step;
    }
    low_ = 0x80;
    high_ = 0xBF;
    if (byte < 0x80) {
      step.kind = Step::Character;
      step.character = byte;
    } else if (byte >= 0xC2 && byte <= 0xDF) {
      value_ = byte & 0x1F;
      needed_ = 1;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
      value_ = byte & 0x0F;
      needed_ = 2;
      if (byte == 0xE0) low_ = 0xA0;   // no overlong forms
      if (byte == 0xED) high_ = 0x9F;  // no surrogates
    } else if (byte >= 0xF0 && byte <= 0xF4) {
      value_ = byte & 0x07;
      needed_ = 3;
      if (byte == 0xF0) low_ = 0x90;   // no overlong forms
      if (byte == 0xF4) high_ = 0x8F;  // nothing above U+10FFFF
    } else {
      step.kind = Step::Invalid;  // a stray continuation byte, or a lead never used
    }
    return step;
  }

  // 'reset()' - Drop a sequence begun.
  void reset() { needed_ = 0; }
  bool pending() const { return needed_ > 0; }

 private:
  char32_t value_ = 0;
  int needed_ = 0;
  unsigned char low_ = 0x80, high_ = 0xBF;  // the next byte's allowed range
};

// 'DecodeUtf8()' - The character at text[i], i moved past it; false (and U+FFFD in c)
// for a malformed sequence, i moved past its maximal subpart: the bytes that could
// begin a character (an overlong form, a surrogate or a value past U+10FFFF breaks off
// at its first impossible byte), or one stray byte.
inline bool DecodeUtf8(std::string_view text, size_t& i, char32_t& c) {
  Utf8Decoder decoder;
  c = kReplacement;
  while (i < text.size()) {
    const Utf8Decoder::Step step = decoder.feed(static_cast<unsigned char>(text[i]));
    if (step.kind == Utf8Decoder::Step::Invalid) {
      if (!step.again) ++i;  // a byte that broke a sequence is read again as new input
      return false;
    }
    ++i;
    if (step.kind == Utf8Decoder::Step::Character) {
      c = step.character;
      return true;
    }
  }
  return false;  // cut at the end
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
