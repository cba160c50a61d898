// LibrarySearchTest.cpp - printdialog and its plug-ins find their libraries only where they
// were built or installed: never in the folder printdialog is started from.
#include <gtest/gtest.h>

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

TEST(LibrarySearch, NoEmptyOrRelativeSearchPathEntry) {
  // An empty entry (a leading, doubled or trailing ':') means the current folder.
  const std::string files[] = {PRINTDIALOG_PATH,
                               std::string(TEST_BUNDLE_DIR) + "/Contents/Linux/JobRouting.so"};
  for (const std::string& file : files) {
    std::vector<std::string> entries = SearchPath(file);
    EXPECT_FALSE(entries.empty()) << file << ": no search path (it could not find libPlatform)";
    for (const std::string& entry : entries)
      EXPECT_TRUE(entry.starts_with('/') || entry.starts_with("$ORIGIN"))
          << file << ": entry \"" << entry << "\"";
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
