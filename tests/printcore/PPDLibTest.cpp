// PPDLibTest.cpp - the PPD library's index lookups over an opened CUPS PPD.
#include <PPDLib/PPDLib.h>

#include <string>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <cups/ppd.h>

#include "LiveCounts.h"

namespace printcoretest {
namespace {

// Checks the two index lookups of the PPD library against the sample PPD and, where one is
// installed, a third-party PPD. A main index counts options across the groups, and an option index
// counts choices across the options, both from 0 in file order. Lookups fill a Str255, whose first
// byte is the length; pascal turns it into a std::string for comparison. The fixture opens the
// PPD, builds a context over it and takes both down in reverse order.
std::string pascal(const unsigned char* buffer) {
  return std::string(reinterpret_cast<const char*>(buffer + 1), buffer[0]);
}

class PPDLib : public LiveCountsTest {
 protected:
  void SetUp() override {
    // Runs first so that the counts are taken before the context exists.
    LiveCountsTest::SetUp();
    ppd = ppdOpenFile(kSamplePPD.c_str());
    ASSERT_NE(ppd, nullptr);
    context = PPDContextCreateWithCUPSPPD(ppd);
    ASSERT_NE(context, nullptr);
  }
  void TearDown() override {
    // The context is built over the record, so it goes before ppdClose frees that record. TearDown
    // also runs when SetUp fails, and both calls then have to accept null.
    PPDContextDispose(context);
    ppdClose(ppd);
    // Runs last, so the counts are compared after the context is gone.
    LiveCountsTest::TearDown();
  }
  ppd_file_t* ppd = nullptr;
  PPDContext context = nullptr;
};

TEST_F(PPDLib, MainStringsAreOptionKeywordsInFileOrder) {
  static const char* const kExpected[] = {"PageSize", "PageRegion", "InputSlot",
                                          "Duplex",   "KVStaple",   "OutputBin"};
  Str255 buffer;
  for (Mindex i = 0; i < 6; ++i) {
    ASSERT_EQ(ppdGetMainString(context, i, buffer), noErr) << i;
    EXPECT_EQ(pascal(buffer), kExpected[i]) << i;
  }
}

TEST_F(PPDLib, OptionStringsAreChoiceKeywordsFlattenedInTheSameOrder) {
  // The index does not restart with each option: PageSize takes 0 to 2, so index 3 is "A4" again,
  // now as the first choice of PageRegion.
  static const struct {
    Oindex index;
    const char* choice;
  } kCases[] = {{0, "A4"},     {2, "Legal"},         {3, "A4"},    {6, "Tray1"},
                {8, "Manual"}, {11, "DuplexTumble"}, {12, "True"}, {13, "False"},
                {14, "Upper"}, {15, "Finisher"}};
  Str255 buffer;
  for (const auto& c : kCases) {
    ASSERT_EQ(ppdGetOptionString(context, c.index, buffer), noErr) << c.index;
    EXPECT_EQ(pascal(buffer), c.choice) << c.index;
  }
}

TEST_F(PPDLib, OutOfRangeAndNullGiveParamErrAndAnEmptyString) {
  Str255 buffer;
  // The last valid index is 15, so 16 is the first one past the end; the others are a negative
  // index and the largest SInt16.
  static const SInt16 kBad[] = {-1, 16, 0x7fff};
  for (SInt16 index : kBad) {
    // A non-zero length byte makes it visible that the failed call emptied the string.
    buffer[0] = 9;
    EXPECT_EQ(ppdGetOptionString(context, index, buffer), paramErr) << index;
    EXPECT_EQ(buffer[0], 0) << index;
  }
  buffer[0] = 9;
  EXPECT_EQ(ppdGetMainString(context, 6, buffer), paramErr);
  EXPECT_EQ(buffer[0], 0);
  buffer[0] = 9;
  EXPECT_EQ(ppdGetMainString(nullptr, 0, buffer), paramErr);
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(ppdGetMainString(context, 0, nullptr), paramErr);
  EXPECT_EQ(ppdGetOptionString(context, 0, nullptr), paramErr);
  EXPECT_EQ(PPDContextCreateWithCUPSPPD(nullptr), nullptr);
  PPDContextDispose(nullptr);
}

// Over a real third-party PPD the lookups agree with the record, option by option.
TEST_F(PPDLib, AgreesWithTheRecordOfAnInstalledPPD) {
  ppd_file_t* other = nullptr;
  for (const char* path : {"/usr/share/ppd/cupsfilters/HP-Color_LaserJet_CM3530_MFP-PDF.ppd",
                           "/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd"}) {
    other = ppdOpenFile(path);
    if (other) break;
  }
  // Neither path is sure to exist on a given machine, so the test is skipped rather than failed.
  if (!other) GTEST_SKIP() << "no installed PPD found";
  PPDContext ctx = PPDContextCreateWithCUPSPPD(other);
  ASSERT_NE(ctx, nullptr);
  // Both counters run on across groups and options without a reset, which is the flattened
  // numbering the lookups must follow.
  Mindex main = 0;
  Oindex choice = 0;
  Str255 buffer;
  for (int g = 0; g < other->num_groups; ++g) {
    const ppd_group_t& group = other->groups[g];
    for (int o = 0; o < group.num_options; ++o) {
      ASSERT_EQ(ppdGetMainString(ctx, main++, buffer), noErr);
      EXPECT_EQ(pascal(buffer), group.options[o].keyword);
      for (int c = 0; c < group.options[o].num_choices; ++c) {
        ASSERT_EQ(ppdGetOptionString(ctx, choice++, buffer), noErr);
        EXPECT_EQ(pascal(buffer), group.options[o].choices[c].choice);
      }
    }
  }
  PPDContextDispose(ctx);
  ppdClose(other);
}

}  // namespace
}  // namespace printcoretest

#pragma GCC diagnostic pop
