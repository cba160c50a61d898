// InstallTest.cpp - `cmake --install` into a DESTDIR gives the installed layout, and the
// installed printdialog runs its script mode from there with the source and build trees
// out of reach (hidden under empty folders in a mount namespace of its own).
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "LiveObjects.h"
#include "ProgramRunner.h"

namespace {

using InstallTest = LiveObjectsTest;

const std::string kPrefix = "/opt/printdialog";

bool Exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

size_t Occurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

// True when this process may make a mount namespace (root, unshare available).
bool CanHideTrees() {
  return RunProgram({"unshare", "-m", "true"}).exitStatus == 0;
}

TEST_F(InstallTest, InstalledProgramRunsWithoutTheBuildTree) {
  SKIP_UNLESS_BUNDLE_BUILT();
  TempFolder destdir;
  ProgramResult install = RunProgram({CMAKE_COMMAND_PATH, "--install", BUILD_ROOT_DIR, "--prefix", kPrefix},
                                     "", {{"DESTDIR", destdir.path()}});
  ASSERT_EQ(install.exitStatus, 0) << install.out << install.err;
  std::string root = destdir.path() + kPrefix;
  for (const char* path :
       {"/bin/printdialog", "/lib/libPlatform.so",
        "/lib/printdialog/plugins/JobRouting.plugin/Contents/Info.plist",
        "/lib/printdialog/plugins/JobRouting.plugin/Contents/Linux/JobRouting.so",
        "/lib/printdialog/plugins/JobRouting.plugin/Contents/Resources/French.lproj/Localizable.strings",
        "/lib/printdialog/plugins/KorvaneFeatures.plugin/Contents/Info.plist",
        "/lib/printdialog/plugins/KorvaneFeatures.plugin/Contents/Linux/KorvaneFeatures.so",
        "/lib/printdialog/plugins/KorvaneFeatures.plugin/Contents/Resources/French.lproj/Localizable.strings",
        "/share/printdialog/printdialog.bundle/Contents/Resources/German.lproj/Localizable.strings",
        "/share/man/man1/printdialog.1", "/share/doc/printdialog/README.md", "/sbin/korvane-seal-key",
        "/share/ppd/korvane/KorvaneSample.ppd", "/share/ppd/korvane/KorvaneNoFurtherOptions.ppd"})
    EXPECT_TRUE(Exists(root + path)) << path << '\n' << install.out;
#ifdef PRINTDIALOG_GTK_PATH
  EXPECT_TRUE(Exists(root + "/libexec/printdialog-gtk")) << install.out;
#endif

  // The maker's filter goes to the filter folder of the build's configuration: under the
  // prefix unless it was configured as an absolute path (for a package).
  struct stat filter;
  std::string filterDir = CUPS_FILTER_INSTALL_DIR;
  std::string filterPath =
      (filterDir.starts_with("/") ? destdir.path() : root + "/") + filterDir + "/korvane-pjl";
  ASSERT_EQ(stat(filterPath.c_str(), &filter), 0) << filterPath << '\n' << install.out;
  EXPECT_EQ(filter.st_mode & 07777, 0755u) << "cupsd runs only filters that nobody else may change";

  if (!CanHideTrees()) GTEST_SKIP() << "no mount namespace here (needs root and unshare): not run hidden";
  // A sanitized build reads its leak suppressions from the source tree: the hidden program
  // gets a copy beside the installed tree.
  std::ifstream supp(std::string(TEST_SOURCE_DIR) + "/tests/lsan.supp");
  std::stringstream suppressions;
  suppressions << supp.rdbuf();
  const std::pair<std::string, std::string> leakOptions{
      "LSAN_OPTIONS",
      "suppressions=" + destdir.write("lsan.supp", suppressions.str()) + ":print_suppressions=0"};
  // Empty folders over the build and source trees (the build first: it may lie inside the
  // source); then the installed program, in French (the host's and the pane's tables are
  // both the installed ones).
  std::string script = "mount -t tmpfs none '" + std::string(BUILD_ROOT_DIR) + "' && mount -t tmpfs none '" +
                       TEST_SOURCE_DIR + "' && exec '" + root + "/bin/printdialog' \"$@\"";
  ProgramResult r =
      RunProgram({"unshare", "-m", "sh", "-c", script, "sh", "--sample", "--script", "-", "--lang", "French",
                  "--system-version", "10.4.9"},
                 "state\nclick Imprimer\n", {{"CUPS_SERVER", "/nonexistent/printdialog.sock"}, leakOptions});
  EXPECT_EQ(r.exitStatus, 5) << r.out << r.err;
  // Both panes: Job Routing and Printer Features.
  EXPECT_EQ(Occurrences(r.out, R"({"event":"pane","status":0,"shown":true})"), 2u) << r.out << r.err;
  EXPECT_NE(r.out.find(R"("choice":"Imprimante")"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(R"({"event":"not-sent")"), std::string::npos) << r.out;
#ifdef PRINTDIALOG_GTK_PATH
  // --gui goes to the installed window host (here without a display, so it refuses).
  ProgramResult gui = RunProgram({"unshare", "-m", "sh", "-c", script, "sh", "--sample", "--gui"}, "",
                                 {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, leakOptions});
  EXPECT_EQ(gui.exitStatus, 2) << gui.err;
  EXPECT_NE(gui.err.find("cannot open the display"), std::string::npos) << gui.err;
#endif
}

// Every file that `cmake --install` writes lies under the prefix (DESTDIR included), and
// a user who is not root installs into a prefix of their own. Root installs under a
// DESTDIR, so that a rule that escapes the prefix never reaches this machine's folders.
TEST_F(InstallTest, WritesOnlyUnderThePrefixForAnyUser) {
  SKIP_UNLESS_BUNDLE_BUILT();
  namespace fs = std::filesystem;
  struct Case {
    const char* name;
    bool asNobody;
  };
  for (const Case& c : {Case{"root, with DESTDIR", false}, Case{"a user who is not root", true}}) {
    SCOPED_TRACE(c.name);
    TempFolder temp;
    std::string top = temp.path(), prefix = c.asNobody ? temp.file("prefix") : "/opt/printdialog";
    std::vector<std::string> command = {CMAKE_COMMAND_PATH, "--install", BUILD_ROOT_DIR, "--prefix", prefix};
    std::vector<std::pair<std::string, std::string>> environment;
    if (c.asNobody) {
      if (geteuid() != 0 || access("/usr/bin/setpriv", X_OK) != 0) {
        std::cout << "[ SKIPPED  ] not root, or no setpriv: this run is itself not root\n";
        if (geteuid() == 0) continue;
      } else {
        ASSERT_EQ(chown(top.c_str(), 65534, 65534), 0);
        // A user installs from a build of their own, where cmake writes its list of the
        // files installed; this build is root's, so that one file is made theirs.
        std::string manifest = std::string(BUILD_ROOT_DIR) + "/install_manifest.txt";
        std::ofstream(manifest, std::ios::app).close();
        ASSERT_EQ(chown(manifest.c_str(), 65534, 65534), 0);
        command.insert(command.begin(),
                       {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
      }
    } else {
      top = temp.file("destdir");
      environment.push_back({"DESTDIR", top});
    }
    ProgramResult install = RunProgram(command, "", environment);
    EXPECT_EQ(install.exitStatus, 0) << install.out << install.err;
    std::string root = c.asNobody ? prefix : top + prefix;
    size_t files = 0;
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(top, ec)) {
      if (entry.is_directory()) continue;
      ++files;
      EXPECT_TRUE(entry.path().string().starts_with(root + "/")) << entry.path() << " is outside " << root;
    }
    EXPECT_GT(files, 10u) << install.out << install.err;
    std::string filterDir = CUPS_FILTER_INSTALL_DIR;
    if (!filterDir.starts_with("/")) {
      EXPECT_EQ(access((root + "/" + filterDir + "/korvane-pjl").c_str(), X_OK), 0) << install.out;
    }
  }
}

}  // namespace
