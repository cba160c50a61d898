// StringCompare.cpp - comparing strings and finding one in another.
#include <CoreFoundation/CFString.h>

#include <algorithm>

#include "StringObject.h"
#include "StringSearch.h"

namespace {

bool startsWith(const cf::Units& text, const cf::Units& prefix, size_t at) {
  if (prefix.empty() || prefix.size() > text.size() - at) return false;
  return std::equal(prefix.begin(), prefix.end(), text.begin() + static_cast<std::ptrdiff_t>(at));
}

}  // namespace

// 'CFStringCompare()' - Order of two strings by UTF-16 units (case folded with
// kCFCompareCaseInsensitive). A null string sorts before every string.
CFComparisonResult CFStringCompare(CFStringRef theString1, CFStringRef theString2,
                                   CFStringCompareFlags compareOptions) {
  const cf::String* a = cf::asString(theString1);
  const cf::String* b = cf::asString(theString2);
  if (!a || !b) return (a == b) ? kCFCompareEqualTo : (a ? kCFCompareGreaterThan : kCFCompareLessThan);
  const bool fold = compareOptions & kCFCompareCaseInsensitive;
  const cf::Units& x = a->units();
  const cf::Units& y = b->units();
  const size_t n = std::min(x.size(), y.size());
  for (size_t i = 0; i < n; ++i) {
    UniChar u = fold ? cf::foldCase(x[i]) : x[i];
    UniChar v = fold ? cf::foldCase(y[i]) : y[i];
    if (u != v) return u < v ? kCFCompareLessThan : kCFCompareGreaterThan;
  }
  if (x.size() == y.size()) return kCFCompareEqualTo;
  return x.size() < y.size() ? kCFCompareLessThan : kCFCompareGreaterThan;
}

// 'CFStringHasPrefix()' - Whether theString begins with prefix; false for an empty prefix.
Boolean CFStringHasPrefix(CFStringRef theString, CFStringRef prefix) {
  const cf::String* text = cf::asString(theString);
  const cf::String* start = cf::asString(prefix);
  return text && start && startsWith(text->units(), start->units(), 0);
}

// 'CFStringHasSuffix()' - Whether theString ends with suffix; false for an empty suffix.
Boolean CFStringHasSuffix(CFStringRef theString, CFStringRef suffix) {
  const cf::String* text = cf::asString(theString);
  const cf::String* end = cf::asString(suffix);
  if (!text || !end || end->units().size() > text->units().size()) return false;
  return startsWith(text->units(), end->units(), text->units().size() - end->units().size());
}

// 'CFStringFind()' - Range of the first occurrence (the last with kCFCompareBackwards);
// {kCFNotFound, 0} when there is none.
CFRange CFStringFind(CFStringRef theString, CFStringRef stringToFind, CFStringCompareFlags compareOptions) {
  CFRange none = {kCFNotFound, 0};
  const cf::String* text = cf::asString(theString);
  const cf::String* needle = cf::asString(stringToFind);
  if (!text || !needle) return none;
  return cf::guarded(none, [&] {
    auto found =
        cf::findOccurrences(text->units(), 0, text->units().size(), needle->units(), compareOptions, true);
    if (found.empty()) return none;
    return CFRange{static_cast<CFIndex>(found.front()), needle->length()};
  });
}
