// SealKeyToolTest.cpp - korvane-seal-key as an administrator runs it: a key made once and
// kept, its PPD line printed and added to queues' PPDs, a new key only when asked.
#include <PPDSealLine.h>
#include <SealKeyFile.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "ProgramRunner.h"

namespace {

// Runs the seal key tool as a separate program on a temporary server root and judges it by exit
// status, output and the files it leaves. The key file it writes is read back with
// ReadSealKeyFile, and the expected output and PPD text are computed from that key with the
// library's own functions. Successive runs in one test share the folder, so their order matters:
// make, keep, then replace.
const std::string kSamplePPD = std::string(TEST_FIXTURES_DIR) + "/ppd/KorvaneSample.ppd";

ProgramResult SealKey(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {TEST_SEAL_KEY_TOOL};
  argv.insert(argv.end(), args.begin(), args.end());
  // The CUPS_SERVERROOT of the test process must not steer the tool; the tests name their folder
  // with --server-root.
  return RunProgram(argv, "", {{"CUPS_SERVERROOT", ""}});
}

// The *KVSealKey line's key of a PPD's text ("" when none).
std::string KeyInPPD(const std::string& text) {
  // The leading newline ties the match to the start of a line, so a key on the text's very first
  // line is not found.
  size_t at = text.find("\n*KVSealKey: \"");
  if (at == std::string::npos) return "";
  // Skips the newline and the 13 characters of *KVSealKey: with its blank and opening quote.
  at += 14;
  return text.substr(at, text.find('"', at) - at);
}

TEST(SealKeyToolTest, TheKeyIsMadeOnceAndItsLineAddedToTheQueuesPPD) {
  TempFolder root;
  ASSERT_EQ(mkdir(root.file("ppd").c_str(), 0755), 0);
  std::ifstream sample(kSamplePPD);
  std::string sampleText((std::istreambuf_iterator<char>(sample)), std::istreambuf_iterator<char>());
  std::string ppd = root.write("ppd/Office.ppd", sampleText);
  // Set explicitly so that a PPD rewritten with some default mode shows up in the check below.
  ASSERT_EQ(chmod(ppd.c_str(), 0640), 0);

  ProgramResult first = SealKey({"--server-root", root.path(), "--queue", "Office"});
  ASSERT_EQ(first.exitStatus, 0) << first.err;
  EXPECT_NE(first.err.find("made a new seal key in " + root.path() + "/korvane-seal.key"), std::string::npos)
      << first.err;
  kvseal::KeyPair pair;
  std::string error;
  ASSERT_EQ(kvseal::ReadSealKeyFile(root.file("korvane-seal.key"), pair, error), kvseal::KeyFileStatus::Read)
      << error;
  // Standard output carries the line and nothing else, fit for pasting into a PPD; messages go to
  // standard error.
  EXPECT_EQ(first.out, kvseal::SealKeyLine(pair.publicKey) + "\n");
  std::string edited = root.read("ppd/Office.ppd");
  EXPECT_EQ(KeyInPPD(edited), kvseal::KeyText(pair.publicKey));
  // Comparing the whole text, not just the key, shows that the rest of the PPD came through
  // unchanged.
  EXPECT_EQ(edited, kvseal::WithSealKeyLine(sampleText, kvseal::SealKeyLine(pair.publicKey)));
  struct stat info {};
  ASSERT_EQ(stat(ppd.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u) << "the PPD keeps its mode";

  // Again: the same key, the same line.
  ProgramResult again = SealKey({"--server-root", root.path(), "--ppd", ppd});
  ASSERT_EQ(again.exitStatus, 0) << again.err;
  EXPECT_NE(again.err.find("kept the seal key"), std::string::npos) << again.err;
  EXPECT_EQ(again.out, first.out);
  EXPECT_EQ(root.read("ppd/Office.ppd"), edited);

  // --replace: a new key, and the PPD's line replaced, not added.
  ProgramResult replaced = SealKey({"--server-root", root.path(), "--replace", "--queue", "Office"});
  ASSERT_EQ(replaced.exitStatus, 0) << replaced.err;
  EXPECT_NE(replaced.out, first.out);
  kvseal::KeyPair newPair;
  ASSERT_EQ(kvseal::ReadSealKeyFile(root.file("korvane-seal.key"), newPair, error),
            kvseal::KeyFileStatus::Read);
  EXPECT_EQ(replaced.out, kvseal::SealKeyLine(newPair.publicKey) + "\n");
  std::string twice = root.read("ppd/Office.ppd");
  EXPECT_EQ(KeyInPPD(twice), kvseal::KeyText(newPair.publicKey));
  // The first and the last place of the keyword are the same only when it occurs once.
  EXPECT_EQ(twice.find("*KVSealKey"), twice.rfind("*KVSealKey")) << "one line";
}

TEST(SealKeyToolTest, AKeyFileOpenToOthersIsNeitherUsedNorReplacedSilently) {
  TempFolder root;
  ASSERT_EQ(SealKey({"--server-root", root.path()}).exitStatus, 0);
  std::string key = root.file("korvane-seal.key");
  // Others can now read the secret key, so the next plain run has to refuse it.
  ASSERT_EQ(chmod(key.c_str(), 0644), 0);
  ProgramResult r = SealKey({"--server-root", root.path()});
  EXPECT_EQ(r.exitStatus, 1);
  // No line is printed on refusal, so a script cannot pick up the public half of an exposed key.
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("open to other users"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("--replace"), std::string::npos) << r.err;
  // Replacing is the way out that the message names: it works in spite of the bad mode and leaves
  // a file with 0640.
  ProgramResult replaced = SealKey({"--server-root", root.path(), "--replace"});
  EXPECT_EQ(replaced.exitStatus, 0) << replaced.err;
  struct stat info {};
  ASSERT_EQ(stat(key.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST(SealKeyToolTest, BadArgumentsAreUsageErrorsAndTouchNothing) {
  TempFolder root;
  // In turn: a queue name that climbs out of the ppd folder, one that starts with a dot, an option
  // without its value, and an unknown option.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--server-root", root.path(), "--queue", "../etc/passwd"},
           {"--server-root", root.path(), "--queue", ".hidden"},
           {"--server-root", root.path(), "--queue"},
           {"--server-root", root.path(), "--frobnicate"},
       }) {
    ProgramResult r = SealKey(args);
    // Status 2 stands for wrong usage; a run that was asked for correctly but failed gives 1.
    EXPECT_EQ(r.exitStatus, 2) << args.back();
    EXPECT_NE(r.err.find("Usage: "), std::string::npos) << r.err;
  }
  struct stat info {};
  // Here stat has to fail: arguments are checked before any key is written.
  EXPECT_NE(stat(root.file("korvane-seal.key").c_str(), &info), 0) << "no key was made";
  // A PPD that is not there: the key is made, the failure reported.
  ProgramResult r = SealKey({"--server-root", root.path(), "--queue", "Nowhere"});
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_NE(r.err.find("cannot read the PPD " + root.path() + "/ppd/Nowhere.ppd"), std::string::npos)
      << r.err;
}

}  // namespace
