// LpOptions.h - the destinations and options that users save with lpoptions, read as
// libcups reads them: the system's file (CUPS_SERVERROOT/lpoptions), then the user's
// (~/.cups/lpoptions), whose lines come later and so win.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace host {

using SavedOptions = std::vector<std::pair<std::string, std::string>>;

// One "Dest" or "Default" line.
struct LpOptionsLine {
  std::string name;        // the queue or class, as written
  std::string instance;    // "" for none
  bool isDefault = false;  // a "Default" line
  SavedOptions options;    // in the line's order
};

// Where a default destination was named (the error when it does not exist says where).
enum class DefaultOrigin { None, LPDEST, PRINTER, UserFile, SystemFile };

struct NamedDefault {
  DefaultOrigin origin = DefaultOrigin::None;
  std::string name;
  std::string instance;
};

// Largest lpoptions file that is read (a real one is a few lines).
inline constexpr size_t kMaxLpOptionsBytes = 1024 * 1024;

// 'ParseLpOptions()' - The Dest and Default lines of an lpoptions file's text, in order;
// other lines are skipped.
std::vector<LpOptionsLine> ParseLpOptions(const std::string& text);

// 'ReadLpOptions()' - The lines of the system's file and then the user's (a file that is
// missing, too large or not a regular file counts as empty).
std::vector<LpOptionsLine> ReadLpOptions();

// 'UserDefault()' - The default that the user names: LPDEST, else PRINTER (but "lp", as
// lp reads it), else the user's file's Default line, else the system's.
NamedDefault UserDefault();

// 'OptionsFor()' - The options saved for name/instance (names compared without regard to
// case), later lines over earlier ones; an instance has only its own lines, as lp reads it.
SavedOptions OptionsFor(const std::vector<LpOptionsLine>& lines, const std::string& name,
                        const std::string& instance);

// 'SetOption()' - Set name to value in options (names compared without regard to case).
void SetOption(SavedOptions& options, const std::string& name, const std::string& value);

// 'DefaultOriginText()' - What named the default, for a message ("the PRINTER environment
// variable", "~/.cups/lpoptions").
std::string DefaultOriginText(DefaultOrigin origin);

}  // namespace host
