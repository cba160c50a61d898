// InterruptCatcher.cpp - a SIGINT handler that only sets a flag.
#include "InterruptCatcher.h"

namespace host {
namespace {

volatile sig_atomic_t interrupted = 0;

void NoteInterrupt(int) {
  interrupted = 1;
}

}  // namespace

InterruptCatcher::InterruptCatcher() {
  interrupted = 0;
  struct sigaction action {};
  action.sa_handler = NoteInterrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, &previous_);
}

InterruptCatcher::~InterruptCatcher() {
  sigaction(SIGINT, &previous_, nullptr);
}

bool InterruptCatcher::caught() {
  return interrupted != 0;
}

}  // namespace host
