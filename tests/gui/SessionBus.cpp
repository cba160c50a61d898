// SessionBus.cpp - dbus-daemon --session prints its address once it listens.
#include "SessionBus.h"

#include "Daemon.h"

SessionBus::SessionBus() {
  pid_ = StartDaemon({"dbus-daemon", "--session", "--nofork", "--print-address={fd}"}, address_, error_,
                     {{"XDG_RUNTIME_DIR", runtime_.path()}});
}

SessionBus::~SessionBus() {
  StopDaemon(pid_);
}
