// CodecTest.cpp - the special-character codec: escapes, round trips, and texts it leaves alone.
#include <PlatformTesting.h>
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "PaneHarness.h"
#include "SpecialCharacters.h"

namespace panetest {
namespace {

class Codec : public ::testing::Test {
 protected:
  void SetUp() override { live_ = PTGetLiveObjectCount(); }
  void TearDown() override { EXPECT_EQ(PTGetLiveObjectCount(), live_); }
  std::string Encode(const std::string& text) {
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
    for (char c : {' ', '\'', ',', '='}) EXPECT_EQ(encoded.find(c), std::string::npos) << text;
    EXPECT_EQ(Decode(encoded), text) << "via " << encoded;
  }
}

// Random texts over an alphabet rich in the six characters, brackets and hex digits:
// decoding the encoding gives the text back, unit for unit.
TEST_F(Codec, RoundTripsRandomTexts) {
  const UniChar alphabet[] = {' ', '\'', ',', '<', '=', '>', '2',  '0',    '7',
                              'C', 'D',  'E', '3', 'c', 'x', 0xE9, 0xD83D, 0xDDA8};
  std::mt19937 random(20261223);
  for (int round = 0; round < 2000; ++round) {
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
  EXPECT_EQ(Decode("a<2c>b"), "a<2c>b");
  EXPECT_EQ(Decode("<41>"), "<41>");
  EXPECT_EQ(Decode("a<20>b"), "a b");
  EXPECT_EQ(Decode("<20"), "<20");
  EXPECT_EQ(Encode("plain-text:!"), "plain-text:!");
}

TEST_F(Codec, ShortInputComesBackItself) {
  auto source = Str("<20");
  CFIndex count = CFGetRetainCount(source.get());
  auto result = cf::CFRef<CFStringRef>::adopt(decodeSpecialCharacters(source.get()));
  EXPECT_EQ(result.get(), source.get());
  EXPECT_EQ(CFGetRetainCount(source.get()), count + 1);
  auto empty = Str("");
  auto encoded = cf::CFRef<CFStringRef>::adopt(encodeSpecialCharacters(empty.get()));
  EXPECT_EQ(CFStringGetLength(encoded.get()), 0);
}

TEST_F(Codec, NoMemoryGivesNull) {
  auto source = Str("a b c");
  PTFailAllocationAfter(1);
  CFStringRef encoded = encodeSpecialCharacters(source.get());
  PTFailAllocationAfter(1);
  CFStringRef decoded = decodeSpecialCharacters(source.get());
  PTFailAllocationAfter(0);
  EXPECT_EQ(encoded, nullptr);
  EXPECT_EQ(decoded, nullptr);
}

}  // namespace
}  // namespace panetest
