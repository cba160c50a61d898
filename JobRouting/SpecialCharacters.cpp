// SpecialCharacters.cpp - the special-character codec, one pass over the UTF-16 units
// each way.
#include "SpecialCharacters.h"

#include <memory>
#include <new>
#include <vector>

namespace {

// The escape's two hexadecimal digits for a special character, or null.
constexpr const char* SpecialDigits(UniChar c) {
  switch (c) {
    case ' ':
      return "20";
    case '\'':
      return "27";
    case ',':
      return "2C";
    case '<':
      return "3C";
    case '=':
      return "3D";
    case '>':
      return "3E";
    default:
      return nullptr;
  }
}

// The same for every unit, from a table: no branches, which mixed text would mispredict
// half of the time.
struct DigitsTable {
  const char* byUnit[128] = {};
  constexpr DigitsTable() {
    for (UniChar c = 0; c < 128; ++c) byUnit[c] = SpecialDigits(c);
  }
};
constexpr DigitsTable kDigits;

inline const char* EscapeDigits(UniChar c) {
  return c < 128 ? kDigits.byUnit[c] : nullptr;
}

// The characters of the escapes by their digits: "2d" at d - '0', "3d" at 22 + d - '0';
// entry 44 (no escape) is 0.
struct EscapeTable {
  UniChar byDigits[45] = {};
  constexpr EscapeTable() {
    for (UniChar c : {' ', '\'', ',', '<', '=', '>'}) {
      const char* digits = SpecialDigits(c);
      byDigits[(digits[0] - '2') * 22 + (digits[1] - '0')] = c;
    }
  }
};
constexpr EscapeTable kEscapes;

// 'EscapedAt()' - The character that the escape at p[0..3] stands for, or 0; without
// branches.
inline UniChar EscapedAt(const UniChar* p) {
  unsigned high = static_cast<unsigned>(p[1]) - '2', low = static_cast<unsigned>(p[2]) - '0';
  bool escape = (p[0] == '<') & (p[3] == '>') & (high < 2) & (low < 22);
  return kEscapes.byDigits[escape ? high * 22 + low : 44];
}

// Units - a string's units: in place when the string lends them, else a copy.
class Units {
 public:
  explicit Units(CFStringRef source)
      : length_(static_cast<size_t>(CFStringGetLength(source))), data_(CFStringGetCharactersPtr(source)) {
    if (!data_ && length_ > 0) {
      copy_.resize(length_);
      CFStringGetCharacters(source, CFRangeMake(0, static_cast<CFIndex>(length_)), copy_.data());
      data_ = copy_.data();
    }
  }
  const UniChar* data() const { return data_; }
  size_t size() const { return length_; }

 private:
  size_t length_;
  const UniChar* data_;
  std::vector<UniChar> copy_;
};

CFStringRef StringOf(const UniChar* units, size_t length) {
  return CFStringCreateWithCharacters(kCFAllocatorDefault, units, static_cast<CFIndex>(length));
}

}  // namespace

CFStringRef encodeSpecialCharacters(CFStringRef source) {
  if (!source) return nullptr;
  try {
    Units units(source);
    const UniChar* in = units.data();
    size_t special = 0;
    for (size_t i = 0; i < units.size(); ++i) special += EscapeDigits(in[i]) != nullptr;
    const size_t length = units.size() + 3 * special;
    // Each unit writes four places and moves on by one or four: 3 places of slack.
    std::unique_ptr<UniChar[]> out(new UniChar[length + 3]);
    UniChar* next = out.get();
    for (size_t i = 0; i < units.size(); ++i) {
      const char* digits = EscapeDigits(in[i]);
      const char* written = digits ? digits : "\0\0";
      next[0] = digits ? UniChar('<') : in[i];
      next[1] = static_cast<UniChar>(written[0]);
      next[2] = static_cast<UniChar>(written[1]);
      next[3] = '>';
      next += digits ? 4 : 1;
    }
    return StringOf(out.get(), length);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

CFStringRef decodeSpecialCharacters(CFStringRef source) {
  if (!source) return nullptr;
  if (CFStringGetLength(source) <= 3) return static_cast<CFStringRef>(CFRetain(source));
  // The escapes are replaced in the order space, ', comma, =, <, > (brackets last, so an
  // escape-like text that was itself encoded comes back unchanged). No two escapes can
  // overlap, so each is replaced where it stands; the one text that an earlier
  // replacement makes into a later escape is a "<" from "<3C>" followed by "3E>",
  // which the last replacement makes ">".
  try {
    Units units(source);
    const UniChar* in = units.data();
    const size_t n = units.size();
    std::unique_ptr<UniChar[]> out(new UniChar[n]);
    UniChar* next = out.get();
    size_t i = 0;
    while (i < n) {
      UniChar c = n - i >= 4 ? EscapedAt(in + i) : 0;
      if (c == '<' && n - i >= 7 && in[i + 4] == '3' && in[i + 5] == 'E' && in[i + 6] == '>') {
        *next++ = '>';
        i += 7;
        continue;
      }
      *next++ = c ? c : in[i];
      i += c ? 4 : 1;
    }
    return StringOf(out.get(), static_cast<size_t>(next - out.get()));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
