// JsonTest.cpp - JSON escaping of event texts.
#include "Json.h"
#include "LiveObjects.h"

namespace {

using JsonTest = LiveObjectsTest;

// The inputs are std::string so that the NUL case can carry its length of 5; a plain literal would
// end at the NUL. Control characters, DEL and U+2028/2029 are escaped, other valid UTF-8 passes
// through unchanged, and malformed bytes become U+FFFD.
TEST_F(JsonTest, QuotesAndEscapes) {
  static const struct {
    std::string in;
    std::string out;
  } kCases[] = {
      {"", "\"\""},
      {"Confidential Print", "\"Confidential Print\""},
      {"say \"hi\"\\", "\"say \\\"hi\\\"\\\\\""},
      {"a\nb\tc\rd", "\"a\\nb\\tc\\rd\""},
      {std::string("nul\0x", 5), "\"nul\\u0000x\""},
      {"\x1b[31m", "\"\\u001b[31m\""},
      {"\x7f", "\"\\u007f\""},
      {"\u2028\u2029", "\"\\u2028\\u2029\""},
      {"PIN \u2022\u2022", "\"PIN \u2022\u2022\""},
      {"\xe6\x97\xa5\xe6\x9c\xac", "\"\xe6\x97\xa5\xe6\x9c\xac\""},
      {"\xf0\x9f\x96\xa8", "\"\xf0\x9f\x96\xa8\""},
      {"bad \xff byte", "\"bad \ufffd byte\""},
      {"cut \xe6\x97", "\"cut \ufffd\""},                  // a cut sequence is one character
      {"overlong \xc0\xaf", "\"overlong \ufffd\ufffd\""},  // C0 begins nothing: two faults
  };
  for (const auto& c : kCases) EXPECT_EQ(host::JsonQuote(c.in), c.out) << c.in;
}

// Members come out in the order they were added, not sorted. addRaw puts its text in without
// quoting, so the caller must hand it finished JSON, as with the nested array here.
TEST_F(JsonTest, ObjectKeepsOrderAndTypes) {
  std::string json = host::JsonObject()
                         .add("event", "pane")
                         .add("status", -9533)
                         .add("shown", false)
                         .addNull("focus")
                         .addRaw("pairs", "[[\"a\",\"b\"]]")
                         .str();
  EXPECT_EQ(json, R"({"event":"pane","status":-9533,"shown":false,"focus":null,"pairs":[["a","b"]]})");
  // With no members the braces must still be written.
  EXPECT_EQ(host::JsonObject().str(), "{}");
}

}  // namespace
