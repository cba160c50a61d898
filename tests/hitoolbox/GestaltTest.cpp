// GestaltTest.cpp - the system version and text encoding that the host sets.
#include "ToolboxFixture.h"

// Checks that the system version and text encoding read back as the host last set them, and how
// version text packs into a number. The first read expects 0x1049 with nothing set here, the value
// the fixture's TearDown restores.
TEST_F(ToolboxTest, SystemVersionComesFromTheHost) {
  SInt32 version = 0;
  ASSERT_EQ(noErr, Gestalt(gestaltSystemVersion, &version));
  EXPECT_EQ(0x1049, version);
  HostSetSystemVersion(0x1028);
  ASSERT_EQ(noErr, Gestalt(gestaltSystemVersion, &version));
  EXPECT_EQ(0x1028, version);
  // A negative version stands for an unknown one; an unknown selector and a null result pointer
  // each have a different error.
  HostSetSystemVersion(-1);
  EXPECT_EQ(gestaltUnknownErr, Gestalt(gestaltSystemVersion, &version));
  EXPECT_EQ(gestaltUndefSelectorErr, Gestalt('xxxx', &version));
  EXPECT_EQ(paramErr, Gestalt(gestaltSystemVersion, nullptr));
}

TEST_F(ToolboxTest, SystemVersionTextParses) {
  struct Case {
    const char* text;
    SInt32 packed;
  };
  // The major number takes two hex digits and the others one each, so 10.2.8 packs to 0x1028 and
  // the two-digit minor of 10.10.1 gives -1.
  const Case cases[] = {{"10.3.0", 0x1030}, {"10.2.8", 0x1028}, {"10.4.9", 0x1049}, {"10.3", 0x1030},
                        {"11.0.1", 0x1101}, {"10.10.1", -1},    {"9.2.2", -1},      {"10", -1},
                        {"10.3.0.1", -1},   {"10.3.", -1},      {"10.a.0", -1},     {"", -1},
                        {"010.3.0", -1},    {"100.1.1", -1},    {nullptr, -1}};
  for (const Case& c : cases)
    EXPECT_EQ(c.packed, HostParseSystemVersion(c.text)) << (c.text ? c.text : "null");
}

TEST_F(ToolboxTest, TextEncodingComesFromTheHost) {
  EXPECT_EQ(0u, GetApplicationTextEncoding());
  HostSetApplicationTextEncoding(1);
  EXPECT_EQ(1u, GetApplicationTextEncoding());
}
