// WindowTest.h - the fixture of the window tests: an X server of each test's own (without
// one, or without the bundle, the test is skipped), the live objects counted, and no GTK
// warning on any path a test walks.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "LiveObjects.h"
#include "WindowSession.h"
#include "XvfbServer.h"

class WindowTest : public LiveObjectsTest {
 protected:
  void SetUp() override {
    LiveObjectsTest::SetUp();
    SKIP_UNLESS_BUNDLE_BUILT();
    SKIP_UNLESS_X_SERVER(server);
  }
  void TearDown() override {
    std::string all;
    for (const std::string& line : WindowSession::TakeWarnings()) all += line + "\n";
    EXPECT_EQ(all, "") << "the window warned";
    LiveObjectsTest::TearDown();
  }
  XvfbServer server;
};
