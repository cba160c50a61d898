// PrivateFileTest.cpp - owner-only files that never follow a planted link.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "LiveObjects.h"
#include "PrivateFile.h"

namespace {

// Checks the file helpers against a real folder under /tmp: WritePrivateFile has to leave an
// owner-only regular file or report an error, and ReadSmallFile has to keep to a size limit. SetUp
// makes a new folder for each test, so counting its entries shows whether a temporary file stayed
// behind. Where a link matters, lstat examines the entry itself and not what it leads to. The last
// test covers leftover files whose names carry a process ID.
class PrivateFileTest : public LiveObjectsTest {
 protected:
  void SetUp() override {
    LiveObjectsTest::SetUp();
    // An array and not a pointer to a literal, because mkdtemp writes the chosen name over the X
    // characters in place.
    char pattern[] = "/tmp/printdialog-test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::filesystem::remove_all(dir_);
    LiveObjectsTest::TearDown();
  }
  static std::string Read(const std::string& path) {
    // A file that cannot be opened reads as an empty string, so it shows up as a mismatch in the
    // caller's comparison.
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string dir_;
};

TEST_F(PrivateFileTest, NewFileIsOwnerOnlyEvenUnderAPermissiveUmask) {
  // With a umask of 0 nothing is masked off, so the 0600 checked below must come from the write
  // itself.
  mode_t old = umask(0);
  std::string path = dir_ + "/ticket.plist", error;
  bool ok = host::WritePrivateFile(path, "secret", error);
  // The umask belongs to the whole process, so it is put back before the first ASSERT, which would
  // leave the function on failure.
  umask(old);
  ASSERT_TRUE(ok) << error;
  struct stat info;
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(Read(path), "secret");
}

TEST_F(PrivateFileTest, ReplacesAnExistingFileAndTightensItsMode) {
  std::string path = dir_ + "/ticket.plist", error;
  { std::ofstream(path) << "old contents that are longer"; }
  // The looser mode and the longer old text make a kept mode or an untruncated tail visible in the
  // checks below.
  chmod(path.c_str(), 0644);
  ASSERT_TRUE(host::WritePrivateFile(path, "new", error)) << error;
  struct stat info;
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(Read(path), "new");
}

TEST_F(PrivateFileTest, APlantedLinkIsReplacedNotFollowed) {
  std::string victim = dir_ + "/victim", link = dir_ + "/ticket.plist", error;
  { std::ofstream(victim) << "keep me"; }
  ASSERT_EQ(symlink(victim.c_str(), link.c_str()), 0);
  ASSERT_TRUE(host::WritePrivateFile(link, "PIN 1234", error)) << error;
  EXPECT_EQ(Read(victim), "keep me");
  struct stat info;
  // stat would follow a surviving link and report the victim, itself a regular file, so the next
  // check would pass wrongly.
  ASSERT_EQ(lstat(link.c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  EXPECT_EQ(Read(link), "PIN 1234");
}

TEST_F(PrivateFileTest, FailureLeavesNoFileBehind) {
  std::string error;
  EXPECT_FALSE(host::WritePrivateFile(dir_ + "/missing/ticket.plist", "x", error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(std::filesystem::is_empty(dir_));
}

TEST_F(PrivateFileTest, ReadSmallFileRefusesFoldersAndOversizedFiles) {
  std::string path = dir_ + "/preset.plist", bytes, error;
  { std::ofstream(path) << "0123456789"; }
  // The limit is inclusive: ten bytes pass with a limit of 10 and fail with 9.
  EXPECT_TRUE(host::ReadSmallFile(path, 10, bytes, error)) << error;
  EXPECT_EQ(bytes, "0123456789");
  EXPECT_FALSE(host::ReadSmallFile(path, 9, bytes, error));
  EXPECT_FALSE(host::ReadSmallFile(dir_, 100, bytes, error));
  EXPECT_FALSE(host::ReadSmallFile(dir_ + "/none", 100, bytes, error));
}

// Whatever writes through the safe write (--ticket-out, --save-preset, --output) never
// replaces a device, a FIFO or a folder, nor what a link leads to.
TEST_F(PrivateFileTest, OnlyRegularFilesAreReplaced) {
  std::string fifo = dir_ + "/fifo", folder = dir_ + "/folder", link = dir_ + "/link", error;
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  ASSERT_EQ(symlink(fifo.c_str(), link.c_str()), 0);
  // The link leads to the FIFO here, so it is refused, unlike the link to a regular file in the
  // earlier test, which is replaced.
  for (const std::string& target : {fifo, folder, link}) {
    EXPECT_FALSE(host::WritePrivateFile(target, "PIN 1234", error)) << target;
    EXPECT_EQ(error, target + ": not a regular file");
  }
  struct stat info;
  ASSERT_EQ(lstat(fifo.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
  ASSERT_EQ(lstat(link.c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  // Counts directory entries up to the default-constructed end iterator: the FIFO, the folder and
  // the link make 3.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 3) << "a temporary file was left";
}

}  // namespace

namespace {

// 'EndedProcessID()' - The ID of a process that has ended (a child run and reaped).
pid_t EndedProcessID() {
  pid_t pid = fork();
  // _exit skips the exit handlers and stream flushing that the child inherited from the test
  // process.
  if (pid == 0) _exit(0);
  int status = 0;
  // Until it is reaped, an ended child still holds its process ID, so the wait has to come before
  // the ID is returned.
  waitpid(pid, &status, 0);
  return pid;
}

// A write killed after it named its file (or where the file system has no nameless
// files) leaves "TARGET.printdialog-PID.XXXXXX", which holds the secret: the next write
// to that target removes it when its process has ended, and only then.
TEST_F(PrivateFileTest, LeftoversOfEndedWritesAreRemoved) {
  std::string path = dir_ + "/ticket.plist", error;
  std::string ended = path + ".printdialog-" + std::to_string(EndedProcessID()) + ".Ab12Cd";
  std::string living = path + ".printdialog-1.Ef34Gh";  // init never ends
  std::string other = dir_ + "/other.plist.printdialog-" + std::to_string(EndedProcessID()) + ".Ij56Kl";
  for (const std::string& leftover : {ended, living, other}) std::ofstream(leftover) << "1234";
  ASSERT_TRUE(host::WritePrivateFile(path, "new", error)) << error;
  EXPECT_FALSE(std::filesystem::exists(ended)) << "the ended write's file holds the PIN still";
  EXPECT_TRUE(std::filesystem::exists(living)) << "a running process's file was removed";
  EXPECT_TRUE(std::filesystem::exists(other)) << "another target's file was removed";
  EXPECT_EQ(Read(path), "new");
  // The three are the new ticket.plist, the living process's file and the other target's file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 3);
}

}  // namespace
