// FilterProgramTest.cpp - the built korvane-pjl run as cupsd runs it (or a host writing a
// job to a file): filter arguments, the document on standard input or as a file, $PPD.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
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

// A job of many pages: one PAGE line a page, in order, every one whole, past the blocks
// in which the filter writes them.
TEST(FilterProgram, CountsEveryPageOfALongJob) {
  char path[] = "/tmp/filterpages.XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  std::string document = "%!PS-Adobe-3.0\n%%Pages: (atend)\n";
  std::string expected;
  for (int page = 1; page <= 12000; ++page) {
    document += "%%Page: " + std::to_string(page) + " " + std::to_string(page) + "\nshowpage\n";
    expected += "PAGE: " + std::to_string(page) + " 1\n";
  }
  ASSERT_EQ(write(fd, document.data(), document.size()), static_cast<ssize_t>(document.size()));
  close(fd);
  FilterRun run = RunFilter({"7", "alice", "Report", "1", "PrintTo=JRPrinter"}, path, "");
  unlink(path);
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_TRUE(run.err == expected) << run.err.size() << " bytes of messages, " << expected.size()
                                   << " expected";
}

TEST(FilterProgram, WritesThePJLJobFromStandardInputOrAFile) {
  const std::string document = kExpected + "document.ps";
  const std::string ppd = std::string(TEST_FIXTURES_DIR) + "/ppd/KorvaneSample.ppd";
  for (bool asFile : {false, true}) {
    SCOPED_TRACE(asFile ? "document as a file" : "document on standard input");
    std::vector<std::string> args = {"7", "alice", "Quarterly report", "1", kConf};
    if (asFile) args.push_back(document);
    FilterRun run = RunFilter(args, asFile ? "/dev/null" : document, ppd);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.out, ReadFile(kExpected + "JRConf.pjl"));
    // The filter is the last before the backend: it counts the pages for CUPS.
    EXPECT_EQ(run.err, "PAGE: 1 1\n");
  }
}

// A PrintTo that is no routing choice, however near one, is refused: nothing is written.
TEST(FilterProgram, RefusesAPrintToItDoesNotKnow) {
  const std::string document = kExpected + "document.ps";
  const struct {
    std::string options;
    std::string shown;  // the value as the ERROR line names it
  } cases[] = {
      {"PrintTo=jrconf", "jrconf"},
      {"PrintTo=JRCONF", "JRCONF"},
      {"PrintTo='JRConf '", "JRConf "},
      {"PrintTo=JRHold", "JRHold"},
      {"PrintTo='JRLater\nERROR: x'", "JRLater_ERROR: x"},
      {"PrintTo='\x1b%-12345X'", "_%-12345X"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options);
    FilterRun run =
        RunFilter({"7", "alice", "T", "1", c.options + " JRUSERNAME=alice job-password=2463"}, document, "");
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              "ERROR: Unknown PrintTo \"" + c.shown +
                  "\" (the choices are JRPrinter, JRConf, JRRepeat, JRReserve and JRVerify). The job "
                  "was not printed.\n");
  }
}

// A job-password without PrintTo is what a client that knows only the standard attribute
// sends: a Confidential job under the job's user (argv[2]), unless JRUSERNAME names one.
TEST(FilterProgram, AJobPasswordAloneMakesAConfidentialJobOfTheJobsUser) {
  const std::string document = kExpected + "document.ps";
  const std::string ppd = std::string(TEST_FIXTURES_DIR) + "/ppd/KorvaneSample.ppd";
  FilterRun alone = RunFilter({"7", "alice", "Quarterly report", "1", "job-password=2463"}, document, ppd);
  EXPECT_EQ(alone.exitStatus, 0) << alone.err;
  EXPECT_EQ(alone.out, ReadFile(kExpected + "JRConf.pjl"));
  FilterRun named =
      RunFilter({"7", "root", "Quarterly report", "1", "JRUSERNAME=alice job-password=2463"}, document, ppd);
  EXPECT_EQ(named.exitStatus, 0) << named.err;
  EXPECT_EQ(named.out, ReadFile(kExpected + "JRConf.pjl"));
  // The PIN still keeps the printer's rule.
  FilterRun badPIN = RunFilter({"7", "alice", "T", "1", "job-password=2470"}, document, ppd);
  EXPECT_EQ(badPIN.exitStatus, 1);
  EXPECT_EQ(badPIN.out, "");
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

// Without pstops' comments (a host writing the job to a file, PostScript sent as ready for
// the printer) nobody made the job's copies: a held job's copies (argv[4]) are the QTY, and
// the PostScript is not touched. A job printed at once gets no QTY.
TEST(FilterProgram, WithoutPstopsTheJobsCopiesAreAHeldJobsQTY) {
  const std::string document = kExpected + "document.ps";
  const std::string ppd = std::string(TEST_FIXTURES_DIR) + "/ppd/KorvaneSample.ppd";
  const std::string verify = ReadFile(kExpected + "JRVerify.pjl");
  const std::string user = "@PJL SET USERNAME=\"alice\"\r\n";
  std::string withQTY = verify;
  withQTY.insert(withQTY.find(user) + user.size(), "@PJL SET QTY=3\r\n");
  const struct {
    const char* copies;
    std::string options, expected;
  } cases[] = {
      {"3", "PrintTo=JRVerify JRUSERNAME=alice", withQTY},
      {"1", "PrintTo=JRVerify JRUSERNAME=alice", verify},
      {"x", "PrintTo=JRVerify JRUSERNAME=alice", verify},
      {"3", "PrintTo=JRPrinter", ReadFile(kExpected + "JRPrinter.pjl")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.copies) + " " + c.options);
    FilterRun run = RunFilter({"7", "alice", "Quarterly report", c.copies, c.options}, document, ppd);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.out, c.expected);
  }
}

}  // namespace
