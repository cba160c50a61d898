// InterruptCatcher.h - Ctrl-C (SIGINT), SIGTERM and SIGHUP as a request to stop waiting,
// while one is held.
#pragma once

#include <signal.h>

namespace host {

// While an InterruptCatcher lives, SIGINT, SIGTERM and SIGHUP set a flag instead of
// ending the program, so that a wait for the print server can end cleanly (and cancel a
// job it made). The flag is read from any thread.
class InterruptCatcher {
 public:
  InterruptCatcher();
  ~InterruptCatcher();
  InterruptCatcher(const InterruptCatcher&) = delete;
  InterruptCatcher& operator=(const InterruptCatcher&) = delete;

  // 'caught()' - True once one of the signals came while this catcher was held.
  static bool caught();
  // 'caughtSignal()' - The first signal that came (SIGINT, SIGTERM or SIGHUP), or 0.
  static int caughtSignal();

 private:
  static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
  struct sigaction previous_[3]{};
};

// 'SignalName()' - "SIGINT", "SIGTERM", "SIGHUP", else "signal N".
const char* SignalName(int signalNumber);

}  // namespace host
