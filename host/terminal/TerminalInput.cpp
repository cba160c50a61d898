// TerminalInput.cpp - the terminal's key reader: curses bytes through the UTF-8 decoder.
#include "TerminalInput.h"

#include <curses.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace host {
namespace {

// A read that gives nothing is looked at again after this long, at most this many times
// in a row before the terminal counts as gone.
constexpr int kRetryMs = 100;
constexpr int kRetries = 10;

}  // namespace

bool TerminalInput::terminalGone() {
  if (errno == EINTR) return false;
  pollfd input{STDIN_FILENO, POLLIN, 0};
  int ready = poll(&input, 1, kRetryMs);
  if (ready > 0 && (input.revents & (POLLHUP | POLLERR | POLLNVAL))) return true;
  return ++failures_ >= kRetries;
}

TerminalKey TerminalInput::next() {
  if (lost_) return {TerminalKey::Lost, 0};
  for (;;) {
    int code = pending_ >= 0 ? std::exchange(pending_, -1) : getch();
    if (code == ERR) {
      if (terminalGone()) {
        lost_ = true;
        return {TerminalKey::Lost, 0};
      }
      continue;
    }
    failures_ = 0;
    if (code > 0xFF) {
      // A function key, the mouse or a paste marker: a sequence begun is cut off by it.
      if (decoder_.pending()) {
        decoder_.reset();
        pending_ = code;
        return {TerminalKey::Invalid, 0};
      }
      return {TerminalKey::FunctionKey, code};
    }
    Utf8Decoder::Step step = decoder_.feed(static_cast<unsigned char>(code));
    if (step.kind == Utf8Decoder::Step::Pending) continue;
    if (step.kind == Utf8Decoder::Step::Invalid) {
      if (step.again) pending_ = code;
      return {TerminalKey::Invalid, 0};
    }
    return {TerminalKey::Character, static_cast<int>(step.character)};
  }
}

}  // namespace host
