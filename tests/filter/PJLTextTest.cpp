// PJLTextTest.cpp - the sanitisers' bounds: every code point from U+0000 to U+00A0 as the
// quoted text keeps or replaces it, encoded surrogates and their neighbours, and every byte
// through the message text.
#include <PJLText.h>
#include <gtest/gtest.h>

namespace {

// 'Utf8()' - The UTF-8 form of c (c below U+0800).
std::string Utf8(char32_t c) {
  if (c < 0x80) return std::string(1, static_cast<char>(c));
  return {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
}

struct RangeCase {
  char32_t first, last;
  bool kept;  // false: becomes "_"
};

void PrintTo(const RangeCase& c, std::ostream* os) {
  *os << std::hex << "U+" << static_cast<unsigned>(c.first) << "..U+" << static_cast<unsigned>(c.last);
}

TEST(PJLText, EachCodePointUpToNoBreakSpaceIsKeptOrReplaced) {
  const RangeCase ranges[] = {
      {0x00, 0x1F, false},                       // C0 controls: CR, LF, ESC, tab among them
      {0x20, 0x21, true},                        // space, !
      {0x22, 0x22, false},                       // the quote that would end the string
      {0x23, 0x7E, true},  {0x7F, 0x9F, false},  // DEL and the C1 controls
      {0xA0, 0xA0, true},                        // no-break space
  };
  for (const RangeCase& range : ranges) {
    SCOPED_TRACE(::testing::PrintToString(range));
    for (char32_t c = range.first; c <= range.last; ++c) {
      std::string text = "a" + Utf8(c) + "b";
      EXPECT_EQ(kvfilter::PJLQuotedText(text, 80), range.kept ? text : "a_b")
          << std::hex << static_cast<unsigned>(c);
    }
  }
}

TEST(PJLText, EncodedSurrogatesAreNotCharacters) {
  const struct {
    const char* bytes;
    const char* expected;
  } cases[] = {
      {"\xed\x9f\xbf", "\xed\x9f\xbf"},        // U+D7FF, the last before the surrogates
      {"\xed\xa0\x80", "???"},                 // U+D800
      {"\xed\xad\xbf", "???"},                 // U+DB7F
      {"\xed\xb0\x80", "???"},                 // U+DC00
      {"\xed\xbf\xbf", "???"},                 // U+DFFF
      {"\xee\x80\x80", "\xee\x80\x80"},        // U+E000, the first after them
      {"\xed\xa0\xbd\xed\xb2\xa9", "??????"},  // a surrogate pair encoded as two characters
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::string(c.bytes)));
    EXPECT_EQ(kvfilter::PJLQuotedText(c.bytes, 80), c.expected);
  }
}

TEST(PJLText, MessageTextReplacesEveryControlByte) {
  for (int byte = 0; byte < 256; ++byte) {
    const std::string text = "a" + std::string(1, static_cast<char>(byte)) + "b";
    const bool control = byte <= 0x1F || byte == 0x7F;
    EXPECT_EQ(kvfilter::MessageText(text), control ? "a_b" : text) << "byte " << byte;
  }
}

}  // namespace
