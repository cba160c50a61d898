// SealKeyFileTest.cpp - the secret key file is written root:lp 0640 and read only when no
// other user can read or change it.
#include <SealKeyFile.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "ProgramRunner.h"

namespace {

// Writes a key pair to a temporary folder with WriteSealKeyFile, checks the file's mode and owner,
// and reads it back with ReadSealKeyFile. The second test makes files by hand that differ from a
// good one in mode, length or kind, and expects a distinct status and message part for each row of
// its table. What can be checked depends on the user running the tests, since only root can give
// files away.
TEST(SealKeyFileTest, AWrittenKeyReadsBackWithModeAndGroupForTheFilters) {
  TempFolder folder;
  kvseal::KeyPair pair;
  ASSERT_TRUE(kvseal::MakeKeyPair(pair));
  std::string path = kvseal::SealKeyPath(folder.path()), error;
  ASSERT_TRUE(kvseal::WriteSealKeyFile(path, pair, error)) << error;
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  // The mask drops the file type bits but keeps set-ID and sticky bits, so an extra one of those
  // fails too.
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  // Run as another user, the test checks the mode alone. Run as root, it needs an lp group on the
  // system.
  if (geteuid() == 0) {
    EXPECT_EQ(info.st_uid, 0u);
    struct group* lp = getgrnam("lp");
    ASSERT_NE(lp, nullptr);
    EXPECT_EQ(info.st_gid, lp->gr_gid);
  }
  kvseal::KeyPair read;
  EXPECT_EQ(kvseal::ReadSealKeyFile(path, read, error), kvseal::KeyFileStatus::Read) << error;
  EXPECT_EQ(read.publicKey, pair.publicKey);
  EXPECT_EQ(read.secretKey, pair.secretKey);
}

TEST(SealKeyFileTest, KeyFilesThatCannotBeTrustedAreNotRead) {
  TempFolder folder;
  kvseal::KeyPair pair;
  ASSERT_TRUE(kvseal::MakeKeyPair(pair));
  // The file holds the secret key's 32 raw bytes, not text, which is why even one added newline
  // makes it malformed.
  const std::string good(reinterpret_cast<const char*>(pair.secretKey.data()), pair.secretKey.size());
  struct Case {
    const char* what;
    std::string bytes;  // the file's bytes ("" with mode 0: no file)
    mode_t mode;
    kvseal::KeyFileStatus status;
    const char* message;  // part of the error
  } cases[] = {
      {"readable by others", good, 0644, kvseal::KeyFileStatus::OpenToOthers, "mode 644"},
      {"writable by others", good, 0642, kvseal::KeyFileStatus::OpenToOthers, "open to other users"},
      {"missing", "", 0, kvseal::KeyFileStatus::Missing, "is missing"},
      {"cut short", good.substr(0, 31), 0640, kvseal::KeyFileStatus::Malformed, "does not hold one key"},
      {"too long", good + "\n", 0640, kvseal::KeyFileStatus::Malformed, "does not hold one key"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = folder.file(std::string(c.what) + ".key");
    if (c.mode != 0) {
      std::ofstream(path, std::ios::binary) << c.bytes;
      // The mode is set after the file is made because the umask would otherwise take bits away,
      // such as the write bit for others in 0642.
      ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
    }
    kvseal::KeyPair read;
    std::string error;
    EXPECT_EQ(kvseal::ReadSealKeyFile(path, read, error), c.status);
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    // Whatever the reason for refusing, no bytes of the file reach the caller's key.
    EXPECT_EQ(read.secretKey, kvseal::Key{});
  }
  // A folder or a link in the key's place is not read either.
  std::string link = folder.file("link.key"), target = folder.file("target.key");
  std::ofstream(target, std::ios::binary) << good;
  // The target has good content and a good mode, so the link itself is the one thing left to
  // refuse.
  chmod(target.c_str(), 0640);
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  kvseal::KeyPair read;
  std::string error;
  EXPECT_EQ(kvseal::ReadSealKeyFile(link, read, error), kvseal::KeyFileStatus::Unreadable);
  EXPECT_EQ(kvseal::ReadSealKeyFile(folder.path(), read, error), kvseal::KeyFileStatus::Unreadable);
}

}  // namespace
