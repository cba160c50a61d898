// StringMutation.cpp - changing mutable strings: appends, padding, trimming and
// find-and-replace. Calls on null, immutable or non-string targets do nothing; a change
// that would pass the capacity limit is refused whole.
#include <CoreFoundation/CFString.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "GrowthPolicy.h"
#include "StringEncoding.h"
#include "StringObject.h"
#include "StringSearch.h"

namespace {

// Append units (which may alias the target's own text) within the capacity limit.
void appendUnits(cf::String* target, const UniChar* units, size_t count) {
  if (!target || count == 0) return;
  cf::Units& text = target->units();
  if (!target->fits(text.size() + count)) return;
  const std::less<const UniChar*> before;
  if (!before(units, text.data()) && before(units, text.data() + text.size())) {
    cf::Units copy(units, units + count);
    cf::reserveFor(text, text.size() + count);
    text.insert(text.end(), copy.begin(), copy.end());
  } else {
    cf::reserveFor(text, text.size() + count);
    text.insert(text.end(), units, units + count);
  }
}

// Append units that are more than one, or that need more room: into the room there is
// without an allocation (nothing to guard), else through appendUnits.
[[gnu::noinline]] void appendMore(cf::String* target, const UniChar* units, size_t count) {
  if (target->fits(target->units().size() + count) && target->units().appendWithinCapacity(units, count))
    return;
  cf::guarded([&] { appendUnits(target, units, count); });
}

// Append units within the capacity limit. One unit into room the text has, the common
// case of short appends, is stored here; anything else goes on to appendMore (a jump,
// so that this path keeps no frame).
inline void append(cf::String* target, const UniChar* units, size_t count) {
  cf::Units& text = target->units();
  if (count == 1 && text.size() < text.capacity()) {
    if (target->fits(text.size() + 1)) text.push_back(units[0]);
    return;
  }
  appendMore(target, units, count);
}

bool isWhitespace(UniChar u) {
  return u == ' ' || (u >= 0x09 && u <= 0x0D) || u == 0x85 || u == 0xA0 || u == 0x1680 ||
         (u >= 0x2000 && u <= 0x200A) || u == 0x2028 || u == 0x2029 || u == 0x202F || u == 0x205F ||
         u == 0x3000;
}

}  // namespace

// 'CFStringAppend()' - Append appendedString's text (theString itself is allowed).
void CFStringAppend(CFMutableStringRef theString, CFStringRef appendedString) {
  cf::String* target = cf::asMutableString(theString);
  const cf::String* source = cf::asString(appendedString);
  if (!target || !source) return;
  append(target, source->units().data(), source->units().size());
}

// 'CFStringAppendCString()' - Append zero-terminated bytes in encoding; nothing when they
// do not convert.
void CFStringAppendCString(CFMutableStringRef theString, const char* cStr, CFStringEncoding encoding) {
  cf::String* target = cf::asMutableString(theString);
  if (!target || !cStr) return;
  cf::guarded([&] {
    cf::Units units;
    if (cf::encoding::decode(reinterpret_cast<const UInt8*>(cStr), std::strlen(cStr), encoding, units))
      appendUnits(target, units.data(), units.size());
  });
}

// 'CFStringAppendCharacters()' - Append numChars UTF-16 units.
void CFStringAppendCharacters(CFMutableStringRef theString, const UniChar* chars, CFIndex numChars) {
  cf::String* target = cf::asMutableString(theString);
  if (!target || !chars || numChars <= 0) return;
  append(target, chars, static_cast<size_t>(numChars));
}

// 'CFStringPad()' - Truncate to length, or pad up to it with padString's units, the first
// taken at indexIntoPad and the rest cycling through padString.
void CFStringPad(CFMutableStringRef theString, CFStringRef padString, CFIndex length, CFIndex indexIntoPad) {
  cf::String* target = cf::asMutableString(theString);
  if (!target || length < 0) return;
  cf::Units& text = target->units();
  const size_t wanted = static_cast<size_t>(length);
  if (wanted <= text.size()) {
    text.resize(wanted);
    return;
  }
  const cf::String* pad = cf::asString(padString);
  if (!pad || pad->units().empty() || indexIntoPad < 0 || indexIntoPad >= pad->length()) return;
  if (!target->fits(wanted)) return;
  cf::guarded([&] {
    const cf::Units padUnits = pad->units();  // padString may be theString itself
    size_t at = static_cast<size_t>(indexIntoPad);
    cf::reserveFor(text, wanted);
    while (text.size() < wanted) {
      text.push_back(padUnits[at]);
      at = (at + 1) % padUnits.size();
    }
  });
}

// 'CFStringTrim()' - Remove every leading and every trailing occurrence of trimString.
void CFStringTrim(CFMutableStringRef theString, CFStringRef trimString) {
  cf::String* target = cf::asMutableString(theString);
  const cf::String* trim = cf::asString(trimString);
  if (!target || !trim || trim->units().empty()) return;
  cf::guarded([&] {
    const cf::Units piece = trim->units();  // trimString may be theString itself
    cf::Units& text = target->units();
    const size_t m = piece.size();
    size_t begin = 0;
    size_t end = text.size();
    while (end - begin >= m &&
           std::equal(piece.begin(), piece.end(), text.begin() + static_cast<std::ptrdiff_t>(begin)))
      begin += m;
    while (end - begin >= m &&
           std::equal(piece.begin(), piece.end(), text.begin() + static_cast<std::ptrdiff_t>(end - m)))
      end -= m;
    text.erase(text.begin() + static_cast<std::ptrdiff_t>(end), text.end());
    text.erase(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(begin));
  });
}

// 'CFStringTrimWhitespace()' - Remove leading and trailing white space and line ends.
void CFStringTrimWhitespace(CFMutableStringRef theString) {
  cf::String* target = cf::asMutableString(theString);
  if (!target) return;
  cf::Units& text = target->units();
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && isWhitespace(text[begin])) ++begin;
  while (end > begin && isWhitespace(text[end - 1])) --end;
  text.erase(text.begin() + static_cast<std::ptrdiff_t>(end), text.end());
  text.erase(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(begin));
}

// 'CFStringFindAndReplace()' - Replace, in one pass, the occurrences of stringToFind in
// rangeToSearch as they are before the pass (the replacements are not searched again);
// the number replaced. 0, with nothing changed, for a bad range or when the result would
// pass the capacity limit. Linear in the string's length.
CFIndex CFStringFindAndReplace(CFMutableStringRef theString, CFStringRef stringToFind,
                               CFStringRef replacementString, CFRange rangeToSearch,
                               CFStringCompareFlags compareOptions) {
  cf::String* target = cf::asMutableString(theString);
  const cf::String* find = cf::asString(stringToFind);
  const cf::String* replacement = cf::asString(replacementString);
  if (!target || !find || !replacement) return 0;
  if (rangeToSearch.location < 0 || rangeToSearch.length < 0 ||
      rangeToSearch.location > target->length() - rangeToSearch.length)
    return 0;
  return cf::guarded(CFIndex{0}, [&]() -> CFIndex {
    // The needle or the replacement may be theString itself, whose units are replaced:
    // only then are they copied.
    cf::Units needleCopy, withCopy;
    const cf::Units* needle = &find->units();
    const cf::Units* with = &replacement->units();
    if (find == target) needle = &(needleCopy = find->units());
    if (replacement == target) with = &(withCopy = replacement->units());
    cf::Units& text = target->units();
    const size_t start = static_cast<size_t>(rangeToSearch.location);
    const size_t length = static_cast<size_t>(rangeToSearch.length);

    // Count first, then build the result in one buffer: no list of positions, so the
    // peak is the text, the result and the needle.
    size_t count = 0;
    cf::forEachOccurrence(text, start, length, *needle, compareOptions, false, [&count](size_t) { ++count; });
    if (count == 0) return 0;
    const size_t m = needle->size(), w = with->size();
    const size_t newLength = text.size() - count * m + count * w;
    if (!target->fits(newLength)) return 0;

    // Forwards the pieces go in from the front; backwards, as the occurrences come from
    // the end, from the back.
    cf::Units result(newLength);
    const bool backwards = compareOptions & kCFCompareBackwards;
    size_t from = backwards ? text.size() : 0;  // the text not yet copied ends (begins) here
    size_t to = backwards ? newLength : 0;
    cf::forEachOccurrence(text, start, length, *needle, compareOptions, false, [&](size_t at) {
      if (backwards) {
        to -= from - (at + m);
        std::copy(text.begin() + static_cast<std::ptrdiff_t>(at + m),
                  text.begin() + static_cast<std::ptrdiff_t>(from),
                  result.begin() + static_cast<std::ptrdiff_t>(to));
        to -= w;
        std::copy(with->begin(), with->end(), result.begin() + static_cast<std::ptrdiff_t>(to));
        from = at;
      } else {
        to = static_cast<size_t>(std::copy(text.begin() + static_cast<std::ptrdiff_t>(from),
                                           text.begin() + static_cast<std::ptrdiff_t>(at),
                                           result.begin() + static_cast<std::ptrdiff_t>(to)) -
                                 result.begin());
        to = static_cast<size_t>(
            std::copy(with->begin(), with->end(), result.begin() + static_cast<std::ptrdiff_t>(to)) -
            result.begin());
        from = at + m;
      }
    });
    if (backwards)
      std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(from), result.begin());
    else
      std::copy(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(),
                result.begin() + static_cast<std::ptrdiff_t>(to));
    text.swap(result);
    return static_cast<CFIndex>(count);
  });
}

// 'CFStringReplaceAll()' - Make replacement's text the whole text.
void CFStringReplaceAll(CFMutableStringRef theString, CFStringRef replacement) {
  cf::String* target = cf::asMutableString(theString);
  const cf::String* source = cf::asString(replacement);
  if (!target || !source || !target->fits(source->units().size())) return;
  cf::guarded([&] {
    cf::Units copy = source->units();
    target->units().swap(copy);
  });
}

// 'CFStringReplace()' - Replace the units in range with replacement's text; a range
// outside the text, or a result past the capacity, changes nothing.
void CFStringReplace(CFMutableStringRef theString, CFRange range, CFStringRef replacement) {
  cf::String* target = cf::asMutableString(theString);
  const cf::String* source = cf::asString(replacement);
  if (!target || !source || range.location < 0 || range.length < 0 ||
      range.location + range.length > target->length() ||
      !target->fits(target->length() - range.length + source->length()))
    return;
  cf::guarded([&] {
    cf::Units copy = source->units();  // replacement may be theString itself
    cf::Units& units = target->units();
    cf::reserveFor(units, units.size() - static_cast<size_t>(range.length) + copy.size());
    auto first = units.begin() + range.location;
    first = units.erase(first, first + range.length);
    units.insert(first, copy.begin(), copy.end());
  });
}
