// Utf8Test.cpp - the one UTF-8/UTF-16 codec: malformed input case by case, and every
// character through it agreeing with the string API's iconv conversion.
#include <CoreFoundation/CoreFoundation.h>
#include <cfref/CFRef.h>
#include <cfref/Utf8.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace cf::utf;

// The characters that DecodeUtf8 reads from bytes, U+FFFD for each fault.
std::u32string Decode(std::string_view bytes, int* faults) {
  std::u32string out;
  *faults = 0;
  // There is no increment here: DecodeUtf8 moves i itself, and it must do so on a fault too or the
  // loop would not end.
  for (size_t i = 0; i < bytes.size();) {
    char32_t c = 0;
    if (!DecodeUtf8(bytes, i, c)) ++*faults;
    out += c;
  }
  return out;
}

TEST(Utf8Codec, MalformedSequencesAreFaults) {
  // The fault count fixes how far the decoder moves after a fault. C0 can never start a character,
  // so C0 AF gives two faults, the second for the stray AF. E6 97 is a good beginning cut short
  // and counts as one.
  struct Case {
    const char* name;
    std::string bytes;
    std::u32string chars;
    int faults;
  } cases[] = {
      {"ASCII", "Ann", U"Ann", 0},
      {"two to four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", U"\u00E9\u20AC\U0001F600", 0},
      {"overlong slash", "\xC0\xAF", U"\uFFFD\uFFFD", 2},
      {"overlong three bytes", "\xE0\x80\xAF", U"\uFFFD\uFFFD\uFFFD", 3},
      {"surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD", 3},
      {"past U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD", 4},
      {"stray continuation", "a\x80z", U"a\uFFFDz", 1},
      {"cut at the end", "a\xE6\x97", U"a\uFFFD", 1},
      {"cut by another character", "\xE6\x97z", U"\uFFFDz", 1},
      {"five-byte lead", "\xF8\x88\x80\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD", 5},
  };
  for (const Case& c : cases) {
    int faults = 0;
    EXPECT_EQ(Decode(c.bytes, &faults), c.chars) << c.name;
    EXPECT_EQ(faults, c.faults) << c.name;
  }
}

TEST(Utf8Codec, UnpairedSurrogatesAreFaults) {
  // The literal is split because a \x escape takes in all hexadecimal digits that follow, and b
  // and c are such digits.
  const std::u16string units =
      u"a\xD83D\xDE00"
      u"b\xD83D"
      u"c\xDE00";
  std::u32string out;
  int faults = 0;
  for (size_t i = 0; i < units.size();) {
    char32_t c = 0;
    if (!DecodeUtf16(units, i, c)) ++faults;
    out += c;
  }
  // The lone D83D uses up just itself, so the c after it is still read.
  EXPECT_EQ(out, U"a\U0001F600b\uFFFDc\uFFFD");
  EXPECT_EQ(faults, 2);
}

// Every character, encoded here, decodes to itself and gives the bytes and units that
// the string API (iconv) gives.
TEST(Utf8Codec, EveryCharacterAgreesWithTheStringAPI) {
  std::string all;
  std::u16string allUnits;
  for (char32_t c = 1; c <= 0x10FFFF; ++c) {
    // Surrogates have no valid UTF-8 form, so the round trip below would fail on them.
    if (IsSurrogate(c)) continue;
    std::string bytes;
    AppendUtf8(bytes, c);
    size_t i = 0;
    char32_t back = 0;
    ASSERT_TRUE(DecodeUtf8(bytes, i, back)) << std::hex << static_cast<unsigned>(c);
    ASSERT_EQ(static_cast<unsigned>(back), static_cast<unsigned>(c));
    // The decoder must use exactly the bytes that AppendUtf8 wrote, no fewer and no more.
    ASSERT_EQ(i, bytes.size()) << std::hex << static_cast<unsigned>(c);
    all += bytes;
    AppendUtf16(allUnits, c);
  }
  auto string = cf::CFRef<CFStringRef>::adopt(
      CFStringCreateWithBytes(nullptr, reinterpret_cast<const UInt8*>(all.data()),
                              static_cast<CFIndex>(all.size()), kCFStringEncodingUTF8, false));
  ASSERT_TRUE(string);
  // Lengths are in UTF-16 units, so a character past U+FFFF counts as two. This must hold before
  // the copy and the comparison below, which both run over allUnits.size() units.
  ASSERT_EQ(CFStringGetLength(string.get()), static_cast<CFIndex>(allUnits.size()));
  std::vector<UniChar> units(allUnits.size());
  CFStringGetCharacters(string.get(), CFRangeMake(0, static_cast<CFIndex>(units.size())), units.data());
  EXPECT_TRUE(std::equal(units.begin(), units.end(), allUnits.begin()));
}

}  // namespace
