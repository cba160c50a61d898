// XvfbServer.h - a private X server (Xvfb) for the window tests, on a display of its own,
// with its screen kept in a file so that a test can take a screenshot.
#pragma once

#include <sys/types.h>

#include <string>

#include "ProgramRunner.h"

class XvfbServer {
 public:
  // Starts Xvfb with a screen of 24 bits, 800x600 unless given ("1600x1200");
  // started() tells whether it came up.
  explicit XvfbServer(const std::string& size = "800x600");
  ~XvfbServer();
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  bool started() const { return !display_.empty(); }
  const std::string& error() const { return error_; }
  // ":N", for DISPLAY.
  const std::string& display() const { return display_; }
  // The screen as an XWD image, kept current by the server.
  std::string screenFile() const { return folder_.file("Xvfb_screen0"); }

 private:
  TempFolder folder_;
  pid_t pid_ = -1;
  std::string display_;
  std::string error_;
};

#define SKIP_UNLESS_X_SERVER(server) \
  if (!(server).started()) GTEST_SKIP() << "no X server could be started: " << (server).error()
