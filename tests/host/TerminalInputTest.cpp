// TerminalInputTest.cpp - the terminal's UTF-8 decoding and a terminal that goes away:
// an invalid byte costs that byte only (with the bell), and a lost terminal is Cancel.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>

#include "ProgramRunner.h"
#include "PtySession.h"
#include "TerminalInput.h"

namespace {

constexpr char32_t kInvalid = 0xFFFFFFFF;

// 'Decode()' - What the decoder makes of bytes: characters, kInvalid for each refusal.
std::u32string Decode(const std::string& bytes) {
  host::Utf8Decoder decoder;
  std::u32string out;
  for (size_t i = 0; i < bytes.size(); ++i) {
    host::Utf8Decoder::Step step = decoder.feed(static_cast<unsigned char>(bytes[i]));
    if (step.kind == host::Utf8Decoder::Step::Character) out += step.character;
    if (step.kind == host::Utf8Decoder::Step::Invalid) {
      out += kInvalid;
      if (step.again) --i;
    }
  }
  return out;
}

TEST(Utf8DecoderTest, AnInvalidByteCostsThatByteOnly) {
  static const struct {
    const char* name;
    std::string bytes;
    std::u32string decoded;
  } kCases[] = {
      {"ASCII", "Ann", U"Ann"},
      {"two, three and four bytes", "\xC3\xA9\xE2\x80\xA2\xF0\x9F\x96\xA8", U"\u00e9\u2022\U0001F5A8"},
      {"Latin-1 e-acute, then Escape", "\xE9\x1B", {kInvalid, 0x1B}},
      {"Latin-1 e-acute, then Ctrl-C and Return", "\xE9\x03\r", {kInvalid, 0x03, '\r'}},
      {"Latin-1 text", "caf\xE9 ok", {'c', 'a', 'f', kInvalid, ' ', 'o', 'k'}},
      {"a stray continuation byte", "a\x80z", {'a', kInvalid, 'z'}},
      {"a four-byte sequence cut short", "\xF0\x9F\x96x", {kInvalid, 'x'}},
      {"bytes never used", "\xC0\xC1\xF5\xFF", {kInvalid, kInvalid, kInvalid, kInvalid}},
      {"an overlong slash", "\xE0\x80\xAF", {kInvalid, kInvalid, kInvalid}},
      {"an encoded surrogate", "\xED\xA0\x80", {kInvalid, kInvalid, kInvalid}},
      {"above U+10FFFF", "\xF4\x90\x80\x80", {kInvalid, kInvalid, kInvalid, kInvalid}},
      {"the last character", "\xF4\x8F\xBF\xBF", U"\U0010FFFF"},
  };
  for (const auto& c : kCases) EXPECT_EQ(Decode(c.bytes), c.decoded) << c.name;
}

// The terminal dialog on a pseudo-terminal of the test's own (the sample printer).
class TerminalLossTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (access(TEST_BUNDLE_DIR "/Contents/Linux/JobRouting.so", R_OK) != 0)
      GTEST_SKIP() << "the JobRouting.plugin bundle is not built";
  }
};

TEST_F(TerminalLossTest, ATerminalThatGoesAwayIsCancel) {
  PtySession pty({"--sample"});
  ASSERT_TRUE(pty.started());
  ASSERT_TRUE(pty.waitFor("Confidential Print")) << pty.output();
  pty.closeTerminal();  // no hangup signal: the program's reads just fail
  EXPECT_EQ(pty.waitForExit(), 1);
}

TEST_F(TerminalLossTest, AnInvalidByteRingsAndTheNextKeyCounts) {
  for (const char* next : {"\x1b", "\x03"}) {
    PtySession pty({"--sample"});
    ASSERT_TRUE(pty.started());
    ASSERT_TRUE(pty.waitFor("Confidential Print")) << pty.output();
    size_t before = pty.output().size();
    pty.write(std::string("\xE9") + next);  // e-acute from a Latin-1 terminal, then Escape or Ctrl-C
    EXPECT_EQ(pty.waitForExit(), 1) << "the key after the invalid byte was swallowed";
    EXPECT_NE(pty.output().find('\a', before), std::string::npos) << "no bell for the invalid byte";
  }
}

}  // namespace

namespace {

// The sample printer's PPD is written to a temporary folder for the session to read; a
// signal that ends the dialog later leaves no folder behind.
TEST(SampleFolderTest, NoTemporaryFolderStaysAfterASignal) {
  if (access(TEST_BUNDLE_DIR "/Contents/Linux/JobRouting.so", R_OK) != 0)
    GTEST_SKIP() << "the JobRouting.plugin bundle is not built";
  for (int signalNumber : {SIGTERM, SIGHUP}) {
    TempFolder temp;
    PtySession pty({"--sample"}, {{"TMPDIR", temp.path()}});
    ASSERT_TRUE(pty.started());
    ASSERT_TRUE(pty.waitFor("Confidential Print")) << pty.output();
    kill(pty.pid(), signalNumber);
    pty.waitForExit();
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.path()), {}), 0)
        << "a folder of the sample printer stayed after signal " << signalNumber;
  }
}

}  // namespace
