// DialogKeys.h - the character codes that PrintDialog::key() understands.
//
// The edit fields' key filters judge these codes (motion keys pass at any length), the
// dialog reads Tab, Return, Enter and Escape itself; the presenters and the script mode
// translate their own keys into them.
#pragma once

namespace host {

// Character codes of the keys the dialog knows; kKeyBacktab has no character of its own.
enum : int {
  kKeyEnter = 3,
  kKeyBackspace = 8,
  kKeyTab = 9,
  kKeyReturn = 13,
  kKeyEscape = 27,
  kKeyLeft = 28,
  kKeyRight = 29,
  kKeyUp = 30,
  kKeyDown = 31,
  kKeySpace = ' ',
  kKeyDelete = 127,
  kKeyBacktab = -1
};

}  // namespace host
