// StringSearch.h - private: case folding and occurrence search for compare, find and
// find-and-replace.
#pragma once

#include <CoreFoundation/CFString.h>

#include <functional>
#include <vector>

#include "StringObject.h"

namespace cf {

// The unit with case folded to lower case (ASCII, Latin-1, Latin Extended-A, basic Greek
// and Cyrillic); other units unchanged.
UniChar foldCase(UniChar unit);

// Starting positions, ascending, of the occurrences of needle inside text[start,
// start+length). Occurrences do not overlap; with kCFCompareBackwards they are taken from
// the end towards the start (so "aa" in "aaa" is found at 1, not 0). kCFCompareAnchored
// admits only an occurrence at the range's start (its end when backwards);
// kCFCompareCaseInsensitive folds case. firstOnly stops at the first one found in the
// search direction. Linear in length + needle length. An empty needle is never found.
std::vector<size_t> findOccurrences(const Units& text, size_t start, size_t length, const Units& needle,
                                    CFStringCompareFlags options, bool firstOnly);

// 'forEachOccurrence()' - The same occurrences, one call of found(position) each, in
// search order (descending with kCFCompareBackwards), without storing them.
void forEachOccurrence(const Units& text, size_t start, size_t length, const Units& needle,
                       CFStringCompareFlags options, bool firstOnly,
                       const std::function<void(size_t)>& found);

}  // namespace cf
