// LiveObjects.h - a test fixture that ends every test with the platform's live-object
// count back where it began.
#pragma once

#include <PlatformTesting.h>
#include <gtest/gtest.h>
#include <unistd.h>

// Skip a test that needs the JobRouting.plugin bundle while the build has none.
#define SKIP_UNLESS_BUNDLE_BUILT()                                                       \
  do {                                                                                   \
    if (access(TEST_BUNDLE_DIR "/Contents/Linux/JobRouting.so", R_OK) != 0)              \
      GTEST_SKIP() << "the JobRouting.plugin bundle is not built (" TEST_BUNDLE_DIR ")"; \
  } while (0)

class LiveObjectsTest : public ::testing::Test {
 protected:
  void SetUp() override { liveAtStart_ = PTGetLiveObjectCount(); }
  void TearDown() override { EXPECT_EQ(PTGetLiveObjectCount(), liveAtStart_) << "CF objects leaked"; }

 private:
  CFIndex liveAtStart_ = 0;
};
