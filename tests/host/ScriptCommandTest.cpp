// ScriptCommandTest.cpp - parsing script lines.
#include "LiveObjects.h"
#include "ScriptCommand.h"

namespace {

using host::ParseResult;
using host::ScriptVerb;
using ScriptCommandTest = LiveObjectsTest;

// Each row gives the full result of one line, so fields that a verb does not use must come back as
// "" and 0. Blanks before the verb are dropped, but the text after it is kept to the letter: "type
// Ann  Lee " keeps both inner spaces and the last one. A # starts a comment only at the start of a
// line, so "type #1" types it. "set" splits at the first space after the name, and a missing value
// is empty text.
TEST_F(ScriptCommandTest, Commands) {
  static const struct {
    const char* line;
    ScriptVerb verb;
    const char* text;
    const char* key;
    int keyCode;
  } kCases[] = {
      {"click Confidential Print", ScriptVerb::Click, "Confidential Print", "", 0},
      {"  click Print", ScriptVerb::Click, "Print", "", 0},
      {"type Ann  Lee ", ScriptVerb::Type, "Ann  Lee ", "", 0},
      {"type #1", ScriptVerb::Type, "#1", "", 0},
      {"key backspace", ScriptVerb::Key, "", "", 8},
      {"key delete", ScriptVerb::Key, "", "", 127},
      {"key left", ScriptVerb::Key, "", "", 28},
      {"key right", ScriptVerb::Key, "", "", 29},
      {"key up", ScriptVerb::Key, "", "", 30},
      {"key down", ScriptVerb::Key, "", "", 31},
      {"key tab", ScriptVerb::Key, "", "", 9},
      {"key backtab", ScriptVerb::Key, "", "", host::kKeyBacktab},
      {"key return", ScriptVerb::Key, "", "", 13},
      {"key enter", ScriptVerb::Key, "", "", 3},
      {"key escape", ScriptVerb::Key, "", "", 27},
      {"key 55", ScriptVerb::Key, "", "", 55},
      {"key 65535", ScriptVerb::Key, "", "", 65535},
      {"paste 12 34", ScriptVerb::Paste, "12 34", "", 0},
      {"sync ticket", ScriptVerb::SyncTicket, "", "", 0},
      {"sync pane", ScriptVerb::SyncPane, "", "", 0},
      {"set PrintTo JRConf", ScriptVerb::Set, "JRConf", "PrintTo", 0},
      {"set JRUSERNAME Ann Lee", ScriptVerb::Set, "Ann Lee", "JRUSERNAME", 0},
      {"set JRUSERNAME", ScriptVerb::Set, "", "JRUSERNAME", 0},
      {"summary", ScriptVerb::Summary, "", "", 0},
      {"state\r", ScriptVerb::State, "", "", 0},
      {"print ", ScriptVerb::Print, "", "", 0},
      {"cancel", ScriptVerb::Cancel, "", "", 0},
      {"pane Printer Features", ScriptVerb::Pane, "Printer Features", "", 0},
      {"select Output Tray Finisher Tray", ScriptVerb::Select, "Output Tray Finisher Tray", "", 0},
      {"check Staple", ScriptVerb::Check, "Staple", "", 0},
  };
  for (const auto& c : kCases) {
    host::ScriptCommand command;
    std::string error;
    // Stops the test at the first line that does not parse, since the fields compared below would
    // mean nothing.
    ASSERT_EQ(host::ParseScriptLine(c.line, command, error), ParseResult::Command) << c.line << ": " << error;
    EXPECT_EQ(command.verb, c.verb) << c.line;
    EXPECT_EQ(command.text, c.text) << c.line;
    EXPECT_EQ(command.key, c.key) << c.line;
    EXPECT_EQ(command.keyCode, c.keyCode) << c.line;
  }
}

// Skip is a result of its own, apart from Error. The "\r" case is an empty line from a file with
// CRLF line ends.
TEST_F(ScriptCommandTest, SkipsBlankAndCommentLines) {
  for (const char* line : {"", "   ", "\t", "# a comment", "   # indented", "\r"}) {
    host::ScriptCommand command;
    std::string error;
    EXPECT_EQ(host::ParseScriptLine(line, command, error), ParseResult::Skip) << '"' << line << '"';
  }
}

// Near misses of the accepted forms: 65535 is a key code but 65536 is not, "Click" has the wrong
// case, "set  value" has an empty name, "select Duplex" has no item after the title, and \xff\xfe
// is not UTF-8.
TEST_F(ScriptCommandTest, RejectsWhatItCannotUnderstand) {
  static const char* const kLines[] = {
      "jump",          "Click Print", "click",      "click ",        "type",      "paste",
      "key",           "key f13",     "key -1",     "key 65536",     "key 1x",    "sync",
      "sync both",     "set",         "set  value", "state now",     "print all", "cancel it",
      "type \xff\xfe", "pane",        "select",     "select Duplex", "check",
  };
  for (const char* line : kLines) {
    host::ScriptCommand command;
    std::string error;
    EXPECT_EQ(host::ParseScriptLine(line, command, error), ParseResult::Error) << line;
    EXPECT_FALSE(error.empty()) << line;
  }
}

}  // namespace
