// StringTest.cpp - string creation, encodings, conversion into buffers, access and compare.
#include <cfref/CFRef.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "LiveObjectTest.h"

namespace {

using cf::CFRef;
using Str = CFRef<CFStringRef>;
using MStr = CFRef<CFMutableStringRef>;

// The live-object check of LiveObjectTest applies here too. Strings that should be created go into
// a Str or MStr holder, while calls that should fail are compared with null directly, since they
// leave nothing to release.
class StringTest : public LiveObjectTest {};

// The vector is sized from the string's length before the copy, because CFStringGetCharacters
// writes into the caller's storage. Comparing units directly checks decoding without going through
// an encoder.
std::vector<UniChar> unitsOf(CFStringRef s) {
  std::vector<UniChar> units(static_cast<size_t>(CFStringGetLength(s)));
  CFStringGetCharacters(s, CFRangeMake(0, CFStringGetLength(s)), units.data());
  return units;
}

TEST_F(StringTest, ConstantStringsAreInternedByText) {
  CFStringRef a = CFSTR("StringTest interned");
  CFStringRef b = CFSTR("StringTest interned");
  // This compares pointers, not texts: equal constants must be one and the same object.
  EXPECT_EQ(a, b);
  EXPECT_NE(a, CFSTR("StringTest other"));
  EXPECT_EQ(CFGetTypeID(a), CFStringGetTypeID());
  EXPECT_EQ(TextOf(a), "StringTest interned");
}

// A constant is found by its text, wherever the text lies: new bytes at an address that
// gave a constant before give the constant of the new text (as when a bundle is unloaded
// and another loaded in its place), the same text from elsewhere the same constant.
TEST_F(StringTest, ConstantStringsFollowTheTextAtAnAddress) {
  // The array takes its size from the first text. The others are no longer than that, so copying
  // them in stays within bounds.
  char buffer[] = "StringTest place one";
  // The order covers a new text of the same length, then a shorter one that is a prefix of the
  // others, then a return to the first.
  const char* const kTexts[] = {"StringTest place one", "StringTest place two", "StringTest place",
                                "StringTest place one"};
  for (const char* text : kTexts) {
    std::strcpy(buffer, text);
    // The second round asks again with the bytes unchanged, so both the first lookup after a
    // change and a repeated one are tested.
    for (int twice = 0; twice < 2; ++twice) {
      CFStringRef made = __CFStringMakeConstantString(buffer);
      EXPECT_EQ(TextOf(made), text);
      EXPECT_EQ(made, __CFStringMakeConstantString(std::string(text).c_str()));
    }
  }
}

// A CFSTR keeps the constant it found: the same one on every pass of a loop and on every
// thread that reaches it first at once, and the one its text gives anywhere else.
TEST_F(StringTest, ConstantStringsKeptAtTheirUse) {
  // The lambda gives the threads and the later loop a single CFSTR use to run through; writing
  // CFSTR again would make a separate use.
  const auto kept = [] { return CFSTR("StringTest kept"); };
  std::vector<CFStringRef> found(8, nullptr);
  std::vector<std::thread> threads;
  // Each thread writes only its own element, so the vector needs no lock. It must not grow until
  // the threads are joined, because push_back could move the elements their references point to.
  for (CFStringRef& slot : found) threads.emplace_back([&slot, &kept] { slot = kept(); });
  for (std::thread& thread : threads) thread.join();
  for (int pass = 0; pass < 3; ++pass) found.push_back(kept());
  // Asks for the constant by its text without passing through the shared use, so a wrong object
  // kept there would show.
  const CFStringRef expected = __CFStringMakeConstantString("StringTest kept");
  for (CFStringRef string : found) EXPECT_EQ(string, expected);
  EXPECT_EQ(TextOf(expected), "StringTest kept");
}

// Bytes in each encoding and the UTF-16 units they stand for.
struct EncodingCase {
  // Becomes part of the test's name, so it must be unique and hold only characters that GoogleTest
  // accepts there.
  const char* name;
  CFStringEncoding encoding;
  // Must contain no zero byte, because the test passes it as a C string; its size also has to fit
  // the single length byte of a Pascal string.
  std::string bytes;
  std::vector<UniChar> units;
};

// Byte and unit counts differ in the multi-byte rows. The UTF-8 row has 2 + 3 + 4 = 9 bytes for
// four units, as its last character needs a surrogate pair. The Mac Japanese row has 7 bytes for
// five units: two double-byte characters and three single bytes.
const EncodingCase kEncodingCases[] = {
    {"ascii", kCFStringEncodingASCII, "Hi ~\\", {'H', 'i', ' ', '~', '\\'}},
    {"utf8", kCFStringEncodingUTF8, "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", {0xE9, 0x20AC, 0xD83D, 0xDE00}},
    {"macroman", kCFStringEncodingMacRoman, "\x8E\xA5\xDB", {0xE9, 0x2022, 0x20AC}},
    {"latin1", kCFStringEncodingISOLatin1, "\xE9\xFF\xA0", {0xE9, 0xFF, 0xA0}},
    {"windowslatin1", kCFStringEncodingWindowsLatin1, "\x80\xE9\x93", {0x20AC, 0xE9, 0x201C}},
    {"macjapanese",
     kCFStringEncodingMacJapanese,
     "\x93\xFA\x96\x7B\xB6\\~",
     {0x65E5, 0x672C, 0xFF76, '\\', '~'}},
};

// LiveObjectTest supplies the leak check and WithParamInterface supplies GetParam, so the check
// runs for each encoding separately.
class EncodingTest : public LiveObjectTest, public testing::WithParamInterface<EncodingCase> {};

TEST_P(EncodingTest, DecodesAndRoundTrips) {
  const EncodingCase& c = GetParam();
  auto s = Str::adopt(CFStringCreateWithCString(nullptr, c.bytes.c_str(), c.encoding));
  ASSERT_NE(s.get(), nullptr);
  EXPECT_EQ(unitsOf(s.get()), c.units);
  char buffer[64];
  ASSERT_TRUE(CFStringGetCString(s.get(), buffer, sizeof buffer, c.encoding));
  EXPECT_EQ(std::string(buffer), c.bytes);
  // Exactly enough room (text plus terminator) works; one byte less fails.
  EXPECT_TRUE(CFStringGetCString(s.get(), buffer, static_cast<CFIndex>(c.bytes.size() + 1), c.encoding));
  // For the three Mac Roman bytes, a size of 4 succeeds and 3 fails, because the terminator has no
  // room.
  EXPECT_FALSE(CFStringGetCString(s.get(), buffer, static_cast<CFIndex>(c.bytes.size()), c.encoding));
  EXPECT_EQ(buffer[0], '\0') << "a failed conversion leaves no partial text";
  // Pascal strings take the same bytes after a length byte.
  std::string pascal = std::string(1, static_cast<char>(c.bytes.size())) + c.bytes;
  // The length comes from the first byte, and the result must equal the string made from the
  // zero-terminated form.
  auto p = Str::adopt(
      CFStringCreateWithPascalString(nullptr, reinterpret_cast<const UInt8*>(pascal.data()), c.encoding));
  EXPECT_TRUE(CFEqual(p.get(), s.get()));
}

// The generator names the tests after their encoding; without it GoogleTest would number them.
INSTANTIATE_TEST_SUITE_P(Encodings, EncodingTest, testing::ValuesIn(kEncodingCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Texts that do not convert, from bytes or into bytes.
TEST_F(StringTest, InvalidBytesGiveNull) {
  struct Case {
    const char* bytes;
    CFStringEncoding encoding;
  } cases[] = {
      {"caf\xC3\xA9", kCFStringEncodingASCII},   // eight-bit byte in ASCII
      {"\xC3\x28", kCFStringEncodingUTF8},       // broken UTF-8 sequence
      {"\xED\xA0\x80", kCFStringEncodingUTF8},   // encoded surrogate
      {"\x81", kCFStringEncodingWindowsLatin1},  // undefined in Windows Latin 1
      {"\x93", kCFStringEncodingMacJapanese},    // lead byte without its trail
      {"abc", 0x12345},                          // unknown encoding
  };
  for (const Case& c : cases) {
    // Invalid input must give null, with no replacement characters and no shortened text.
    EXPECT_EQ(CFStringCreateWithCString(nullptr, c.bytes, c.encoding), nullptr) << c.bytes;
  }
  EXPECT_EQ(CFStringCreateWithCString(nullptr, nullptr, kCFStringEncodingUTF8), nullptr);
  EXPECT_EQ(CFStringCreateWithPascalString(nullptr, nullptr, kCFStringEncodingUTF8), nullptr);
}

TEST_F(StringTest, GetCStringFailsWhenTheTextDoesNotConvert) {
  struct Case {
    std::vector<UniChar> units;
    CFStringEncoding encoding;
  } cases[] = {
      {{'a', 0xE9}, kCFStringEncodingASCII},
      {{0x20AC}, kCFStringEncodingISOLatin1},
      {{0x65E5}, kCFStringEncodingMacRoman},
      {{0xA5}, kCFStringEncodingMacJapanese},  // yen would come back as a backslash
      {{0xD800}, kCFStringEncodingUTF8},       // unpaired surrogate
      {{'a'}, 0x12345},
  };
  for (const Case& c : cases) {
    auto s = Str::adopt(
        CFStringCreateWithCharacters(nullptr, c.units.data(), static_cast<CFIndex>(c.units.size())));
    // Filled beforehand so that a failed call which never touches the buffer is noticed. In the
    // first case "a" converts and U+00E9 does not, and still the result must be empty, not "a".
    char buffer[32] = "untouched";
    EXPECT_FALSE(CFStringGetCString(s.get(), buffer, sizeof buffer, c.encoding)) << c.encoding;
    EXPECT_STREQ(buffer, "");
  }
  char buffer[4];
  EXPECT_FALSE(CFStringGetCString(nullptr, buffer, sizeof buffer, kCFStringEncodingUTF8));
  EXPECT_FALSE(CFStringGetCString(CFSTR("a"), nullptr, 4, kCFStringEncodingUTF8));
  // A size of 0 leaves no room even for the terminator, so the call fails; the next line shows
  // that one byte is enough for an empty string.
  EXPECT_FALSE(CFStringGetCString(CFSTR("a"), buffer, 0, kCFStringEncodingUTF8));
  EXPECT_TRUE(CFStringGetCString(CFSTR(""), buffer, 1, kCFStringEncodingASCII));
}

TEST_F(StringTest, PinCountIntoTwoByteBuffer) {
  // One ASCII character fits a two-byte buffer; two do not (no truncation to one).
  char two[2];
  EXPECT_TRUE(CFStringGetCString(CFSTR("6"), two, sizeof two, kCFStringEncodingASCII));
  EXPECT_STREQ(two, "6");
  EXPECT_FALSE(CFStringGetCString(CFSTR("12"), two, sizeof two, kCFStringEncodingASCII));
}

TEST_F(StringTest, CreateWithBytesHonoursByteOrderMarks) {
  const UInt8 utf8Bom[] = {0xEF, 0xBB, 0xBF, 'o', 'k'};
  auto a = Str::adopt(CFStringCreateWithBytes(nullptr, utf8Bom, 5, kCFStringEncodingUTF8, true));
  EXPECT_TRUE(CFEqual(a.get(), CFSTR("ok")));
  auto kept = Str::adopt(CFStringCreateWithBytes(nullptr, utf8Bom, 5, kCFStringEncodingUTF8, false));
  // Without the flag the mark is kept as text: EF BB BF decodes to the single unit U+FEFF, which
  // makes 3 units with "o" and "k".
  EXPECT_EQ(CFStringGetLength(kept.get()), 3);
  // With plain UTF-16 the mark chooses the byte order: FF FE means the low byte comes first, FE FF
  // the high byte. Both inputs must give the same text.
  const UInt8 le[] = {0xFF, 0xFE, 'o', 0, 'k', 0};
  auto b = Str::adopt(CFStringCreateWithBytes(nullptr, le, 6, kCFStringEncodingUTF16, true));
  EXPECT_TRUE(CFEqual(b.get(), CFSTR("ok")));
  const UInt8 be[] = {0xFE, 0xFF, 0, 'o', 0, 'k'};
  auto c = Str::adopt(CFStringCreateWithBytes(nullptr, be, 6, kCFStringEncodingUTF16, true));
  EXPECT_TRUE(CFEqual(c.get(), CFSTR("ok")));
  // Skips the two bytes of the mark, since this encoding already names the byte order.
  auto d = Str::adopt(CFStringCreateWithBytes(nullptr, le + 2, 4, kCFStringEncodingUTF16LE, false));
  EXPECT_TRUE(CFEqual(d.get(), CFSTR("ok")));
  EXPECT_EQ(CFStringCreateWithBytes(nullptr, le, 5, kCFStringEncodingUTF16LE, false), nullptr);  // odd length
  EXPECT_EQ(CFStringCreateWithBytes(nullptr, nullptr, 3, kCFStringEncodingUTF8, false), nullptr);
  EXPECT_EQ(CFStringCreateWithBytes(nullptr, le, -1, kCFStringEncodingUTF8, false), nullptr);
  // A null pointer is accepted when the count is 0 and refused above when it is 3.
  auto empty = Str::adopt(CFStringCreateWithBytes(nullptr, nullptr, 0, kCFStringEncodingUTF8, false));
  EXPECT_EQ(CFStringGetLength(empty.get()), 0);
}

TEST_F(StringTest, LengthAndCharacterAccess) {
  const UniChar units[] = {'a', 0xD83D, 0xDE00, 'z'};
  auto s = Str::adopt(CFStringCreateWithCharacters(nullptr, units, 4));
  EXPECT_EQ(CFStringGetLength(s.get()), 4);
  EXPECT_EQ(CFStringGetCharacterAtIndex(s.get(), 0), 'a');
  // Indexes count UTF-16 units, not characters, so index 2 gives the second half of the surrogate
  // pair.
  EXPECT_EQ(CFStringGetCharacterAtIndex(s.get(), 2), 0xDE00);
  EXPECT_EQ(CFStringGetCharacterAtIndex(s.get(), 4), 0);
  EXPECT_EQ(CFStringGetCharacterAtIndex(s.get(), -1), 0);
  EXPECT_EQ(CFStringGetLength(nullptr), 0);
  // The value 1 shows whether a call wrote anything.
  UniChar out[2] = {1, 1};
  // The range would end at 5 with only 4 units there. Unit 3 exists, but it is not copied either.
  CFStringGetCharacters(s.get(), CFRangeMake(3, 2), out);  // past the end: nothing
  EXPECT_EQ(out[0], 1);
  CFStringGetCharacters(s.get(), CFRangeMake(1, 2), out);
  EXPECT_EQ(out[0], 0xD83D);
  EXPECT_EQ(out[1], 0xDE00);
  // The empty range of an empty string copies nothing (and reads no storage: UBSan).
  auto empty = Str::adopt(CFStringCreateWithCharacters(nullptr, nullptr, 0));
  CFStringGetCharacters(empty.get(), CFRangeMake(0, 0), out);
  // Still the value from the copy before, so the empty range wrote nothing.
  EXPECT_EQ(out[0], 0xD83D);
  const UniChar* inPlace = CFStringGetCharactersPtr(s.get());
  ASSERT_NE(inPlace, nullptr);
  EXPECT_EQ(inPlace[1], 0xD83D);
  EXPECT_EQ(inPlace[3], 'z');
  // A null pointer does not mean a bad string: an empty one has no units to point at, so callers
  // must be ready to handle null.
  EXPECT_EQ(CFStringGetCharactersPtr(empty.get()), nullptr);
  EXPECT_EQ(CFStringGetCharactersPtr(nullptr), nullptr);
  EXPECT_EQ(CFStringCreateWithCharacters(nullptr, nullptr, 2), nullptr);
  EXPECT_EQ(CFStringCreateWithCharacters(nullptr, units, -1), nullptr);
  // The boolean is a valid CF object of another type, so the length call has to check the type
  // before it reads string fields.
  EXPECT_EQ(CFStringGetLength(reinterpret_cast<CFStringRef>(kCFBooleanTrue)), 0) << "a non-string is refused";
}

// A string made without a copy holds the very units it was given and gives them back
// with its last release; when it cannot be made they are given back at once (the leak
// checker of the sanitizer build sees both).
TEST_F(StringTest, NoCopyTakesTheUnitsOver) {
  // The units come from the default allocator, which is also the one named for giving them back;
  // the two must match.
  auto* units = static_cast<UniChar*>(CFAllocatorAllocate(nullptr, 3 * sizeof(UniChar), 0));
  ASSERT_NE(units, nullptr);
  units[0] = 'a', units[1] = 0xD83D, units[2] = 0xDE00;
  // From here on the string owns the units, so the test must not free them itself.
  auto s = Str::adopt(CFStringCreateWithCharactersNoCopy(nullptr, units, 3, kCFAllocatorDefault));
  ASSERT_TRUE(s);
  EXPECT_EQ(CFStringGetCharactersPtr(s.get()), units) << "no copy";
  // The temporary holder lives until the end of the statement, so its pointer stays valid during
  // the comparison.
  EXPECT_TRUE(CFEqual(s.get(), Str::adopt(CFStringCreateWithCharacters(nullptr, units, 3)).get()));
  auto mutableCopy = MStr::adopt(CFStringCreateMutableCopy(nullptr, 0, s.get()));
  CFStringAppendCharacters(mutableCopy.get(), units, 3);
  EXPECT_EQ(CFStringGetLength(mutableCopy.get()), 6);
  EXPECT_EQ(CFStringGetLength(s.get()), 3) << "the original is left as it was";

  // Allocated before the failure hook is set, so that the hook hits the create call and not this
  // buffer.
  auto* refused = static_cast<UniChar*>(CFAllocatorAllocate(kCFAllocatorMalloc, 4 * sizeof(UniChar), 0));
  ASSERT_NE(refused, nullptr);
  PTFailAllocationAfter(1);
  EXPECT_EQ(CFStringCreateWithCharactersNoCopy(nullptr, refused, 4, kCFAllocatorMalloc), nullptr);
  // Turns the hook off again before the allocations that follow.
  PTFailAllocationAfter(0);
  auto* badCount = static_cast<UniChar*>(CFAllocatorAllocate(nullptr, sizeof(UniChar), 0));
  // The units are given back even though the count is refused, so freeing them here would be a
  // second release.
  EXPECT_EQ(CFStringCreateWithCharactersNoCopy(nullptr, badCount, -1, nullptr), nullptr);
  auto empty = Str::adopt(CFStringCreateWithCharactersNoCopy(nullptr, nullptr, 0, nullptr));
  ASSERT_TRUE(empty);
  EXPECT_EQ(CFStringGetLength(empty.get()), 0);
}

// Case folding is optional and reaches beyond ASCII. Without it "J" (4A) sorts before "j" (6A),
// and U+00C9 before U+00E9. A text that is a prefix of another sorts first.
TEST_F(StringTest, CompareOrdersByUnitsAndFoldsCaseOnRequest) {
  struct Case {
    const char* a;
    const char* b;
    CFStringCompareFlags options;
    CFComparisonResult expected;
  } cases[] = {
      {"JRConf", "JRConf", 0, kCFCompareEqualTo},
      {"JRConf", "jrconf", 0, kCFCompareLessThan},
      {"JRConf", "jrconf", kCFCompareCaseInsensitive, kCFCompareEqualTo},
      {"abc", "abd", 0, kCFCompareLessThan},
      {"abd", "abc", 0, kCFCompareGreaterThan},
      {"ab", "abc", 0, kCFCompareLessThan},
      {"abc", "ab", 0, kCFCompareGreaterThan},
      {"", "", 0, kCFCompareEqualTo},
      {"\xC3\x89t\xC3\xA9", "\xC3\xA9T\xC3\x89", kCFCompareCaseInsensitive, kCFCompareEqualTo},
      {"\xC3\x89t\xC3\xA9", "\xC3\xA9T\xC3\x89", 0, kCFCompareLessThan},
  };
  for (const auto& c : cases) {
    auto a = StringOf(c.a);
    auto b = StringOf(c.b);
    EXPECT_EQ(CFStringCompare(a.get(), b.get(), c.options), c.expected) << c.a << " vs " << c.b;
  }
  // Null counts as equal to null and sorts before a string.
  EXPECT_EQ(CFStringCompare(nullptr, nullptr, 0), kCFCompareEqualTo);
  EXPECT_EQ(CFStringCompare(nullptr, CFSTR("a"), 0), kCFCompareLessThan);
  EXPECT_EQ(CFStringCompare(CFSTR("a"), nullptr, 0), kCFCompareGreaterThan);
}

// An empty piece is neither a prefix nor a suffix, not even of an empty text, unlike the usual
// convention. The comparison is case-sensitive.
TEST_F(StringTest, PrefixAndSuffix) {
  struct Case {
    const char* text;
    const char* piece;
    bool prefix;
    bool suffix;
  } cases[] = {
      {"usb://Korvane/KV-1", "usb:", true, false},
      {"User Name:", ":", false, true},
      {"abc", "abc", true, true},
      {"ab", "abc", false, false},
      {"abc", "", false, false},
      {"", "", false, false},
      {"USB:", "usb:", false, false},
  };
  for (const auto& c : cases) {
    auto text = StringOf(c.text);
    auto piece = StringOf(c.piece);
    EXPECT_EQ(CFStringHasPrefix(text.get(), piece.get()), c.prefix) << c.text << " / " << c.piece;
    EXPECT_EQ(CFStringHasSuffix(text.get(), piece.get()), c.suffix) << c.text << " / " << c.piece;
  }
  EXPECT_FALSE(CFStringHasPrefix(nullptr, CFSTR("a")));
  EXPECT_FALSE(CFStringHasSuffix(CFSTR("a"), nullptr));
}

TEST_F(StringTest, CopiesAreIndependentAndImmutable) {
  auto m = MStr::adopt(CFStringCreateMutable(nullptr, 0));
  CFStringAppend(m.get(), CFSTR("before"));
  auto copy = Str::adopt(CFStringCreateCopy(nullptr, m.get()));
  auto mutableCopy = MStr::adopt(CFStringCreateMutableCopy(nullptr, 0, m.get()));
  // Changes the source after both copies were made, so a copy that shared its storage would show
  // the new text.
  CFStringAppend(m.get(), CFSTR(" after"));
  EXPECT_TRUE(CFEqual(copy.get(), CFSTR("before")));
  EXPECT_TRUE(CFEqual(mutableCopy.get(), CFSTR("before")));
  // Immutable strings refuse changes.
  CFStringAppend(const_cast<CFMutableStringRef>(copy.get()), CFSTR("x"));
  CFStringAppend(const_cast<CFMutableStringRef>(CFSTR("const")), CFSTR("x"));
  EXPECT_TRUE(CFEqual(copy.get(), CFSTR("before")));
  EXPECT_TRUE(CFEqual(CFSTR("const"), CFSTR("const")));
  // The line above may compare one interned object with itself and so would hold even after a
  // change; the length of 5 shows that nothing was appended.
  EXPECT_EQ(CFStringGetLength(CFSTR("const")), 5);
  EXPECT_EQ(CFStringCreateCopy(nullptr, nullptr), nullptr);
  EXPECT_EQ(CFStringCreateMutableCopy(nullptr, 0, nullptr), nullptr);
}

TEST_F(StringTest, SystemEncodingIsMacRomanAndTakesEveryByte) {
  EXPECT_EQ(CFStringGetSystemEncoding(), kCFStringEncodingMacRoman);
  char all[256];
  // Byte i goes to index i - 1, so values 1 to 255 fill indexes 0 to 254. Zero is left out because
  // it would end the C string early.
  for (int i = 1; i < 256; ++i) all[i - 1] = static_cast<char>(i);
  all[255] = '\0';
  auto s = Str::adopt(CFStringCreateWithCString(nullptr, all, CFStringGetSystemEncoding()));
  ASSERT_NE(s.get(), nullptr);
  EXPECT_EQ(CFStringGetLength(s.get()), 255);
  // Exactly 255 bytes plus the terminator. Getting the same bytes back shows that no two of them
  // decode to the same character.
  char back[256];
  EXPECT_TRUE(CFStringGetCString(s.get(), back, sizeof back, CFStringGetSystemEncoding()));
  EXPECT_STREQ(back, all);
}

TEST_F(StringTest, MaximumSizeForEncoding) {
  // The result is an upper bound for a number of UTF-16 units. UTF-8 needs at most 3 bytes per
  // unit, as a surrogate pair takes 4 bytes for 2 units. The bound leaves out the terminator, so a
  // C string buffer needs one byte more.
  EXPECT_EQ(CFStringGetMaximumSizeForEncoding(10, kCFStringEncodingUTF8), 30);
  EXPECT_EQ(CFStringGetMaximumSizeForEncoding(10, kCFStringEncodingASCII), 10);
  EXPECT_EQ(CFStringGetMaximumSizeForEncoding(10, kCFStringEncodingMacJapanese), 20);
  // A negative length or an unknown encoding gives kCFNotFound, which callers must check for
  // before using the result as a size.
  EXPECT_EQ(CFStringGetMaximumSizeForEncoding(-1, kCFStringEncodingUTF8), kCFNotFound);
  EXPECT_EQ(CFStringGetMaximumSizeForEncoding(1, 0x12345), kCFNotFound);
}

}  // namespace
