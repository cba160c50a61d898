// PPDSealLineTest.cpp - the *KVSealKey line goes into a PPD's text in place of an old one,
// or at the end, and nothing else of the text changes.
#include <PPDSealLine.h>
#include <gtest/gtest.h>

namespace {

// Runs a table of PPD texts through WithSealKeyLine and compares the whole result, so a stray
// change anywhere in the text fails its case. The new line is passed without a line end, and the
// function under test has to add the one that suits the text around it. A second test pins the
// form of the line itself, using a key of known bytes.
constexpr const char* kLine = "*KVSealKey: \"NEW\"";

TEST(PPDSealLineTest, TheLineReplacesTheOldOneOrComesLast) {
  struct Case {
    const char* what;
    std::string before;
    std::string after;
  } cases[] = {
      {"no line yet", "*PPD-Adobe: \"4.3\"\n*KVCountPIN: \"4\"\n",
       "*PPD-Adobe: \"4.3\"\n*KVCountPIN: \"4\"\n*KVSealKey: \"NEW\"\n"},
      {"no line end at the end", "*PPD-Adobe: \"4.3\"", "*PPD-Adobe: \"4.3\"\n*KVSealKey: \"NEW\"\n"},
      {"an old key", "*PPD-Adobe: \"4.3\"\n*KVSealKey: \"OLD\"\n*KVCountPIN: \"4\"\n",
       "*PPD-Adobe: \"4.3\"\n*KVSealKey: \"NEW\"\n*KVCountPIN: \"4\"\n"},
      {"two old keys", "*KVSealKey: \"A\"\n*X: \"1\"\n*KVSealKey: \"B\"\n",
       "*KVSealKey: \"NEW\"\n*X: \"1\"\n"},
      {"CR LF line ends", "*PPD-Adobe: \"4.3\"\r\n*KVSealKey: \"OLD\"\r\n*X: \"1\"\r\n",
       "*PPD-Adobe: \"4.3\"\r\n*KVSealKey: \"NEW\"\r\n*X: \"1\"\r\n"},
      {"CR LF, no key yet", "*PPD-Adobe: \"4.3\"\r\n", "*PPD-Adobe: \"4.3\"\r\n*KVSealKey: \"NEW\"\r\n"},
      {"a longer keyword is another keyword", "*KVSealKeyOld: \"X\"\n",
       "*KVSealKeyOld: \"X\"\n*KVSealKey: \"NEW\"\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(kvseal::WithSealKeyLine(c.before, kLine), c.after);
  }
}

TEST(PPDSealLineTest, TheLineHoldsTheKeyAsBase64) {
  kvseal::Key key{};
  key.fill(0xff);
  // 32 bytes of 0xff are 256 one bits: 42 groups of six give '/', the last four bits are filled up
  // to 111100 (60, '8'), and one '=' completes 44 characters.
  EXPECT_EQ(kvseal::SealKeyLine(key), "*KVSealKey: \"//////////////////////////////////////////8=\"");
}

}  // namespace
