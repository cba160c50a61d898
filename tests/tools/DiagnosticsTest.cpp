// DiagnosticsTest.cpp - debug messages on stdout or through CFShow; dictionary dumps.
#include <algorithm>
#include <cstdlib>

#include "Diagnostics.h"
#include "ToolsTestSupport.h"
#include "cfref/CFRef.h"

namespace {

using cf::CFRef;

// Captures descriptors 1 and 2 around calls to MyDebugMessage and divulgeDictionaryContent and
// compares the text that arrives there. Tests of messages first set or remove PDEDebug, which
// decides the stream: stdout when it is present, descriptor 2 when it is not. The environment
// belongs to the whole process, so the fixture saves the variable before each test and puts it
// back afterwards, keeping one test's choice from reaching the next.
class DiagnosticsTest : public toolstest::ToolsTest {
 protected:
  void SetUp() override {
    ToolsTest::SetUp();
    const char* v = std::getenv("PDEDebug");
    // Kept apart from the text, because a variable set to "" must come back as set, not be
    // removed.
    hadDebug_ = v != nullptr;
    // Copied, since a later setenv or unsetenv may invalidate the pointer from getenv.
    if (v) savedDebug_ = v;
  }
  void TearDown() override {
    if (hadDebug_)
      setenv("PDEDebug", savedDebug_.c_str(), 1);
    else
      unsetenv("PDEDebug");
    ToolsTest::TearDown();
  }
  bool hadDebug_ = false;
  std::string savedDebug_;
};

// Both streams of one call: what reached stdout and what reached the diagnostic stream.
std::pair<std::string, std::string> CaptureMessage(const char* msg, SInt32 value) {
  toolstest::OutputCapture err(2);
  toolstest::OutputCapture out(1);
  MyDebugMessage(msg, value);
  std::string o = out.finish();
  return {o, err.finish()};
}

TEST_F(DiagnosticsTest, WithPDEDebugWritesALineToStdout) {
  // The empty value shows that presence alone selects stdout, whatever the content.
  for (const char* value : {"", "1"}) {
    setenv("PDEDebug", value, 1);
    EXPECT_EQ(CaptureMessage("ticket loaded", 3),
              std::make_pair(std::string("ticket loaded (3)\n"), std::string()));
    EXPECT_EQ(CaptureMessage("status", -30879).first, "status (-30879)\n");
    EXPECT_EQ(CaptureMessage(nullptr, 0).first, " (0)\n");
  }
}

TEST_F(DiagnosticsTest, WithoutPDEDebugShowsAString) {
  unsetenv("PDEDebug");
  auto [out, err] = CaptureMessage("ticket loaded", 3);
  EXPECT_EQ(out, "");
  EXPECT_NE(err.find("ticket loaded (3)"), std::string::npos) << err;
  EXPECT_EQ(err.find("(3)\n\n"), std::string::npos);
  EXPECT_NE(CaptureMessage("status", -5).second.find("status (-5)"), std::string::npos);
}

// The platform output keeps at most 255 characters of the formatted line.
TEST_F(DiagnosticsTest, LongLinesAreCutAt255) {
  unsetenv("PDEDebug");
  struct Case {
    size_t length;
    std::string expectedTail;
  };
  // "xxx (7)": the message and 4 characters; 251 + 4 = 255 fits exactly.
  const Case cases[] = {{251, " (7)"}, {252, " (7"}, {400, "xxx"}};
  for (const Case& c : cases) {
    std::string msg(c.length, 'x');
    std::string err = CaptureMessage(msg.c_str(), 7).second;
    // With 252 x's the full line has 256 characters, so the cut drops only ")"; with 400 the
    // suffix is lost entirely.
    std::string expected = (msg + " (7)").substr(0, 255);
    EXPECT_NE(err.find(expected), std::string::npos) << c.length;
    // Matters for the 400 case, where a longer cut would still contain the expected 255 x's.
    EXPECT_EQ(err.find(expected + "x"), std::string::npos);
    EXPECT_EQ(expected.substr(expected.size() - c.expectedTail.size()), c.expectedTail);
  }
}

TEST_F(DiagnosticsTest, DictionaryShowsKeysThenValuesInOrder) {
  CFRef<CFMutableDictionaryRef> dict = CFRef<CFMutableDictionaryRef>::adopt(CFDictionaryCreateMutable(
      kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks));
  {
    // The inner scope ends this capture before the next one takes descriptor 2.
    toolstest::OutputCapture err(2);
    divulgeDictionaryContent(dict.get());
    divulgeDictionaryContent(nullptr);
    EXPECT_EQ(err.finish(), "");
  }
  CFDictionarySetValue(dict.get(), CFSTR("firstKey"), CFSTR("firstValue"));
  CFDictionarySetValue(dict.get(), CFSTR("secondKey"), CFSTR("secondValue"));
  toolstest::OutputCapture err(2);
  divulgeDictionaryContent(dict.get());
  std::string text = err.finish();
  size_t k1 = text.find("firstKey"), v1 = text.find("firstValue"), k2 = text.find("secondKey"),
         v2 = text.find("secondValue");
  // Checking k1 and v2 is enough: npos is the largest size_t, so a missing v1 or k2 fails a
  // comparison below.
  ASSERT_NE(k1, std::string::npos) << text;
  ASSERT_NE(v2, std::string::npos) << text;
  EXPECT_LT(k1, v1);
  EXPECT_LT(v1, k2);
  EXPECT_LT(k2, v2);
  // Four outputs, one line each.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4);
}

}  // namespace
