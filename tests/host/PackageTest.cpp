// PackageTest.cpp - the Debian package installs, runs and removes cleanly on this machine:
// dpkg -i, the installed printdialog, cupsd's driver list showing the maker's PPDs, a
// queue made from one with lpadmin -m, dpkg -P, and nothing of it left behind.
//
// It changes the machine's system folders while it runs, so it runs only when asked:
// PRINTDIALOG_DEB names the package (scripts/check-package.sh builds it and runs this
// test alone, between the other test runs), as root, with no printdialog installed.
#include <PrivateCupsd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "CupsJobs.h"
#include "LiveObjects.h"
#include "ProgramRunner.h"

namespace {

using PackageTest = LiveObjectsTest;
namespace fs = std::filesystem;

const char* const kCupsFilterFolder = TEST_CUPS_SERVERBIN "/filter";

bool PackageInstalled() {
  ProgramResult r = RunProgram({"dpkg-query", "-W", "-f", "${Status}", "printdialog"});
  return r.exitStatus == 0 && r.out.find("installed") != std::string::npos &&
         r.out.find("not-installed") == std::string::npos;
}

// Our files in CUPS's filter folder (none before the package, none after it).
std::vector<std::string> OurFilters() {
  std::vector<std::string> found;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(kCupsFilterFolder, ec))
    if (entry.path().filename().string().starts_with("korvane")) found.push_back(entry.path());
  return found;
}

// Purges the package when the test ends, however it ends.
struct Purge {
  ~Purge() { RunProgram({"dpkg", "-P", "printdialog"}); }
};

TEST_F(PackageTest, InstallsRunsAndRemovesCleanly) {
  const char* deb = std::getenv("PRINTDIALOG_DEB");
  if (!deb || !*deb)
    GTEST_SKIP() << "PRINTDIALOG_DEB names no package (scripts/check-package.sh runs this test)";
  if (geteuid() != 0) GTEST_SKIP() << "dpkg -i needs root";
  SKIP_UNLESS_CUPSD_INSTALLED();
  ASSERT_FALSE(PackageInstalled()) << "printdialog is installed on this machine already: not touched";
  ASSERT_TRUE(OurFilters().empty()) << OurFilters().front() << " is there before the package";

  {
    Purge purge;
    ProgramResult install = RunProgram({"dpkg", "-i", deb});
    ASSERT_EQ(install.exitStatus, 0) << install.out << install.err;
    ASSERT_TRUE(PackageInstalled());
    std::vector<std::string> paths = {
        "/usr/bin/printdialog",
        "/usr/sbin/korvane-seal-key",
        std::string(kCupsFilterFolder) + "/korvane-pjl",
        "/usr/lib/printdialog/plugins/JobRouting.plugin/Contents/Linux/JobRouting.so",
        "/usr/lib/printdialog/plugins/KorvaneFeatures.plugin/Contents/Linux/KorvaneFeatures.so",
        "/usr/share/ppd/korvane/KorvaneSample.ppd",
        "/usr/share/man/man1/printdialog.1",
        "/usr/share/doc/printdialog/README.md"};
#ifdef PRINTDIALOG_GTK_PATH
    paths.push_back("/usr/libexec/printdialog-gtk");
#endif
    for (const std::string& path : paths) EXPECT_TRUE(fs::exists(path)) << path;

    // The installed program, with both installed bundles.
    ProgramResult version = RunProgram({"/usr/bin/printdialog", "--version"});
    EXPECT_EQ(version.out, "printdialog " PRINTDIALOG_VERSION "\n") << version.err;
    ProgramResult sample = RunProgram({"/usr/bin/printdialog", "--sample", "--script", "-"}, "print\n");
    EXPECT_EQ(sample.exitStatus, 5) << sample.out << sample.err;
    EXPECT_NE(sample.out.find(R"({"event":"not-sent")"), std::string::npos) << sample.out;

    // cupsd lists the maker's PPDs, and lpadmin makes a queue of one that prints.
    testsupport::PrivateCupsd cupsd;
    ASSERT_TRUE(cupsd.started()) << cupsd.error();
    testsupport::ToolResult models = cupsd.run({"/usr/sbin/lpinfo", "-m"});
    // cupsd names a PPD of /usr/share/ppd "lsb/usr/FOLDER/FILE": the name lpadmin -m takes.
    size_t listed = models.out.find("/korvane/KorvaneSample.ppd ");
    ASSERT_NE(listed, std::string::npos) << models.out << models.err;
    size_t lineStart = models.out.rfind('\n', listed);
    std::string model = models.out.substr(lineStart == std::string::npos ? 0 : lineStart + 1);
    model = model.substr(0, model.find(' '));
    EXPECT_EQ(model, "lsb/usr/korvane/KorvaneSample.ppd");
    EXPECT_NE(models.out.find("/korvane/KorvaneNoFurtherOptions.ppd Korvane KV-1000"), std::string::npos);
    testsupport::ToolResult added = cupsd.run(
        {"/usr/sbin/lpadmin", "-p", "Packaged", "-E", "-v", "socket://192.0.2.10:9100", "-m", model});
    ASSERT_EQ(added.exitStatus, 0) << added.out << added.err << cupsd.errorLog();
    ProgramResult printed = RunProgram({"/usr/bin/printdialog", "--script", "-", "-d", "Packaged"}, "print\n",
                                       {{"CUPS_SERVER", cupsd.socketPath()}});
    EXPECT_EQ(printed.exitStatus, 0) << printed.out << printed.err;
    EXPECT_GT(NewestJob(cupsd, "Packaged"), 0);
  }

  EXPECT_FALSE(PackageInstalled());
  EXPECT_TRUE(OurFilters().empty()) << OurFilters().front() << " stayed after the package was removed";
  for (const char* path : {"/usr/bin/printdialog", "/usr/lib/printdialog", "/usr/share/ppd/korvane",
                           "/usr/share/printdialog", "/usr/lib/libPlatform.so"})
    EXPECT_FALSE(fs::exists(path)) << path << " stayed after the package was removed";
}

}  // namespace
