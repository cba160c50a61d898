// LiveObjectTest.h - a test base that fails a test which leaves CF objects alive.
#pragma once

#include <CoreFoundation/CoreFoundation.h>
#include <PlatformTesting.h>
#include <gtest/gtest.h>

#include <string>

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

// UTF-8 text of a CF string, for readable assertions; "<null>" for null.
inline std::string TextOf(CFStringRef string) {
  if (!string) return "<null>";
  CFIndex size = CFStringGetMaximumSizeForEncoding(CFStringGetLength(string), kCFStringEncodingUTF8) + 1;
  std::string buffer(static_cast<size_t>(size), '\0');
  if (!CFStringGetCString(string, buffer.data(), size, kCFStringEncodingUTF8)) return "<unconvertible>";
  buffer.resize(std::char_traits<char>::length(buffer.c_str()));
  return buffer;
}
