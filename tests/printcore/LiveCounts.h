// LiveCounts.h - a fixture that checks that a test leaves no CF object, session or
// ticket behind, and small helpers for the print-session tests.
#pragma once

#include <CoreFoundation/CoreFoundation.h>
#include <PlatformTesting.h>
#include <PrintCore/PMCore.h>
#include <cfref/CFRef.h>
#include <gtest/gtest.h>

#include <string>

#include "CFStringText.h"

namespace printcoretest {

class LiveCountsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    objects_ = PTGetLiveObjectCount();
    sessions_ = PTGetLiveSessionCount();
    tickets_ = PTGetLiveTicketCount();
  }
  void TearDown() override {
    EXPECT_EQ(PTGetLiveObjectCount(), objects_) << "CF objects leaked";
    EXPECT_EQ(PTGetLiveSessionCount(), sessions_) << "sessions leaked";
    EXPECT_EQ(PTGetLiveTicketCount(), tickets_) << "tickets leaked";
  }

 private:
  CFIndex objects_ = 0, sessions_ = 0, tickets_ = 0;
};

// Holds a session and releases it at the end of the scope.
struct SessionHolder {
  PMPrintSession session = nullptr;
  SessionHolder() = default;
  explicit SessionHolder(PMPrintSession s) : session(s) {}
  SessionHolder(SessionHolder&& other) noexcept : session(other.session) { other.session = nullptr; }
  SessionHolder(const SessionHolder&) = delete;
  SessionHolder& operator=(const SessionHolder&) = delete;
  ~SessionHolder() {
    if (session) PMRelease(session);
  }
};

inline const std::string kSamplePPD = std::string(TEST_FIXTURES_DIR) + "/ppd/KorvaneSample.ppd";

// The signed 32-bit value of a session's ticket entry, or 0.
inline PMTicketRef ticketOf(PMPrintSession session, const char* key) {
  CFTypeRef object = nullptr;
  SInt32 value = 0;
  if (PMSessionGetDataFromSession(session, StringOf(key).get(), &object) != noErr || !object) return 0;
  return CFNumberGetValue(static_cast<CFNumberRef>(object), kCFNumberSInt32Type, &value) ? value : 0;
}

}  // namespace printcoretest
