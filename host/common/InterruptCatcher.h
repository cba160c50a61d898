// InterruptCatcher.h - Ctrl-C (SIGINT) as a request to stop waiting, while one is held.
#pragma once

#include <signal.h>

namespace host {

// While an InterruptCatcher lives, SIGINT sets a flag instead of ending the program, so
// that a wait for the print server can end cleanly (and cancel a job it made).
class InterruptCatcher {
 public:
  InterruptCatcher();
  ~InterruptCatcher();
  InterruptCatcher(const InterruptCatcher&) = delete;
  InterruptCatcher& operator=(const InterruptCatcher&) = delete;

  // 'caught()' - True once SIGINT came while this catcher was held.
  static bool caught();

 private:
  struct sigaction previous_ {};
};

}  // namespace host
