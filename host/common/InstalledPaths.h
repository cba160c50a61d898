// InstalledPaths.h - where printdialog finds what it was installed with, relative to the
// program itself, so that the installed tree (bin/, lib/, share/) can live anywhere and
// the build tree lays itself out the same way.
#pragma once

#include <string>

namespace host {

// 'ProgramFolder()' - The folder that holds the running program ("" when unknown).
std::string ProgramFolder();
// 'DefaultPluginsFolder()' - <program folder>/../lib/printdialog/plugins.
std::string DefaultPluginsFolder();
// 'HostTextsBundle()' - <program folder>/../share/printdialog/printdialog.bundle: the
// host's own strings tables.
std::string HostTextsBundle();
// 'WindowProgramPath()' - <program folder>/../libexec/printdialog-gtk: the window host
// that printdialog --gui runs, so that only --gui loads GTK.
std::string WindowProgramPath();

}  // namespace host
