// ScriptCommand.h - one line of a dialog script, parsed.
//
// A script has one command a line; '#' comments and blank lines are skipped:
//   click TEXT | type TEXT | key NAME | paste TEXT | sync ticket | sync pane |
//   set KEY VALUE | set-copies N | set-pages RANGES | printer DEST | printers |
//   summary | state | print | cancel | pane NAME | select LABEL ITEM | check LABEL
#pragma once

#include <string>
#include <string_view>

#include "DialogKeys.h"

namespace host {

enum class ScriptVerb {
  Click,
  Type,
  Key,
  Paste,
  SyncTicket,
  SyncPane,
  Set,
  SetCopies,
  SetPages,
  Setting,
  Printer,
  Printers,
  Summary,
  State,
  Print,
  Cancel,
  Pane,
  Select,
  Check
};

struct ScriptCommand {
  ScriptVerb verb = ScriptVerb::State;
  std::string text;  // click, type, paste, pane, check: the text; select: "LABEL ITEM"; set,
                     // set-copies, set-pages: the value
  std::string key;   // set: the ticket key
  int keyCode = 0;   // key: the character code (or kKeyBacktab)
};

enum class ParseResult { Command, Skip, Error };

// 'ParseScriptLine()' - Parse one line (without its newline; a trailing CR is ignored).
// Command fills command; Skip for blank and comment lines; Error fills error.
ParseResult ParseScriptLine(std::string_view line, ScriptCommand& command, std::string& error);

// 'KeyCodeForName()' - The code for a key name or decimal character code (0-65535);
// false when the name is unknown.
bool KeyCodeForName(std::string_view name, int& code);

}  // namespace host
