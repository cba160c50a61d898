// FilterProgramTest.cpp - the built korvane-pjl run as cupsd runs it (or a host writing a
// job to a file): filter arguments, the document on standard input or as a file, $PPD.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <vector>

namespace {

const std::string kExpected = std::string(TEST_SOURCE_DIR) + "/tests/filter/expected/";

// Reads in binary, so CR and ESC bytes arrive unchanged. A file that cannot be opened gives an
// empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct FilterRun {
  // Stays -1 when the program could not be started or was ended by a signal, so neither passes for
  // an exit status of 0 or 1.
  int exitStatus = -1;
  std::string out, err;
};

// 'RunFilter()' - korvane-pjl with args, standard input from inputFile, $PPD set to ppd
// (unset when empty); outputs go to files so that nothing can block.
FilterRun RunFilter(const std::vector<std::string>& args, const std::string& inputFile,
                    const std::string& ppd) {
  // A writable array, because mkdtemp puts the real name in place of the X's. Each run has its own
  // folder.
  char folder[] = "/tmp/filterprog.XXXXXX";
  EXPECT_NE(mkdtemp(folder), nullptr);
  std::string outPath = std::string(folder) + "/out", errPath = std::string(folder) + "/err";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, inputFile.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // argv[0] is the program itself; the caller's args follow in the filter's order: job, user,
  // title, copies, options and perhaps a file.
  std::vector<std::string> argStrings = {TEST_FILTER_PATH};
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  // This is the filter's whole environment. A PPD variable set where the tests run does not reach
  // it.
  std::vector<std::string> envStrings = {"PATH=/usr/bin:/bin"};
  if (!ppd.empty()) envStrings.push_back("PPD=" + ppd);
  std::vector<char*> argv, envp;
  // The arrays point into the strings above, so neither string vector may change before the spawn.
  // posix_spawn needs both arrays to end with a null pointer.
  for (auto& s : argStrings) argv.push_back(s.data());
  for (auto& s : envStrings) envp.push_back(s.data());
  argv.push_back(nullptr);
  envp.push_back(nullptr);
  pid_t pid = -1;
  FilterRun run;
  if (posix_spawn(&pid, TEST_FILTER_PATH, &actions, nullptr, argv.data(), envp.data()) == 0) {
    int status = 0;
    // The output files are complete only once the filter has ended, so they are read after this.
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) run.exitStatus = WEXITSTATUS(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  run.out = ReadFile(outPath);
  run.err = ReadFile(errPath);
  unlink(outPath.c_str());
  unlink(errPath.c_str());
  rmdir(folder);
  return run;
}

const std::string kConf = "PrintTo=JRConf JRUSERNAME=alice job-password=2463";

TEST(FilterProgram, WritesThePJLJobFromStandardInputOrAFile) {
  const std::string document = kExpected + "document.ps";
  const std::string ppd = std::string(TEST_FIXTURES_DIR) + "/ppd/KorvaneSample.ppd";
  for (bool asFile : {false, true}) {
    SCOPED_TRACE(asFile ? "document as a file" : "document on standard input");
    std::vector<std::string> args = {"7", "alice", "Quarterly report", "1", kConf};
    if (asFile) args.push_back(document);
    // With the document as an argument, standard input is /dev/null, so the expected bytes can
    // have come only from the named file.
    FilterRun run = RunFilter(args, asFile ? "/dev/null" : document, ppd);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.out, ReadFile(kExpected + "JRConf.pjl"));
    // A job that succeeds logs nothing, not even a warning.
    EXPECT_EQ(run.err, "");
  }
}

TEST(FilterProgram, FailsClosedOnThePPDsRulesAndWhenThePPDCannotBeRead) {
  const std::string document = kExpected + "document.ps";
  // The six-digit printer takes no four-digit PIN.
  FilterRun sixDigit = RunFilter({"7", "alice", "T", "1", kConf}, document,
                                 std::string(TEST_FIXTURES_DIR) + "/ppd/KorvaneSixDigit.ppd");
  EXPECT_EQ(sixDigit.exitStatus, 1);
  // Not even the start of a header may be written, since the printer would receive it.
  EXPECT_EQ(sixDigit.out, "");
  EXPECT_EQ(sixDigit.err,
            "ERROR: The Confidential Print PIN must be 6 characters from 1 to 9. The job was not printed.\n");

  // The PIN would satisfy the sample printer's rules, yet the job fails: an unreadable PPD does
  // not fall back to default rules.
  FilterRun noPPD = RunFilter({"7", "alice", "T", "1", kConf}, document, "/nonexistent/queue.ppd");
  EXPECT_EQ(noPPD.exitStatus, 1);
  EXPECT_EQ(noPPD.out, "");
  EXPECT_NE(noPPD.err.find("ERROR: "), std::string::npos);

  // Two arguments are too few for a filter call, which gets the usage text.
  FilterRun usage = RunFilter({"7", "alice"}, document, "");
  EXPECT_EQ(usage.exitStatus, 1);
  EXPECT_EQ(usage.out, "");
  EXPECT_NE(usage.err.find("Usage: "), std::string::npos);
  // The options of the first two runs hold 2463, so a message quoting them would put the PIN into
  // the log.
  for (const FilterRun* run : {&sixDigit, &noPPD, &usage})
    EXPECT_EQ(run->err.find("2463"), std::string::npos);
}

}  // namespace
