// InstalledPaths.cpp - folders beside the running program.
#include "InstalledPaths.h"

#include <unistd.h>

#include <climits>

namespace host {

// Resolves /proc/self/exe to the running program's folder and appends fixed relative paths to it,
// without checking that the results exist.
std::string ProgramFolder() {
  char path[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return "";
  // readlink writes no terminating null, so the returned length bounds the string.
  std::string program(path, static_cast<size_t>(length));
  size_t slash = program.find_last_of('/');
  return slash == std::string::npos ? "" : program.substr(0, slash);
}

std::string DefaultPluginsFolder() {
  return ProgramFolder() + "/../lib/printdialog/plugins";
}

std::string HostTextsBundle() {
  return ProgramFolder() + "/../share/printdialog/printdialog.bundle";
}

std::string WindowProgramPath() {
  return ProgramFolder() + "/../libexec/printdialog-gtk";
}

}  // namespace host
