// StringSearch.cpp - case folding and a linear (Knuth-Morris-Pratt) occurrence search.
#include "StringSearch.h"

#include <algorithm>
#include <iterator>

namespace cf {

UniChar foldCase(UniChar u) {
  if (u < 0x80) return (u >= 'A' && u <= 'Z') ? static_cast<UniChar>(u + 0x20) : u;
  if (u >= 0xC0 && u <= 0xDE && u != 0xD7) return static_cast<UniChar>(u + 0x20);
  // Latin Extended-A: pairs with the capital first, shifted by one between 0x138 and 0x149
  // and again from 0x179.
  if ((u >= 0x100 && u <= 0x137) || (u >= 0x14A && u <= 0x177))
    return (u % 2 == 0) ? static_cast<UniChar>(u + 1) : u;
  if ((u >= 0x139 && u <= 0x148) || (u >= 0x179 && u <= 0x17E))
    return (u % 2 == 1) ? static_cast<UniChar>(u + 1) : u;
  if (u == 0x178) return 0xFF;
  if (u >= 0x391 && u <= 0x3AB && u != 0x3A2) return static_cast<UniChar>(u + 0x20);
  if (u >= 0x410 && u <= 0x42F) return static_cast<UniChar>(u + 0x20);
  if (u >= 0x400 && u <= 0x40F) return static_cast<UniChar>(u + 0x50);
  return u;
}

namespace {

// Knuth-Morris-Pratt over [first, last) for [nFirst, nLast); calls found(offset) with
// each occurrence's offset from first, skipping past a match so that none overlap.
template <typename It, typename Found>
void kmp(It first, It last, It nFirst, It nLast, bool fold, bool firstOnly, Found found) {
  auto key = [fold](UniChar u) { return fold ? foldCase(u) : u; };
  const size_t m = static_cast<size_t>(std::distance(nFirst, nLast));
  std::vector<UniChar> needle;
  needle.reserve(m);
  for (It it = nFirst; it != nLast; ++it) needle.push_back(key(*it));
  std::vector<size_t> failure(m, 0);
  for (size_t i = 1, k = 0; i < m; ++i) {
    while (k > 0 && needle[i] != needle[k]) k = failure[k - 1];
    if (needle[i] == needle[k]) ++k;
    failure[i] = k;
  }
  size_t matched = 0;
  size_t offset = 0;
  for (It it = first; it != last; ++it, ++offset) {
    UniChar u = key(*it);
    while (matched > 0 && u != needle[matched]) matched = failure[matched - 1];
    if (u == needle[matched]) ++matched;
    if (matched == m) {
      found(offset + 1 - m);
      if (firstOnly) return;
      matched = 0;
    }
  }
}

}  // namespace

void forEachOccurrence(const Units& text, size_t start, size_t length, const Units& needle,
                       CFStringCompareFlags options, bool firstOnly,
                       const std::function<void(size_t)>& found) {
  const size_t m = needle.size();
  if (m == 0 || m > length) return;
  const bool fold = options & kCFCompareCaseInsensitive;
  const bool backwards = options & kCFCompareBackwards;

  if (options & kCFCompareAnchored) {
    size_t at = backwards ? start + length - m : start;
    for (size_t i = 0; i < m; ++i) {
      UniChar a = text[at + i], b = needle[i];
      if (fold ? foldCase(a) != foldCase(b) : a != b) return;
    }
    found(at);
    return;
  }

  auto first = text.begin() + static_cast<std::ptrdiff_t>(start);
  auto last = first + static_cast<std::ptrdiff_t>(length);
  if (!backwards) {
    kmp(first, last, needle.begin(), needle.end(), fold, firstOnly,
        [&](size_t offset) { found(start + offset); });
  } else {
    // Search the reversed text for the reversed needle; an occurrence at reversed offset r
    // starts at length - r - m.
    kmp(std::make_reverse_iterator(last), std::make_reverse_iterator(first), needle.rbegin(), needle.rend(),
        fold, firstOnly, [&](size_t r) { found(start + length - r - m); });
  }
}

std::vector<size_t> findOccurrences(const Units& text, size_t start, size_t length, const Units& needle,
                                    CFStringCompareFlags options, bool firstOnly) {
  std::vector<size_t> positions;
  forEachOccurrence(text, start, length, needle, options, firstOnly,
                    [&positions](size_t at) { positions.push_back(at); });
  if (options & kCFCompareBackwards) std::reverse(positions.begin(), positions.end());
  return positions;
}

}  // namespace cf
