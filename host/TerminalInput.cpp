// TerminalInput.cpp - the UTF-8 decoder and the terminal's key reader.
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

Utf8Decoder::Step Utf8Decoder::feed(unsigned char byte) {
  Step step;
  if (needed_ > 0) {
    if (byte < low_ || byte > high_) {
      // The sequence breaks off: it is dropped, and this byte begins anew.
      needed_ = 0;
      step.kind = Step::Invalid;
      step.again = true;
      return step;
    }
    value_ = (value_ << 6) | (byte & 0x3F);
    low_ = 0x80;
    high_ = 0xBF;
    if (--needed_ > 0) return step;
    step.kind = Step::Character;
    step.character = value_;
    return step;
  }
  low_ = 0x80;
  high_ = 0xBF;
  if (byte < 0x80) {
    step.kind = Step::Character;
    step.character = byte;
  } else if (byte >= 0xC2 && byte <= 0xDF) {
    value_ = byte & 0x1F;
    needed_ = 1;
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    value_ = byte & 0x0F;
    needed_ = 2;
    if (byte == 0xE0) low_ = 0xA0;   // no overlong forms
    if (byte == 0xED) high_ = 0x9F;  // no surrogates
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    value_ = byte & 0x07;
    needed_ = 3;
    if (byte == 0xF0) low_ = 0x90;   // no overlong forms
    if (byte == 0xF4) high_ = 0x8F;  // nothing above U+10FFFF
  } else {
    step.kind = Step::Invalid;  // a stray continuation byte, or one never used
  }
  return step;
}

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
