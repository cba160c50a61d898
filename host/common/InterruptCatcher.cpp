// InterruptCatcher.cpp - signal handlers that only note the signal.
#include "InterruptCatcher.h"

#include <atomic>

namespace host {
namespace {

// Lock-free, so safe to set in a handler and to read on another thread.
std::atomic<int> caughtNumber{0};
static_assert(std::atomic<int>::is_always_lock_free);

void NoteSignal(int signalNumber) {
  int none = 0;
  caughtNumber.compare_exchange_strong(none, signalNumber);
}

}  // namespace

InterruptCatcher::InterruptCatcher() {
  caughtNumber = 0;
  struct sigaction action {};
  action.sa_handler = NoteSignal;
  sigemptyset(&action.sa_mask);
  for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &action, &previous_[i]);
}

InterruptCatcher::~InterruptCatcher() {
  for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &previous_[i], nullptr);
}

bool InterruptCatcher::caught() {
  return caughtNumber != 0;
}

int InterruptCatcher::caughtSignal() {
  return caughtNumber;
}

const char* SignalName(int signalNumber) {
  switch (signalNumber) {
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
    case SIGHUP:
      return "SIGHUP";
    default:
      return "a signal";
  }
}

}  // namespace host
