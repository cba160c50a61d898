// TerminalInput.h - keys from the terminal: UTF-8 decoded byte by byte, so that a byte
// that is not UTF-8 costs that byte only, and the end of the terminal noticed.
#pragma once

namespace host {

// Decodes UTF-8 one byte at a time (shortest forms only, no surrogates).
class Utf8Decoder {
 public:
  struct Step {
    enum Kind { Pending, Character, Invalid } kind = Pending;
    char32_t character = 0;  // for Character
    bool again = false;      // for Invalid: the byte starts new input; feed it again
  };
  // 'feed()' - One byte: a whole character, more bytes needed, or an invalid byte (the
  // sequence so far is dropped).
  Step feed(unsigned char byte);
  // 'reset()' - Drop a sequence begun.
  void reset() { needed_ = 0; }
  bool pending() const { return needed_ > 0; }

 private:
  char32_t value_ = 0;
  int needed_ = 0;
  unsigned char low_ = 0x80, high_ = 0xBF;  // the next byte's allowed range
};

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
