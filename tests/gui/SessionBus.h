// SessionBus.h - a private D-Bus session bus, as a desktop session has one: GTK's
// accessibility reaches its AT-SPI bus through it. The services it starts (the AT-SPI
// bus launcher) keep their sockets in a runtime folder of its own, so that buses of
// tests running at the same time never meet.
#pragma once

#include <sys/types.h>

#include <string>

#include "ProgramRunner.h"

class SessionBus {
 public:
  SessionBus();
  ~SessionBus();
  SessionBus(const SessionBus&) = delete;
  SessionBus& operator=(const SessionBus&) = delete;

  bool started() const { return pid_ > 0; }
  const std::string& error() const { return error_; }
  // For DBUS_SESSION_BUS_ADDRESS.
  const std::string& address() const { return address_; }

 private:
  TempFolder runtime_;
  pid_t pid_ = -1;
  std::string address_;
  std::string error_;
};
