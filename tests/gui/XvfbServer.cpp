// XvfbServer.cpp - Xvfb tells its display number through a pipe (-displayfd).
#include "XvfbServer.h"

#include "Daemon.h"

// Starts Xvfb, which picks a free display number itself, and makes ":N" of it; when that fails,
// display_ stays empty and error_ holds the reason.
XvfbServer::XvfbServer(const std::string& size) {
  std::string number;
  pid_ = StartDaemon({"Xvfb", "-displayfd", "{fd}", "-screen", "0", size + "x24", "-nolisten", "tcp",
                      "-fbdir", folder_.path(), "-noreset"},
                     number, error_);
  if (pid_ > 0) display_ = ":" + number;
  if (pid_ < 0 && error_.starts_with("cannot run")) error_ += " (Debian: xvfb)";
}

XvfbServer::~XvfbServer() {
  StopDaemon(pid_);
}
