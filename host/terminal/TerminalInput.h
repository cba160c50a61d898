// TerminalInput.h - keys from the terminal: UTF-8 decoded byte by byte, so that a byte
// that is not UTF-8 costs that byte only, and the end of the terminal noticed.
#pragma once

#include <cfref/Utf8.h>

namespace host {

// The one UTF-8 decoder, fed a byte at a time.
using cf::utf::Utf8Decoder;

// One thing the user did at the terminal.
struct TerminalKey {
  enum Kind { Character, FunctionKey, Invalid, Lost } kind = Lost;
  int code = 0;  // the character, or the curses KEY_ code
};

// Reads curses input (keypad on) byte by byte. An invalid byte comes back as Invalid (the
// caller beeps) and the byte after it is new input; the end of input or a terminal that
// went away (no hangup signal needed) comes back as Lost within about a second.
class TerminalInput {
 public:
  TerminalKey next();
  bool lost() const { return lost_; }

 private:
  bool terminalGone();
  Utf8Decoder decoder_;
  int pending_ = -1;  // a byte to feed again
  int failures_ = 0;  // reads in a row that gave nothing
  bool lost_ = false;
};

}  // namespace host
