// ScriptCommand.cpp - the script line parser.
#include "ScriptCommand.h"

#include <array>
#include <charconv>

#include "CFText.h"

namespace host {
namespace {

// Turns one line of a dialog script into a verb plus its text, key or key code. A table gives each
// verb name the shape of its argument, and the parser strips the line, splits off the verb, looks
// it up and lets that shape choose how the rest is read. Key names go through a second table, with
// decimal codes as the fallback. The parser keeps no state between lines, so lines can be parsed
// in any order.
struct VerbName {
  std::string_view name;
  ScriptVerb verb;
  enum { None, Text, Word, KeyValue, Value } argument;
};

// The count must equal the number of rows: one row too many fails to compile, one too few leaves a
// slot with an empty name.
constexpr std::array<VerbName, 18> kVerbs{{
    {"click", ScriptVerb::Click, VerbName::Text},
    {"type", ScriptVerb::Type, VerbName::Text},
    {"key", ScriptVerb::Key, VerbName::Word},
    {"paste", ScriptVerb::Paste, VerbName::Text},
    {"sync", ScriptVerb::SyncTicket, VerbName::Word},
    {"set", ScriptVerb::Set, VerbName::KeyValue},
    {"set-copies", ScriptVerb::SetCopies, VerbName::Value},
    {"set-pages", ScriptVerb::SetPages, VerbName::Value},
    {"setting", ScriptVerb::Setting, VerbName::KeyValue},
    {"printer", ScriptVerb::Printer, VerbName::Text},
    {"printers", ScriptVerb::Printers, VerbName::None},
    {"summary", ScriptVerb::Summary, VerbName::None},
    {"state", ScriptVerb::State, VerbName::None},
    {"print", ScriptVerb::Print, VerbName::None},
    {"cancel", ScriptVerb::Cancel, VerbName::None},
    {"pane", ScriptVerb::Pane, VerbName::Text},
    {"select", ScriptVerb::Select, VerbName::Text},
    {"check", ScriptVerb::Check, VerbName::Text},
}};

// Keep the count exact here too: a spare slot would have an empty name, which an empty key word
// would match before KeyCodeForName rejects it.
constexpr std::array<std::pair<std::string_view, int>, 11> kKeyNames{{
    {"backspace", kKeyBackspace},
    {"delete", kKeyDelete},
    {"left", kKeyLeft},
    {"right", kKeyRight},
    {"up", kKeyUp},
    {"down", kKeyDown},
    {"tab", kKeyTab},
    {"backtab", kKeyBacktab},
    {"return", kKeyReturn},
    {"enter", kKeyEnter},
    {"escape", kKeyEscape},
}};

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

bool KeyCodeForName(std::string_view name, int& code) {
  for (const auto& [keyName, keyCode] : kKeyNames) {
    if (name == keyName) {
      code = keyCode;
      return true;
    }
  }
  // Five characters are enough for 65535, and the limit keeps the number well inside an int.
  if (name.empty() || name.size() > 5) return false;
  int value = 0;
  auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), value);
  // Parsing must use up the whole name: "12x" stops at the x and is refused. On failure code keeps
  // its old value.
  if (ec != std::errc() || end != name.data() + name.size() || value < 0 || value > 0xFFFF) return false;
  code = value;
  return true;
}

ParseResult ParseScriptLine(std::string_view line, ScriptCommand& command, std::string& error) {
  // The CR goes first, as IsBlank does not count it: "print\r" would otherwise be looked up with
  // the CR in the verb.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
  if (line.empty() || line.front() == '#') return ParseResult::Skip;
  // Comments were skipped above, so they may hold any bytes.
  if (!IsValidUtf8(line)) {
    error = "the line is not valid UTF-8";
    return ParseResult::Error;
  }

  // The verb ends at the first blank; the argument is everything after that one blank,
  // so texts keep their inner and trailing spaces.
  size_t blank = 0;
  while (blank < line.size() && !IsBlank(line[blank])) ++blank;
  std::string_view verbName = line.substr(0, blank);
  // With "type  hi" (two spaces) the argument is " hi".
  std::string_view argument = blank < line.size() ? line.substr(blank + 1) : std::string_view();

  const VerbName* verb = nullptr;
  for (const auto& candidate : kVerbs) {
    if (candidate.name == verbName) verb = &candidate;
  }
  if (!verb) {
    error = "unknown command \"" + std::string(verbName) + "\"";
    return ParseResult::Error;
  }

  // Clears what an earlier line left in a reused command. Skipped lines and unknown verbs return
  // before this and leave it untouched.
  command = ScriptCommand{};
  command.verb = verb->verb;
  switch (verb->argument) {
    case VerbName::None:
      if (!TrimRight(argument).empty()) {
        error = std::string(verbName) + " takes no argument";
        return ParseResult::Error;
      }
      return ParseResult::Command;
    case VerbName::Text:
      if (argument.empty()) {
        error = std::string(verbName) + " needs a text";
        return ParseResult::Error;
      }
      if (command.verb == ScriptVerb::Select && argument.find(' ') == std::string_view::npos) {
        error = "select needs a label and an item";
        return ParseResult::Error;
      }
      command.text = argument;
      return ParseResult::Command;
    case VerbName::Value:
      // The field's own check judges the value; blanks around it do not count.
      while (!argument.empty() && IsBlank(argument.front())) argument.remove_prefix(1);
      command.text = TrimRight(argument);
      return ParseResult::Command;
    case VerbName::Word: {
      std::string_view word = TrimRight(argument);
      // One table row serves both sync forms: the verb starts as SyncTicket and "pane" changes it.
      if (command.verb == ScriptVerb::SyncTicket) {
        if (word == "ticket") return ParseResult::Command;
        if (word == "pane") {
          command.verb = ScriptVerb::SyncPane;
          return ParseResult::Command;
        }
        error = "sync needs \"ticket\" or \"pane\"";
        return ParseResult::Error;
      }
      if (!KeyCodeForName(word, command.keyCode)) {
        error = "unknown key \"" + std::string(word) + "\"";
        return ParseResult::Error;
      }
      return ParseResult::Command;
    }
    case VerbName::KeyValue: {
      size_t keyEnd = 0;
      while (keyEnd < argument.size() && !IsBlank(argument[keyEnd])) ++keyEnd;
      if (keyEnd == 0) {
        error = "set needs a key and a value";
        return ParseResult::Error;
      }
      command.key = argument.substr(0, keyEnd);
      // Only one blank separates key and value, so "set a  b" gives the value " b"; "set a" gives
      // an empty value and is no error.
      command.text = keyEnd < argument.size() ? argument.substr(keyEnd + 1) : std::string_view();
      return ParseResult::Command;
    }
  }
  return ParseResult::Error;
}

}  // namespace host
