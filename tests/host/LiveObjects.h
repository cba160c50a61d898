// LiveObjects.h - a test fixture that ends every test with the platform's live-object
// count back where it began.
#pragma once

#include <PlatformTesting.h>
#include <gtest/gtest.h>

class LiveObjectsTest : public ::testing::Test {
 protected:
  void SetUp() override { liveAtStart_ = PTGetLiveObjectCount(); }
  void TearDown() override { EXPECT_EQ(PTGetLiveObjectCount(), liveAtStart_) << "CF objects leaked"; }

 private:
  CFIndex liveAtStart_ = 0;
};
