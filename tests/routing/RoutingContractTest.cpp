// RoutingContractTest.cpp - the routing choices by their exact PrintTo values, the secret
// entries, the blank user name and the strict UTF-8 reading under it.
#include <RoutingChoices.h>
#include <Secrets.h>
#include <UserNameRule.h>
#include <Utf8Text.h>
#include <gtest/gtest.h>

namespace {

TEST(RoutingChoices, FoundOnlyByTheirExactValue) {
  const struct {
    const char* printTo;
    const char* title;  // null: no choice
  } cases[] = {
      {"JRPrinter", "Printer"},
      {"JRConf", "Confidential Print"},
      {"JRRepeat", "Repeat Print"},
      {"JRReserve", "Reserve Print"},
      {"JRVerify", "Verify Print"},
      {"jrconf", nullptr},
      {"JRCONF", nullptr},
      {"JRConf ", nullptr},
      {" JRConf", nullptr},
      {"JRHold", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.printTo);
    const routing::RoutingChoice* choice = routing::FindRoutingChoice(c.printTo);
    ASSERT_EQ(choice != nullptr, c.title != nullptr);
    if (choice) {
      EXPECT_EQ(choice->title, c.title);
    }
  }
  EXPECT_TRUE(routing::IsConfidential("JRConf"));
  EXPECT_FALSE(routing::IsConfidential("JRCONF"));
  EXPECT_FALSE(routing::IsConfidential("JRRepeat"));
}

TEST(RoutingChoices, OnlyConfidentialNeedsAPINAndOnlyPrinterNoName) {
  for (const routing::RoutingChoice& choice : routing::kRoutingChoices) {
    SCOPED_TRACE(std::string(choice.printTo));
    EXPECT_EQ(choice.needsPIN, choice.printTo == "JRConf");
    EXPECT_EQ(choice.needsUserName, choice.printTo != "JRPrinter");
  }
}

// The PIN's entry and its job option, spelled in any case as libcups finds them.
TEST(Secrets, ThePINsEntryAndJobPasswordAreSecret) {
  for (const char* name : {"JRHOLDKEY", "jrholdkey", "JrHoldKey", "job-password", "JOB-PASSWORD"})
    EXPECT_TRUE(routing::IsSecretEntry(name)) << name;
  for (const char* name : {"PrintTo", "JRUSERNAME", "JRHOLDKEY ", "job-password-encryption", "JRHOLDKE", ""})
    EXPECT_FALSE(routing::IsSecretEntry(name)) << name;
}

TEST(UserNameRule, BlankNames) {
  const struct {
    const char* name;
    bool blank;
  } cases[] = {
      {"", true},
      {"   ", true},
      {"\t\n\r\v\f", true},
      {"\xc2\xa0\xc2\xa0", true},          // no-break spaces
      {"\xe3\x80\x80", true},              // ideographic space
      {"\xe2\x80\x80\xe2\x80\x8a", true},  // en quad, hair space
      {"\xe2\x80\xa8\xe2\x80\xa9", true},  // line and paragraph separators
      {"\xe2\x80\xaf\xe2\x81\x9f", true},  // narrow no-break, medium mathematical space
      {"\xc2\x85\xe1\x9a\x80", true},      // NEL, Ogham space mark
      {"\xe2\x80\x8b", false},             // zero-width space: not white space
      {"ann", false},
      {" \xc2\xa0"
       "a",
       false},
      {"\xa0", false},  // a lone byte that is not UTF-8
      {"\x01", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::string(c.name)));
    EXPECT_EQ(routing::IsBlankUserName(c.name), c.blank);
  }
  EXPECT_EQ(routing::kUserNameMaxLength, 32u);
}

TEST(Utf8Text, StrictDecoding) {
  const struct {
    const char* bytes;
    size_t length;  // 0: not a character
    char32_t codePoint;
  } cases[] = {
      {"a", 1, 'a'},
      {"\xc2\xa0", 2, 0xA0},
      {"\xed\x9f\xbf", 3, 0xD7FF},
      {"\xed\xa0\x80", 0, 0},  // encoded surrogate U+D800
      {"\xed\xbf\xbf", 0, 0},  // encoded surrogate U+DFFF
      {"\xee\x80\x80", 3, 0xE000},
      {"\xf4\x8f\xbf\xbf", 4, 0x10FFFF},
      {"\xf4\x90\x80\x80", 0, 0},  // above U+10FFFF
      {"\xc0\xa0", 0, 0},          // overlong space
      {"\xe0\x80\xa0", 0, 0},      // overlong space
      {"\xc3", 0, 0},              // cut short
      {"\x80", 0, 0},              // a continuation alone
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::string(c.bytes)));
    char32_t codePoint = 0;
    EXPECT_EQ(routing::DecodeUtf8(c.bytes, 0, codePoint), c.length);
    if (c.length) {
      EXPECT_EQ(codePoint, c.codePoint);
    }
  }
}

}  // namespace

namespace {

TEST(RoutingChoices, AJobWithoutPrintToIsConfidentialOnlyWithAPIN) {
  EXPECT_EQ(routing::JobRoutingChoice("", false)->printTo, "JRPrinter");
  EXPECT_EQ(routing::JobRoutingChoice("", true)->printTo, "JRConf");
  EXPECT_EQ(routing::JobRoutingChoice("JRRepeat", true)->printTo, "JRRepeat");
  EXPECT_EQ(routing::JobRoutingChoice("JRPrinter", true)->printTo, "JRPrinter");
  EXPECT_EQ(routing::JobRoutingChoice("jrconf", true), nullptr);
}

}  // namespace
