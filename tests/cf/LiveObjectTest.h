// LiveObjectTest.h - a test base that fails a test which leaves CF objects alive.
#pragma once

#include <CoreFoundation/CoreFoundation.h>
#include <PlatformTesting.h>
#include <gtest/gtest.h>

#include "CFStringText.h"

class LiveObjectTest : public ::testing::Test {
 protected:
  void SetUp() override { liveAtStart_ = PTGetLiveObjectCount(); }
  void TearDown() override {
    PTFailAllocationAfter(0);
    EXPECT_EQ(PTGetLiveObjectCount(), liveAtStart_) << "the test left CF objects alive";
  }

 private:
  CFIndex liveAtStart_ = 0;
};
