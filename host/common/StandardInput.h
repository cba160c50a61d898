// StandardInput.h - a document that comes from standard input ("-", or piped with no
// file named) while the terminal dialog reads its keys from the controlling terminal.
#pragma once

#include <string>

namespace host {

// 'MoveStandardInputAside()' - Keep standard input (the document) on a descriptor of its
// own, close-on-exec, and put the controlling terminal (/dev/tty) in its place, so that
// curses reads the keys there. False with a reason when there is no terminal to open.
bool MoveStandardInputAside(std::string& error);

// 'ReadStandardInput()' - Read the document from standard input (or from where
// MoveStandardInputAside kept it) to its end, at most maxBytes. False with a reason.
bool ReadStandardInput(size_t maxBytes, std::string& bytes, std::string& error);

}  // namespace host
