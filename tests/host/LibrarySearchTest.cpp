// LibrarySearchTest.cpp - printdialog and its plug-ins find their libraries only where they
// were built or installed: never in the folder printdialog is started from.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "ProgramRunner.h"

namespace {

// The entries of the file's DT_RUNPATH (or DT_RPATH), as readelf -d lists them.
std::vector<std::string> SearchPath(const std::string& file) {
  ProgramResult r = RunProgram({"readelf", "-d", "-W", file});
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) {
    if (line.find("(RUNPATH)") == std::string::npos && line.find("(RPATH)") == std::string::npos) continue;
    size_t start = line.find('['), end = line.rfind(']');
    if (start == std::string::npos || end == std::string::npos || end < start) continue;
    std::vector<std::string> entries;
    std::istringstream path(line.substr(start + 1, end - start - 1));
    for (std::string entry; std::getline(path, entry, ':');) entries.push_back(entry);
    if (line[end - 1] == ':') entries.emplace_back();  // getline drops a trailing empty entry
    return entries;
  }
  return {};
}

// The libraries that the file names itself (DT_NEEDED), as readelf -d lists them.
std::vector<std::string> NeededLibraries(const std::string& file) {
  ProgramResult r = RunProgram({"readelf", "-d", "-W", file});
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  std::istringstream lines(r.out);
  std::vector<std::string> needed;
  for (std::string line; std::getline(lines, line);) {
    size_t start = line.find("(NEEDED)"), open = line.find('['), close = line.rfind(']');
    if (start != std::string::npos && open != std::string::npos && close > open)
      needed.push_back(line.substr(open + 1, close - open - 1));
  }
  return needed;
}

const std::string kPlugInExecutables[] = {
    std::string(TEST_PLUGIN_DIR) + "/JobRouting.plugin/Contents/Linux/JobRouting.so",
    std::string(TEST_PLUGIN_DIR) + "/KorvaneFeatures.plugin/Contents/Linux/KorvaneFeatures.so"};

TEST(LibrarySearch, NoEmptyOrRelativeSearchPathEntry) {
  // An empty entry (a leading, doubled or trailing ':') means the current folder.
  std::vector<std::string> entries = SearchPath(PRINTDIALOG_PATH);
  EXPECT_FALSE(entries.empty()) << "printdialog has no search path (it could not find libPlatform)";
  for (const std::string& entry : entries)
    EXPECT_TRUE(entry.starts_with('/') || entry.starts_with("$ORIGIN")) << "entry \"" << entry << "\"";
}

TEST(LibrarySearch, PlugInsTakeThePlatformFromTheProcessThatLoadsThem) {
  // A plug-in names only the C and C++ runtime: the platform and libcups are the loading
  // process's, so a plug-in never searches for a library of its own (no search path that
  // could lead into the build tree), and loading it walks no second copy of the
  // platform's dependency tree.
  const std::set<std::string> runtime = {"libstdc++.so.6", "libgcc_s.so.1", "libc.so.6", "libm.so.6"};
  for (const std::string& file : kPlugInExecutables) {
    for (const std::string& library : NeededLibraries(file)) {
      // The sanitized build's runtimes come with the compiler.
      bool sanitizer = library.starts_with("libasan.") || library.starts_with("libubsan.");
      EXPECT_TRUE(runtime.count(library) || sanitizer) << file << " names " << library;
    }
    EXPECT_TRUE(SearchPath(file).empty()) << file << " has a search path";
  }
}

TEST(LibrarySearch, StartingFolderHoldingLibrariesIsNotSearched) {
  // Files named as printdialog's libraries in the folder it is started from are not loaded
  // (the loader stops at the first file of that name it cannot load).
  TempFolder folder;
  for (const char* name :
       {"libPlatform.so", "libncursesw.so.6", "libtinfo.so.6", "libcups.so.2", "libstdc++.so.6"})
    folder.write(name, "not a library\n");
  ProgramResult r = RunProgram({"env", "-C", folder.path(), PRINTDIALOG_PATH, "--help"});
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(r.err.find("error while loading shared libraries"), std::string::npos) << r.err;
}

}  // namespace
