// SpecialCharacters.cpp - the special-character codec, one pass over the UTF-16 units
// each way.
#include "SpecialCharacters.h"

#include <new>
#include <vector>

namespace {

// The escape's two hexadecimal digits for a special character, or null.
const char* EscapeDigits(UniChar c) {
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

// 'EscapedAt()' - The character that the escape at units[i] stands for, or 0 when no
// escape starts there.
UniChar EscapedAt(const std::vector<UniChar>& units, size_t i) {
  if (units.size() - i < 4 || units[i] != '<' || units[i + 3] != '>') return 0;
  UniChar high = units[i + 1], low = units[i + 2];
  if (high == '2') return low == '0' ? ' ' : low == '7' ? '\'' : low == 'C' ? ',' : 0;
  if (high == '3') return low == 'D' ? '=' : low == 'C' ? '<' : low == 'E' ? '>' : 0;
  return 0;
}

// 'UnitsOf()' - All of the string's units.
std::vector<UniChar> UnitsOf(CFStringRef source) {
  std::vector<UniChar> units(static_cast<size_t>(CFStringGetLength(source)));
  CFStringGetCharacters(source, CFRangeMake(0, static_cast<CFIndex>(units.size())), units.data());
  return units;
}

CFStringRef StringOf(const std::vector<UniChar>& units) {
  return CFStringCreateWithCharacters(kCFAllocatorDefault, units.data(), static_cast<CFIndex>(units.size()));
}

}  // namespace

CFStringRef encodeSpecialCharacters(CFStringRef source) {
  if (!source) return nullptr;
  try {
    std::vector<UniChar> units = UnitsOf(source);
    size_t special = 0;
    for (UniChar c : units) special += EscapeDigits(c) != nullptr;
    std::vector<UniChar> out(units.size() + 3 * special);
    UniChar* next = out.data();
    for (UniChar c : units) {
      if (const char* digits = EscapeDigits(c)) {
        next[0] = '<';
        next[1] = static_cast<UniChar>(digits[0]);
        next[2] = static_cast<UniChar>(digits[1]);
        next[3] = '>';
        next += 4;
      } else {
        *next++ = c;
      }
    }
    return StringOf(out);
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
    std::vector<UniChar> units = UnitsOf(source);
    std::vector<UniChar> out(units.size());
    UniChar* next = out.data();
    for (size_t i = 0; i < units.size();) {
      UniChar c = units[i] == '<' ? EscapedAt(units, i) : 0;
      if (!c) {
        *next++ = units[i++];
      } else if (c == '<' && units.size() - i >= 7 && units[i + 4] == '3' && units[i + 5] == 'E' &&
                 units[i + 6] == '>') {
        *next++ = '>';
        i += 7;
      } else {
        *next++ = c;
        i += 4;
      }
    }
    out.resize(static_cast<size_t>(next - out.data()));
    return StringOf(out);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
