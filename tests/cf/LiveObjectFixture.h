// LiveObjectFixture.h - a test fixture that fails a test which leaves CF objects alive,
// and turns the allocation-failure hook off after every test.
#pragma once

#include <CoreFoundation/CoreFoundation.h>
#include <PlatformTesting.h>
#include <gtest/gtest.h>

class LiveObjectTest : public ::testing::Test {
 protected:
  void SetUp() override { liveAtStart_ = PTGetLiveObjectCount(); }
  void TearDown() override {
    PTFailAllocationAfter(0);
    EXPECT_EQ(PTGetLiveObjectCount(), liveAtStart_) << "CF objects leaked or over-released";
  }

 private:
  CFIndex liveAtStart_ = 0;
};
