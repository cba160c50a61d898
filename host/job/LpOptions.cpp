// LpOptions.cpp - lpoptions files: "Dest NAME[/INSTANCE] OPTIONS" and "Default ..." lines,
// the options in lp's syntax (libcups's own parser).
#include "LpOptions.h"

#include <cups/cups.h>
#include <pwd.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "PrivateFile.h"

namespace host {
namespace {

// 'SystemFile()' - The system's lpoptions: in CUPS_SERVERROOT, else /etc/cups.
std::string SystemFile() {
  // An empty CUPS_SERVERROOT counts as unset; otherwise the path would become "/lpoptions" at the
  // root.
  const char* root = std::getenv("CUPS_SERVERROOT");
  return std::string(root && *root ? root : "/etc/cups") + "/lpoptions";
}

// 'UserFile()' - ~/.cups/lpoptions (HOME, else the account's home folder), "" for none.
std::string UserFile() {
  const char* home = std::getenv("HOME");
  if (!home || !*home) {
    // getpwuid returns null for a user ID without an account; home is null then and the result is
    // "", which ReadFile takes as no file.
    const passwd* account = getpwuid(getuid());
    home = account ? account->pw_dir : nullptr;
  }
  return home && *home ? std::string(home) + "/.cups/lpoptions" : "";
}

// The reason for a failed read is dropped here, so callers can't tell a missing or oversized file
// from an empty one.
std::vector<LpOptionsLine> ReadFile(const std::string& path) {
  std::string text, error;
  if (path.empty() || !ReadSmallFile(path, kMaxLpOptionsBytes, text, error)) return {};
  return ParseLpOptions(text);
}

// 'DefaultIn()' - The first Default line's destination in lines.
bool DefaultIn(const std::vector<LpOptionsLine>& lines, NamedDefault& found, DefaultOrigin origin) {
  // The first Default line wins, unlike options, where later lines win. When there is none, found
  // keeps what the caller put in it.
  for (const LpOptionsLine& line : lines) {
    if (!line.isDefault) continue;
    found = {origin, line.name, line.instance};
    return true;
  }
  return false;
}

}  // namespace

std::vector<LpOptionsLine> ParseLpOptions(const std::string& text) {
  std::vector<LpOptionsLine> lines;
  std::istringstream in(text);
  for (std::string row; std::getline(in, row);) {
    std::istringstream words(row);
    std::string keyword, destination;
    words >> keyword >> destination;
    bool isDefault = strcasecmp(keyword.c_str(), "default") == 0;
    // Blank lines, comments and unknown keywords end here, and so does a keyword with no
    // destination after it.
    if ((!isDefault && strcasecmp(keyword.c_str(), "dest") != 0) || destination.empty()) continue;
    LpOptionsLine line;
    line.isDefault = isDefault;
    // "Dest Office/Draft copies=2 sides=one-sided" gives the name "Office", the instance "Draft"
    // and two options. Without a slash, substr takes the whole word and the instance stays "".
    size_t slash = destination.find('/');
    line.name = destination.substr(0, slash);
    if (slash != std::string::npos) line.instance = destination.substr(slash + 1);
    if (line.name.empty()) continue;
    std::string rest;
    // This takes what the two extractions above left of the row; rest stays empty when the
    // destination ends it, which parses to no options.
    std::getline(words, rest);
    cups_option_t* options = nullptr;
    int count = cupsParseOptions(rest.c_str(), 0, &options);
    // The pairs are copied into strings because cupsFreeOptions releases the array and its text
    // right after.
    for (int i = 0; i < count; ++i)
      line.options.emplace_back(options[i].name, options[i].value ? options[i].value : "");
    cupsFreeOptions(count, options);
    lines.push_back(std::move(line));
  }
  return lines;
}

std::vector<LpOptionsLine> ReadLpOptions() {
  // The system's lines must come first: OptionsFor applies lines in order, so the user's values
  // replace the system's.
  std::vector<LpOptionsLine> lines = ReadFile(SystemFile());
  std::vector<LpOptionsLine> user = ReadFile(UserFile());
  lines.insert(lines.end(), std::make_move_iterator(user.begin()), std::make_move_iterator(user.end()));
  return lines;
}

NamedDefault UserDefault() {
  NamedDefault found;
  const char* lpdest = std::getenv("LPDEST");
  const char* printer = std::getenv("PRINTER");
  std::string spelling;
  // Only PRINTER is ignored when it is "lp"; LPDEST=lp is taken as a destination.
  if (lpdest && *lpdest) {
    found.origin = DefaultOrigin::LPDEST;
    spelling = lpdest;
  } else if (printer && *printer && std::string(printer) != "lp") {
    found.origin = DefaultOrigin::PRINTER;
    spelling = printer;
  }
  // A name from the environment ends the search before a file is read. LPDEST=Office/Draft gives
  // "Office" and "Draft".
  if (found.origin != DefaultOrigin::None) {
    size_t slash = spelling.find('/');
    found.name = spelling.substr(0, slash);
    if (slash != std::string::npos) found.instance = spelling.substr(slash + 1);
    return found;
  }
  // The user's file is asked first because the first hit ends the search. With no Default line in
  // either file, the origin stays None.
  if (DefaultIn(ReadFile(UserFile()), found, DefaultOrigin::UserFile)) return found;
  DefaultIn(ReadFile(SystemFile()), found, DefaultOrigin::SystemFile);
  return found;
}

// Default lines count as well as Dest lines. If the system saves copies=1 for Office and the user
// copies=2, the result is copies=2.
SavedOptions OptionsFor(const std::vector<LpOptionsLine>& lines, const std::string& name,
                        const std::string& instance) {
  SavedOptions options;
  for (const LpOptionsLine& line : lines) {
    if (strcasecmp(line.name.c_str(), name.c_str()) != 0 ||
        strcasecmp(line.instance.c_str(), instance.c_str()) != 0)
      continue;
    for (const auto& option : line.options) SetOption(options, option.first, option.second);
  }
  return options;
}

// A replaced option keeps its place and the spelling of its first name; only the value changes, so
// a name passed through here never appears twice.
void SetOption(SavedOptions& options, const std::string& name, const std::string& value) {
  auto same = std::find_if(options.begin(), options.end(), [&](const auto& option) {
    return strcasecmp(option.first.c_str(), name.c_str()) == 0;
  });
  if (same != options.end())
    same->second = value;
  else
    options.emplace_back(name, value);
}

std::string DefaultOriginText(DefaultOrigin origin) {
  switch (origin) {
    case DefaultOrigin::LPDEST:
      return "the LPDEST environment variable";
    case DefaultOrigin::PRINTER:
      return "the PRINTER environment variable";
    case DefaultOrigin::UserFile:
      // The path is worked out again from the environment at the time of this call.
      return UserFile();
    case DefaultOrigin::SystemFile:
      return SystemFile();
    case DefaultOrigin::None:
      break;
  }
  return "the print server";
}

}  // namespace host
