// StringPropertyTest.cpp - find-and-replace against a plain reference over many random
// texts, and encoding round trips over random UTF-16 texts (fixed seeds: reproducible).
#include <cfref/CFRef.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <vector>

#include "LiveObjectTest.h"

namespace {

using cf::CFRef;
using Units = std::vector<UniChar>;
using Str = CFRef<CFStringRef>;
using MStr = CFRef<CFMutableStringRef>;

// Both tests draw random UTF-16 units from a small, chosen set and compare the library with a
// simpler model. Failure messages carry the round number, which together with the fixed seed is
// enough to find the input again.
class StringPropertyTest : public LiveObjectTest {};

Units unitsOf(CFStringRef s) {
  Units units(static_cast<size_t>(CFStringGetLength(s)));
  CFStringGetCharacters(s, CFRangeMake(0, CFStringGetLength(s)), units.data());
  return units;
}

// An empty vector may pass a null pointer here, which the create call accepts when the count is 0.
Str stringOf(const Units& units) {
  return Str::adopt(CFStringCreateWithCharacters(nullptr, units.data(), static_cast<CFIndex>(units.size())));
}

// Folds ASCII letters only, for instance 'A' (65) to 'a' (97). That is enough because the test
// alphabet has no other letters; adding accented ones would need more here.
UniChar fold(UniChar u) {
  return (u >= 'A' && u <= 'Z') ? static_cast<UniChar>(u + 32) : u;
}

// The plain quadratic reading of one replacement pass.
CFIndex referenceReplace(Units& text, const Units& find, const Units& with, size_t start, size_t length,
                         CFStringCompareFlags options) {
  const bool fold_ = options & kCFCompareCaseInsensitive;
  // Does no bounds check: callers must make sure that at + find.size() stays within the text.
  auto matchAt = [&](size_t at) {
    for (size_t k = 0; k < find.size(); ++k) {
      UniChar a = text[at + k], b = find[k];
      if (fold_ ? fold(a) != fold(b) : a != b) return false;
    }
    return true;
  };
  const size_t m = find.size();
  std::vector<size_t> hits;
  // An empty find text would match without advancing and loop forever. Requiring m <= length also
  // keeps start + length - m from wrapping around, as these are unsigned values.
  if (m > 0 && m <= length) {
    // An anchored search has one candidate, at the start of the range or, when backwards, flush
    // with its end, so it replaces at most once.
    if (options & kCFCompareAnchored) {
      size_t at = (options & kCFCompareBackwards) ? start + length - m : start;
      if (matchAt(at)) hits.push_back(at);
    } else if (options & kCFCompareBackwards) {
      // Direction matters when matches overlap: for "aa" in "aaa", this scan hits index 1, while
      // the forward scan hits index 0. Here end cannot drop below zero, because the loop runs only
      // while it is at least m.
      for (size_t end = start + length; end >= start + m;) {
        if (matchAt(end - m)) {
          // Hits are found from right to left, but the rebuild below needs them in ascending
          // order, so each goes to the front.
          hits.insert(hits.begin(), end - m);
          end -= m;
        } else {
          --end;
        }
      }
    } else {
      for (size_t at = start; at + m <= start + length;) {
        if (matchAt(at)) {
          hits.push_back(at);
          at += m;
        } else {
          ++at;
        }
      }
    }
  }
  Units result;
  size_t copied = 0;
  // The result is built from the untouched text, so inserted replacements are never searched
  // themselves.
  for (size_t at : hits) {
    result.insert(result.end(), text.begin() + static_cast<std::ptrdiff_t>(copied),
                  text.begin() + static_cast<std::ptrdiff_t>(at));
    result.insert(result.end(), with.begin(), with.end());
    copied = at + m;
  }
  // Copies what follows the last hit, including text beyond the range; with no hits this is the
  // whole text.
  result.insert(result.end(), text.begin() + static_cast<std::ptrdiff_t>(copied), text.end());
  text.swap(result);
  return static_cast<CFIndex>(hits.size());
}

TEST_F(StringPropertyTest, FindAndReplaceMatchesTheReference) {
  std::mt19937 random(20261223);
  // A small alphabet makes matches frequent, and the a/A pair exercises case folding. The upper
  // bound 6 in pick is the last index and must follow any change to this list.
  const UniChar alphabet[] = {'a', 'A', 'b', '<', '>', '2', '0'};
  auto pick = [&](size_t maxLength, size_t minLength) {
    Units units(std::uniform_int_distribution<size_t>(minLength, maxLength)(random));
    for (UniChar& u : units) u = alphabet[std::uniform_int_distribution<size_t>(0, 6)(random)];
    return units;
  };
  const CFStringCompareFlags optionSets[] = {0,
                                             kCFCompareBackwards,
                                             kCFCompareCaseInsensitive,
                                             kCFCompareCaseInsensitive | kCFCompareBackwards,
                                             kCFCompareAnchored,
                                             kCFCompareAnchored | kCFCompareBackwards};
  for (int round = 0; round < 3000; ++round) {
    Units text = pick(40, 0);
    // At least one unit, so an empty find text is not tested here. The replacement may be empty,
    // which turns the call into a deletion.
    Units find = pick(3, 1);
    Units with = pick(4, 0);
    // The start may equal the text length, giving an empty range; the length is then drawn so that
    // the range never passes the end.
    size_t start = std::uniform_int_distribution<size_t>(0, text.size())(random);
    size_t length = std::uniform_int_distribution<size_t>(0, text.size() - start)(random);
    // Cycling through the six sets gives each of them 500 of the 3000 rounds.
    CFStringCompareFlags options = optionSets[round % 6];

    auto work = MStr::adopt(CFStringCreateMutableCopy(nullptr, 0, stringOf(text).get()));
    CFIndex count = CFStringFindAndReplace(
        work.get(), stringOf(find).get(), stringOf(with).get(),
        CFRangeMake(static_cast<CFIndex>(start), static_cast<CFIndex>(length)), options);
    Units expected = text;
    CFIndex expectedCount = referenceReplace(expected, find, with, start, length, options);
    ASSERT_EQ(count, expectedCount) << "round " << round;
    ASSERT_EQ(unitsOf(work.get()), expected) << "round " << round;
  }
}

// Which random texts each encoding takes: exactly those it can hold, and they come back.
TEST_F(StringPropertyTest, EncodingsConvertExactlyWhatTheyCanHold) {
  std::mt19937 random(7);
  // Holds values at the edges of the encodings, such as 0x7F and 0xFF, and both halves of a
  // surrogate pair. Since units are drawn independently, the halves turn up paired, reversed and
  // alone.
  const UniChar pool[] = {'a',   '~',    '\\',   0x7F,   0xA0,   0xE9,   0xFF,
                          0x152, 0x20AC, 0x2022, 0x65E5, 0xFF76, 0xD83D, 0xDE00};
  struct Rule {
    CFStringEncoding encoding;
    // Null means that the test makes no claim about which texts convert; those encodings are
    // checked only for coming back unchanged.
    bool (*holds)(const Units&);
  } rules[] = {
      {kCFStringEncodingASCII,
       [](const Units& u) { return std::all_of(u.begin(), u.end(), [](UniChar c) { return c < 0x80; }); }},
      {kCFStringEncodingISOLatin1,
       [](const Units& u) { return std::all_of(u.begin(), u.end(), [](UniChar c) { return c <= 0xFF; }); }},
      {kCFStringEncodingUTF8,
       [](const Units& u) {
         for (size_t i = 0; i < u.size(); ++i) {
           bool high = u[i] >= 0xD800 && u[i] <= 0xDBFF, low = u[i] >= 0xDC00 && u[i] <= 0xDFFF;
           // A low surrogate seen here has no high one before it, since a valid pair is skipped as
           // a whole below. So D83D DE00 passes, while DE00 D83D fails at once.
           if (low) return false;
           if (high) {
             if (i + 1 >= u.size() || u[i + 1] < 0xDC00 || u[i + 1] > 0xDFFF) return false;
             ++i;
           }
         }
         return true;
       }},
      {kCFStringEncodingMacRoman, nullptr},
      {kCFStringEncodingWindowsLatin1, nullptr},
      {kCFStringEncodingMacJapanese, nullptr},
  };
  for (int round = 0; round < 400; ++round) {
    Units units(std::uniform_int_distribution<size_t>(0, 6)(random));
    for (UniChar& u : units) u = pool[std::uniform_int_distribution<size_t>(0, std::size(pool) - 1)(random)];
    Str s = stringOf(units);
    for (const Rule& rule : rules) {
      // Six units need at most 18 bytes in UTF-8 plus a terminator, so a failure here means the
      // text does not convert, not that the room ran out.
      char buffer[64];
      bool converted = CFStringGetCString(s.get(), buffer, sizeof buffer, rule.encoding);
      if (rule.holds) {
        EXPECT_EQ(converted, rule.holds(units)) << "round " << round << " encoding " << rule.encoding;
      }
      if (!converted) continue;
      // The pool has no zero unit, so the C string cannot end early and lose part of the text.
      auto back = Str::adopt(CFStringCreateWithCString(nullptr, buffer, rule.encoding));
      ASSERT_NE(back.get(), nullptr);
      EXPECT_EQ(unitsOf(back.get()), units) << "round " << round << " encoding " << rule.encoding;
    }
  }
}

}  // namespace
