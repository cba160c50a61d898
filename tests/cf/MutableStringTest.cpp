// MutableStringTest.cpp - appends, the capacity limit, padding, trimming, find and
// find-and-replace.
#include <cfref/CFRef.h>

#include <string>
#include <vector>

#include "LiveObjectTest.h"

namespace {

using cf::CFRef;
using Str = CFRef<CFStringRef>;
using MStr = CFRef<CFMutableStringRef>;

// The tests run under the live-object check of LiveObjectTest, so a string created with a +1
// result must sit in a holder, or TearDown reports it as a leak.
class MutableStringTest : public LiveObjectTest {};

// The holder adopts the create call's +1 reference, so the caller gets the sole owner. A maxLength
// of 0 sets no limit; a positive one counts UTF-16 units. Since an append past the limit is
// refused whole, text longer than maxLength would leave the string empty, not cut short.
MStr mutableOf(const char* text, CFIndex maxLength = 0) {
  auto m = MStr::adopt(CFStringCreateMutable(nullptr, maxLength));
  CFStringAppendCString(m.get(), text, kCFStringEncodingUTF8);
  return m;
}

TEST_F(MutableStringTest, AppendsOfEveryKind) {
  auto m = MStr::adopt(CFStringCreateMutable(nullptr, 0));
  CFStringAppend(m.get(), CFSTR("a"));
  // Byte E9 is U+00E9 in Latin 1, so it reads back below as the two UTF-8 bytes C3 A9.
  CFStringAppendCString(m.get(), "\xE9", kCFStringEncodingISOLatin1);
  const UniChar units[] = {'<', '2', '0', '>'};
  CFStringAppendCharacters(m.get(), units, 4);
  CFStringAppendFormat(m.get(), nullptr, CFSTR("%d"), 42);
  EXPECT_EQ(TextOf(m.get()), "a\xC3\xA9<20>42");
  // The text is 8 units long here and doubles to 16. The source is the string being grown, so its
  // units must still be readable while the storage changes.
  CFStringAppend(m.get(), m.get());  // itself
  EXPECT_EQ(TextOf(m.get()), "a\xC3\xA9<20>42a\xC3\xA9<20>42");
}

// Appends that fit in the room a string already has (grown to 8 units by its first) take
// the string's own text as well as any, and keep to the capacity limit.
TEST_F(MutableStringTest, AppendsIntoRoomTakeTheirOwnTextAndKeepTheLimit) {
  auto m = mutableOf("ab");
  CFStringAppend(m.get(), m.get());
  EXPECT_EQ(TextOf(m.get()), "abab");
  // 4 + 4 fills the 8 units of room exactly; the next append needs 16.
  CFStringAppend(m.get(), m.get());
  EXPECT_EQ(TextOf(m.get()), "abababab");
  CFStringAppend(m.get(), m.get());  // past the room: the text grows
  EXPECT_EQ(TextOf(m.get()), "abababababababab");

  // The limit of 5 is lower than the 8 units of room, so checking only the room would let the text
  // grow too far. 2 + 2 = 4 is accepted, 4 + 4 = 8 is refused, "c" then reaches exactly 5, and
  // after that even one more unit is refused.
  auto limited = mutableOf("ab", 5);
  CFStringAppend(limited.get(), limited.get());
  CFStringAppend(limited.get(), limited.get());  // would be 8
  EXPECT_EQ(TextOf(limited.get()), "abab");
  const UniChar c = 'c', d = 'd';
  CFStringAppendCharacters(limited.get(), &c, 1);
  CFStringAppendCharacters(limited.get(), &d, 1);  // would be 6
  CFStringAppend(limited.get(), CFSTR("e"));
  EXPECT_EQ(TextOf(limited.get()), "ababc");
}

TEST_F(MutableStringTest, BadAppendsChangeNothing) {
  // These append calls report no error, so the unchanged text is the only evidence of a refusal.
  // The bad inputs are a null source, a byte that cannot occur in UTF-8, an unknown encoding, a
  // negative count and a null target.
  auto m = mutableOf("keep");
  CFStringAppend(m.get(), nullptr);
  CFStringAppendCString(m.get(), nullptr, kCFStringEncodingUTF8);
  CFStringAppendCString(m.get(), "\xFF", kCFStringEncodingUTF8);
  CFStringAppendCString(m.get(), "x", 0x12345);
  CFStringAppendCharacters(m.get(), nullptr, 3);
  const UniChar u = 'x';
  CFStringAppendCharacters(m.get(), &u, -1);
  CFStringAppend(nullptr, CFSTR("x"));
  EXPECT_EQ(TextOf(m.get()), "keep");
}

TEST_F(MutableStringTest, CapacityLimitRefusesWholeChanges) {
  auto m = MStr::adopt(CFStringCreateMutable(nullptr, 4));
  CFStringAppend(m.get(), CFSTR("abc"));
  CFStringAppend(m.get(), CFSTR("de"));  // would be 5
  EXPECT_EQ(TextOf(m.get()), "abc");
  CFStringAppend(m.get(), CFSTR("d"));
  EXPECT_EQ(TextOf(m.get()), "abcd");
  CFStringAppendCString(m.get(), "e", kCFStringEncodingASCII);
  // Padding to 6 would pass the limit of 4, so the call does nothing.
  CFStringPad(m.get(), CFSTR("#"), 6, 0);
  EXPECT_EQ(TextOf(m.get()), "abcd");
  // Replacing "a" by "xx" would make 5 units. The refusal shows in the returned count of 0 as well
  // as in the text.
  EXPECT_EQ(CFStringFindAndReplace(m.get(), CFSTR("a"), CFSTR("xx"), CFRangeMake(0, 4), 0), 0);
  EXPECT_EQ(TextOf(m.get()), "abcd");
  // A copy that cannot hold its source is null rather than truncated; a limit equal to the
  // source's length is enough.
  EXPECT_EQ(CFStringCreateMutableCopy(nullptr, 3, CFSTR("abcd")), nullptr);
  auto fits = MStr::adopt(CFStringCreateMutableCopy(nullptr, 4, CFSTR("abcd")));
  EXPECT_EQ(TextOf(fits.get()), "abcd");
}

TEST_F(MutableStringTest, PadMakesHashesAndTruncates) {
  struct Case {
    const char* start;
    const char* pad;
    // The total length wanted, not the number of units to add: a larger value pads, a smaller one
    // truncates, and a negative one changes nothing.
    CFIndex length;
    // Where in the pad string the filling starts; from there it wraps around. "ab" padded to 7
    // with "xyz" from index 1 needs five units and takes y, z, x, y, z, giving "abyzxyz".
    CFIndex index;
    const char* expected;
  } cases[] = {
      {"", "#", 4, 0, "####"},        {"", "#", 0, 0, ""},
      {"ab", "xyz", 7, 1, "abyzxyz"}, {"abcdef", "#", 2, 0, "ab"},
      {"ab", "#", -1, 0, "ab"},       {"ab", "#", 4, 1, "ab"},  // index past the pad: nothing
      {"ab", "", 4, 0, "ab"},
  };
  for (const auto& c : cases) {
    auto m = mutableOf(c.start);
    auto pad = StringOf(c.pad);
    CFStringPad(m.get(), pad.get(), c.length, c.index);
    EXPECT_EQ(TextOf(m.get()), c.expected) << c.start << " " << c.length;
  }
  auto m = mutableOf("ab");
  CFStringPad(m.get(), nullptr, 1, 0);  // truncation needs no pad string
  EXPECT_EQ(TextOf(m.get()), "a");
}

TEST_F(MutableStringTest, TrimRemovesEveryLeadingAndTrailingOccurrence) {
  struct Case {
    const char* start;
    // Removed only as a whole, not as a set of characters: "aba" loses its leading "ab" and keeps
    // the "a" that is left. An empty trim string removes nothing.
    const char* trim;
    const char* expected;
  } cases[] = {
      {"User Name:", ":", "User Name"}, {"::PIN::", ":", "PIN"}, {":::", ":", ""}, {"a:b", ":", "a:b"},
      {"ababXab", "ab", "X"},           {"aba", "ab", "a"},      {"x", "", "x"},
  };
  for (const auto& c : cases) {
    auto m = mutableOf(c.start);
    auto trim = StringOf(c.trim);
    CFStringTrim(m.get(), trim.get());
    EXPECT_EQ(TextOf(m.get()), c.expected) << c.start;
  }
  // The bytes E3 80 80 are U+3000, the ideographic space, so whitespace here goes beyond the ASCII
  // characters.
  auto w = mutableOf(" \t\n text \xE3\x80\x80\r\n");
  CFStringTrimWhitespace(w.get());
  EXPECT_EQ(TextOf(w.get()), "text");
}

TEST_F(MutableStringTest, FindAndReplaceCases) {
  struct Case {
    const char* text;
    const char* find;
    const char* with;
    CFIndex location;  // -1: the whole text
    CFIndex length;
    CFStringCompareFlags options;
    // The number of replacements made, which is also the call's return value. For "aaa" with "a"
    // replaced by "aa" it is 3: searching the inserted text again would find new matches without
    // end.
    CFIndex count;
    const char* expected;
  } cases[] = {
      {"a<20>b<20>c", "<20>", " ", -1, 0, 0, 2, "a b c"},
      {"a<20>b<20>c", "<20>", " ", -1, 0, kCFCompareBackwards, 2, "a b c"},
      // One pass: text produced by the pass is not searched again.
      {"<3C>20>", "<3C>", "<", -1, 0, kCFCompareBackwards, 1, "<20>"},
      {"aaa", "a", "aa", -1, 0, 0, 3, "aaaaaa"},
      // Overlapping occurrences: forwards takes the first, backwards the last.
      {"aaa", "aa", "X", -1, 0, 0, 1, "Xa"},
      {"aaa", "aa", "X", -1, 0, kCFCompareBackwards, 1, "aX"},
      {"abAB", "ab", "-", -1, 0, kCFCompareCaseInsensitive, 2, "--"},
      {"abAB", "ab", "-", -1, 0, 0, 1, "-AB"},
      {"<2c><2C>", "<2C>", ",", -1, 0, kCFCompareBackwards, 1, "<2c>,"},
      // The range limits the search.
      {"x.x.x", ".", "", 2, 3, 0, 1, "x.xx"},
      {"x.x.x", ".", "", 0, 1, 0, 0, "x.x.x"},
      // Anchored: only at the start, or the end when backwards.
      {"abab", "ab", "X", -1, 0, kCFCompareAnchored, 1, "Xab"},
      {"abab", "ab", "X", -1, 0, kCFCompareAnchored | kCFCompareBackwards, 1, "abX"},
      {"nothing", "<20>", " ", -1, 0, 0, 0, "nothing"},
      {"", "<20>", " ", -1, 0, 0, 0, ""},
      {"abc", "", "x", -1, 0, 0, 0, "abc"},
  };
  for (const auto& c : cases) {
    auto m = mutableOf(c.text);
    auto find = StringOf(c.find);
    auto with = StringOf(c.with);
    // Ranges count UTF-16 units from the start of the text. In "x.x.x" the range at 2 with length
    // 3 covers "x.x", so only the second dot goes and "x.xx" remains; the range at 0 with length 1
    // holds no dot at all.
    CFRange range =
        c.location < 0 ? CFRangeMake(0, CFStringGetLength(m.get())) : CFRangeMake(c.location, c.length);
    EXPECT_EQ(CFStringFindAndReplace(m.get(), find.get(), with.get(), range, c.options), c.count) << c.text;
    EXPECT_EQ(TextOf(m.get()), c.expected) << c.text << " find " << c.find;
  }
}

TEST_F(MutableStringTest, FindAndReplaceRefusesBadArguments) {
  auto m = mutableOf("abc");
  // Bad ranges are refused, not clamped. This one starts on the "b" but ends at 4, past the length
  // of 3; clamping it would find the "b" and return 1.
  EXPECT_EQ(CFStringFindAndReplace(m.get(), CFSTR("b"), CFSTR("x"), CFRangeMake(1, 3), 0), 0);
  EXPECT_EQ(CFStringFindAndReplace(m.get(), CFSTR("b"), CFSTR("x"), CFRangeMake(-1, 2), 0), 0);
  EXPECT_EQ(CFStringFindAndReplace(m.get(), CFSTR("b"), CFSTR("x"), CFRangeMake(0, -1), 0), 0);
  EXPECT_EQ(CFStringFindAndReplace(m.get(), nullptr, CFSTR("x"), CFRangeMake(0, 3), 0), 0);
  EXPECT_EQ(CFStringFindAndReplace(m.get(), CFSTR("b"), nullptr, CFRangeMake(0, 3), 0), 0);
  EXPECT_EQ(CFStringFindAndReplace(nullptr, CFSTR("b"), CFSTR("x"), CFRangeMake(0, 3), 0), 0);
  // The cast only satisfies the parameter type. The object is still a shared constant, so the call
  // must refuse it, and the constant's text is checked afterwards.
  EXPECT_EQ(CFStringFindAndReplace(const_cast<CFMutableStringRef>(CFSTR("abc")), CFSTR("b"), CFSTR("x"),
                                   CFRangeMake(0, 3), 0),
            0);
  EXPECT_EQ(TextOf(m.get()), "abc");
  EXPECT_EQ(TextOf(CFSTR("abc")), "abc");
  // The string itself as pattern or replacement.
  EXPECT_EQ(CFStringFindAndReplace(m.get(), m.get(), m.get(), CFRangeMake(0, 3), 0), 1);
  // Replacing the whole text by itself counts as one replacement and must leave the same three
  // units, although pattern, replacement and target share one object.
  EXPECT_EQ(TextOf(m.get()), "abc");
}

TEST_F(MutableStringTest, FindGivesFirstOrLastRange) {
  CFRange r = CFStringFind(CFSTR("a-b-c"), CFSTR("-"), 0);
  EXPECT_EQ(r.location, 1);
  EXPECT_EQ(r.length, 1);
  r = CFStringFind(CFSTR("a-b-c"), CFSTR("-"), kCFCompareBackwards);
  // A backward search still reports the location counted from the start of the text.
  EXPECT_EQ(r.location, 3);
  r = CFStringFind(CFSTR("a-b-c"), CFSTR("+"), 0);
  EXPECT_EQ(r.location, kCFNotFound);
  EXPECT_EQ(r.length, 0);
  // A null string gives the same not-found result as a search without a match.
  EXPECT_EQ(CFStringFind(nullptr, CFSTR("a"), 0).location, kCFNotFound);
}

TEST_F(MutableStringTest, ReplaceAll) {
  auto m = mutableOf("old");
  CFStringReplaceAll(m.get(), CFSTR("new text"));
  EXPECT_EQ(TextOf(m.get()), "new text");
  // A null replacement is ignored; it does not empty the string.
  CFStringReplaceAll(m.get(), nullptr);
  EXPECT_EQ(TextOf(m.get()), "new text");
}

// The special-character codec's decoding: six backward passes in a fixed order over a copy
// whose capacity is the source's length; an escape-like text survives a round trip.
TEST_F(MutableStringTest, DecodingPassesDoNotSearchTheirOwnOutput) {
  // In the first case no "<20>" exists when that pass runs. The later passes turn "<3C>" into "<"
  // and "<3E>" into ">", which leaves a literal "<20>" that no later pass searches for. Lower-case
  // "<2c>" and the unlisted "<41>" stay as they are.
  struct Case {
    const char* encoded;
    const char* decoded;
  } cases[] = {
      {"<3C>20<3E>", "<20>"},   {"1<20><3C><20>2", "1 < 2"}, {"a<20>b", "a b"},
      {"<2c><41>", "<2c><41>"}, {"<3C>3C<3E><3E>", "<3C>>"},
  };
  // The order matters: if the passes for "<3C>" and "<3E>" came before the one for "<20>", the
  // text "<3C>20<3E>" would first become "<20>" and then a space.
  const CFStringRef order[][2] = {{CFSTR("<20>"), CFSTR(" ")}, {CFSTR("<27>"), CFSTR("'")},
                                  {CFSTR("<2C>"), CFSTR(",")}, {CFSTR("<3D>"), CFSTR("=")},
                                  {CFSTR("<3C>"), CFSTR("<")}, {CFSTR("<3E>"), CFSTR(">")}};
  for (const auto& c : cases) {
    auto source = Str::adopt(CFStringCreateWithCString(nullptr, c.encoded, kCFStringEncodingASCII));
    // A capacity equal to the source's length is enough, since a replacement turns four units into
    // one and the text can only shrink.
    auto work =
        MStr::adopt(CFStringCreateMutableCopy(nullptr, CFStringGetLength(source.get()), source.get()));
    ASSERT_NE(work.get(), nullptr);
    // The range is taken anew for each pass. After a replacement the old length would reach past
    // the end, and the call would refuse the range and decode nothing.
    for (const auto& pass : order)
      CFStringFindAndReplace(work.get(), pass[0], pass[1], CFRangeMake(0, CFStringGetLength(work.get())),
                             kCFCompareBackwards);
    EXPECT_EQ(TextOf(work.get()), c.decoded) << c.encoded;
  }
}

}  // namespace
