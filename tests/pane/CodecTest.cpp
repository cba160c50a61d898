// CodecTest.cpp - the special-character codec: escapes, round trips, and texts it leaves alone.
#include <PlatformTesting.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "PaneHarness.h"
#include "SpecialCharacters.h"

namespace panetest {
namespace {

class Codec : public ::testing::Test {
 protected:
  // The count taken here must be met again in TearDown(), so a test using this fixture fails if it
  // leaks or over-releases a CF object, including on the codec's failure paths.
  void SetUp() override { live_ = PTGetLiveObjectCount(); }
  void TearDown() override { EXPECT_EQ(PTGetLiveObjectCount(), live_); }
  std::string Encode(const std::string& text) {
    // The codec returns an owned reference, even when it hands back its input, so the result is
    // adopted and released here.
    auto result = cf::CFRef<CFStringRef>::adopt(encodeSpecialCharacters(Str(text).get()));
    return Text(result.get());
  }
  std::string Decode(const std::string& text) {
    auto result = cf::CFRef<CFStringRef>::adopt(decodeSpecialCharacters(Str(text).get()));
    return Text(result.get());
  }
  CFIndex live_ = 0;
};

TEST_F(Codec, NullGivesNull) {
  EXPECT_EQ(encodeSpecialCharacters(nullptr), nullptr);
  EXPECT_EQ(decodeSpecialCharacters(nullptr), nullptr);
}

TEST_F(Codec, EachSpecialCharacterHasItsEscape) {
  // An escape is the character's code as two uppercase hex digits in angle brackets: a comma is
  // 0x2C and becomes <2C>.
  const char* table[][2] = {{" ", "<20>"}, {"'", "<27>"}, {",", "<2C>"},
                            {"<", "<3C>"}, {"=", "<3D>"}, {">", "<3E>"}};
  for (auto& row : table) {
    EXPECT_EQ(Encode(row[0]), row[1]);
    EXPECT_EQ(Decode(row[1]), row[0]);
  }
  EXPECT_EQ(Encode("1 < 2"), "1<20><3C><20>2");
}

TEST_F(Codec, RoundTripsEvenEscapeLikeTexts) {
  for (const char* text :
       {"", "plain", "<20>", "<3C>", "<3E>", "<3D>", "<<3E>>", "a=b, c='d' <e>", "3C>", "<2C", "<<<>>>",
        "tab\tnew\nline!:;-", "caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac", "\xf0\x9f\x96\xa8 <x>"}) {
    std::string encoded = Encode(text);
    // '<' and '>' are missing from this list because the escapes themselves are made of them.
    for (char c : {' ', '\'', ',', '='}) EXPECT_EQ(encoded.find(c), std::string::npos) << text;
    // The text "<20>" encodes to "<3C>20<3E>" and must decode to "<20>" again, not on to a space.
    EXPECT_EQ(Decode(encoded), text) << "via " << encoded;
  }
}

// Random texts over an alphabet rich in the six characters, brackets and hex digits:
// decoding the encoding gives the text back, unit for unit.
TEST_F(Codec, RoundTripsRandomTexts) {
  // The last two units are the halves of a surrogate pair. They are drawn separately, so unpaired
  // halves turn up and must survive as well.
  const UniChar alphabet[] = {' ', '\'', ',', '<', '=', '>', '2',  '0',    '7',
                              'C', 'D',  'E', '3', 'c', 'x', 0xE9, 0xD83D, 0xDDA8};
  // A fixed seed repeats the same texts on each run, so the round number in a failure message is
  // enough to find the text again.
  std::mt19937 random(20261223);
  for (int round = 0; round < 2000; ++round) {
    // Lengths run from 0 to 23, so empty texts and texts too short for an escape are covered.
    std::vector<UniChar> units(random() % 24);
    for (UniChar& unit : units) unit = alphabet[random() % std::size(alphabet)];
    auto text = cf::CFRef<CFStringRef>::adopt(
        CFStringCreateWithCharacters(kCFAllocatorDefault, units.data(), static_cast<CFIndex>(units.size())));
    auto encoded = cf::CFRef<CFStringRef>::adopt(encodeSpecialCharacters(text.get()));
    auto decoded = cf::CFRef<CFStringRef>::adopt(decodeSpecialCharacters(encoded.get()));
    ASSERT_TRUE(decoded);
    ASSERT_EQ(CFStringCompare(decoded.get(), text.get(), 0), kCFCompareEqualTo) << "round " << round;
  }
}

TEST_F(Codec, DecodingLeavesOtherSequencesAlone) {
  // Lowercase hex does not count as an escape. Nor does <41> below, which is well formed but
  // stands for none of the six characters.
  EXPECT_EQ(Decode("a<2c>b"), "a<2c>b");
  EXPECT_EQ(Decode("<41>"), "<41>");
  EXPECT_EQ(Decode("a<20>b"), "a b");
  EXPECT_EQ(Decode("<20"), "<20");
  EXPECT_EQ(Encode("plain-text:!"), "plain-text:!");
}

TEST_F(Codec, ShortInputComesBackItself) {
  // Three units cannot hold a four-unit escape, so there is nothing to decode.
  auto source = Str("<20");
  CFIndex count = CFGetRetainCount(source.get());
  auto result = cf::CFRef<CFStringRef>::adopt(decodeSpecialCharacters(source.get()));
  EXPECT_EQ(result.get(), source.get());
  // The extra count is the reference the caller owns; without it, adopting the result would
  // release the source too early.
  EXPECT_EQ(CFGetRetainCount(source.get()), count + 1);
  auto empty = Str("");
  auto encoded = cf::CFRef<CFStringRef>::adopt(encodeSpecialCharacters(empty.get()));
  EXPECT_EQ(CFStringGetLength(encoded.get()), 0);
}

// Each allocation failing in turn, until none is left to fail: null every time.
TEST_F(Codec, NoMemoryGivesNull) {
  auto source = Str("a b c <20> d");
  for (auto codec : {encodeSpecialCharacters, decodeSpecialCharacters}) {
    // Round n makes the n-th allocation fail. The loop ends at the first round that yields a
    // string, when the codec no longer reaches the failing allocation.
    for (int n = 1;; ++n) {
      // Stops the loop if the codec never succeeds.
      ASSERT_LT(n, 100);
      PTFailAllocationAfter(n);
      CFStringRef result = codec(source.get());
      // Switched off before the checks, so that the failure cannot strike later code.
      PTFailAllocationAfter(0);
      if (result) {
        CFRelease(result);
        EXPECT_GT(n, 1) << "the first allocation failed, yet a result came back";
        break;
      }
    }
  }
}

// The codec as it was first written (snprintf per escape; six find-and-replace passes,
// each searching backwards, over the whole text), kept here on plain UTF-16 strings as
// the oracle for the one-pass codec.
std::u16string OracleEncode(const std::u16string& text) {
  std::u16string out;
  for (char16_t c : text) {
    if (c == ' ' || c == '\'' || c == ',' || c == '<' || c == '=' || c == '>') {
      char escape[10];
      // %X prints uppercase digits without padding; all six codes lie between 0x20 and 0x3E, so
      // each gives exactly two.
      std::snprintf(escape, sizeof escape, "<%X>", static_cast<unsigned>(c));
      for (const char* p = escape; *p; ++p) out.push_back(static_cast<char16_t>(*p));
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::u16string OracleDecode(std::u16string text) {
  if (text.size() <= 3) return text;
  // The brackets come last. "<3C>20<3E>" turns into "<20<3E>" and then "<20>"; if the <20> pass
  // ran after them, it would wrongly make that a space.
  const char16_t* order[][2] = {{u"<20>", u" "}, {u"<27>", u"'"}, {u"<2C>", u","},
                                {u"<3D>", u"="}, {u"<3C>", u"<"}, {u"<3E>", u">"}};
  for (const auto& entry : order) {
    const std::u16string find = entry[0], with = entry[1];
    std::vector<size_t> at;  // occurrences taken from the end, not overlapping
    // i is the end of the candidate. In "a<20><20>" it starts at 9 and matches at 5, moves to 5
    // and matches at 1, then stops at 1 because fewer than four units remain.
    for (size_t i = text.size(); i >= find.size();) {
      if (text.compare(i - find.size(), find.size(), find) == 0) {
        // Matches are found back to front; inserting at the front leaves them ascending for the
        // copy below.
        at.insert(at.begin(), i - find.size());
        i -= find.size();
      } else {
        --i;
      }
    }
    std::u16string out;
    size_t copied = 0;
    for (size_t a : at) {
      // Copies the text between the previous match and this one, then the replacement. With
      // matches at 1 and 5, "a<20><20>" becomes "a" and two spaces.
      out += text.substr(copied, a - copied) + with;
      copied = a + find.size();
    }
    text = out + text.substr(copied);
  }
  return text;
}

std::u16string UnitsOf(CFStringRef s) {
  // Copying raw UTF-16 units avoids a conversion, which could reject or replace lone surrogates.
  std::u16string units(static_cast<size_t>(CFStringGetLength(s)), u'\0');
  CFStringGetCharacters(s, CFRangeMake(0, CFStringGetLength(s)), reinterpret_cast<UniChar*>(units.data()));
  return units;
}

// Random texts of escapes, their pieces, the six characters, lone surrogates and other
// units: both directions give exactly the oracle's units.
TEST_F(Codec, MatchesTheOracleOnRandomTexts) {
  // Fragments can join into escapes across piece borders: "<" followed by "3E>" reads as <3E>.
  const std::u16string pieces[] = {u"<",    u">",      u"3",      u"C",    u"E",           u"2",   u"0",
                                   u"7",    u"D",      u"c",      u"<3C>", u"<3E>",        u"3E>", u"<20>",
                                   u"<27>", u"<2C>",   u"<3D>",   u" ",    u",",           u"'",   u"=",
                                   u"\xE9", u"\xD800", u"\xDC00", u"x",    u"\xD83D\xDDA8"};
  std::mt19937 random(20261224);
  for (int round = 0; round < 5000; ++round) {
    std::u16string text;
    for (size_t n = random() % 30; n > 0; --n) text += pieces[random() % std::size(pieces)];
    auto source = cf::CFRef<CFStringRef>::adopt(
        CFStringCreateWithCharacters(kCFAllocatorDefault, reinterpret_cast<const UniChar*>(text.data()),
                                     static_cast<CFIndex>(text.size())));
    auto encoded = cf::CFRef<CFStringRef>::adopt(encodeSpecialCharacters(source.get()));
    // Decodes the raw text and not the encoded one, so the decoder meets broken and nested escapes
    // that the encoder would never produce.
    auto decoded = cf::CFRef<CFStringRef>::adopt(decodeSpecialCharacters(source.get()));
    ASSERT_TRUE(encoded && decoded);
    ASSERT_EQ(UnitsOf(encoded.get()), OracleEncode(text)) << "round " << round;
    ASSERT_EQ(UnitsOf(decoded.get()), OracleDecode(text)) << "round " << round;
  }
}

// Escapes, brackets and their pieces at every place from the start to past a few blocks
// of eight units, and at every distance from the end: the decoder looks at positions
// eight at a time and at the last ones through a padded copy.
TEST_F(Codec, EscapesAtEveryPlaceMatchTheOracle) {
  const std::u16string pieces[] = {u"<20>", u"<3C>3E>", u"<3C>3C>3E>", u"<3C><3E>",
                                   u"<2C",  u"<3E>>",   u"<<3D>"};
  for (const std::u16string& piece : pieces) {
    for (size_t before = 0; before <= 26; ++before) {
      for (size_t after = 0; after <= 9; ++after) {
        const std::u16string text = std::u16string(before, u'a') + piece + std::u16string(after, u'3');
        auto source = cf::CFRef<CFStringRef>::adopt(
            CFStringCreateWithCharacters(kCFAllocatorDefault, reinterpret_cast<const UniChar*>(text.data()),
                                         static_cast<CFIndex>(text.size())));
        auto decoded = cf::CFRef<CFStringRef>::adopt(decodeSpecialCharacters(source.get()));
        ASSERT_TRUE(decoded);
        ASSERT_EQ(UnitsOf(decoded.get()), OracleDecode(text)) << before << " before, " << after << " after";
      }
    }
  }
}

// Long texts, every unit special or one in three: the encoder counts eight units at a
// time in 16-bit lanes, which must not wrap however many specials one lane sees.
TEST_F(Codec, LongTextsMatchTheOracle) {
  // That is 1,048,573 units. Each of the eight lanes sees at least 131,070 of them, twice what 16
  // bits can count, and the extra 13 leave a remainder of five after the last full block.
  const size_t length = 8 * 0xFFFF * 2 + 13;
  std::u16string allSpecial(length, u' '), mixed(length, u'a');
  // i is a multiple of 3, so i % 6 is 0 or 3 and the specials alternate between '<' and ','.
  for (size_t i = 0; i < length; i += 3) mixed[i] = u"<=>, '"[i % 6];
  for (const std::u16string& text : {allSpecial, mixed}) {
    auto source = cf::CFRef<CFStringRef>::adopt(
        CFStringCreateWithCharacters(kCFAllocatorDefault, reinterpret_cast<const UniChar*>(text.data()),
                                     static_cast<CFIndex>(text.size())));
    auto encoded = cf::CFRef<CFStringRef>::adopt(encodeSpecialCharacters(source.get()));
    ASSERT_TRUE(encoded);
    // Compared as a bool, because EXPECT_EQ would print both strings on failure, and the
    // all-special one grows to over four million units.
    EXPECT_TRUE(UnitsOf(encoded.get()) == OracleEncode(text));
    auto decoded = cf::CFRef<CFStringRef>::adopt(decodeSpecialCharacters(encoded.get()));
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(UnitsOf(decoded.get()) == text);
  }
}

}  // namespace
}  // namespace panetest
