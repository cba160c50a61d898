// TerminalLpTest.cpp - the terminal dialog used as lp is: a document piped in while the
// keys come from the terminal, and lp's "request id is" line when the job went.
#include <PrivateCupsd.h>

#include "CupsJobs.h"
#include "LiveObjects.h"
#include "ProgramRunner.h"
#include "TmuxSession.h"

namespace {

using TerminalLpTest = LiveObjectsTest;

#define SKIP_UNLESS_TMUX() \
  if (!TmuxSession::installed()) GTEST_SKIP() << "tmux is not installed"

// The dialog run by sh in tmux with a document piped in; after it ends the shell says
// "ENDED" and keeps the screen a moment, so that what the program printed can be read.
std::string PipedDialog(const TempFolder& temp, const testsupport::PrivateCupsd& cupsd,
                        const std::string& args) {
  return "printf '%%!PS-Adobe-3.0\\nshowpage\\n' | CUPS_SERVER=" + cupsd.socketPath() + " " +
         PRINTDIALOG_PATH + " " + args + " 2> " + temp.file("stderr") +
         "; s=$?; echo ENDED; sleep 3; (exit $s)";
}

TEST_F(TerminalLpTest, PipedDocumentWithKeysFromTheTerminal) {
  SKIP_UNLESS_BUNDLE_BUILT();
  SKIP_UNLESS_TMUX();
  SKIP_UNLESS_CUPSD_INSTALLED();
  testsupport::PrivateCupsd cupsd;
  ASSERT_TRUE(cupsd.started()) << cupsd.error();
  ASSERT_TRUE(cupsd.addSampleQueue()) << cupsd.error();
  TempFolder temp;
  // Piped with no file named, and piped as "-" among files.
  const struct {
    std::string args;
    std::string documents;
    std::string requestLine;
  } cases[] = {
      {"-d Office -t Piped", "1", "request id is Office-1 (1 file(s))"},
      {"-d Office " + temp.write("a.ps", "%!PS\nshowpage\n") + " -", "2",
       "request id is Office-2 (2 file(s))"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    TmuxSession tmux(PipedDialog(temp, cupsd, c.args), temp.file("status-cancel" + c.documents));
    ASSERT_TRUE(tmux.started());
    std::string screen;
    ASSERT_TRUE(tmux.waitFor("Print To:", &screen)) << screen << temp.read("stderr");
    // The keys reach the dialog: down the Print To choices (which have the focus) to
    // Confidential Print.
    tmux.keys({"Down", "Space"});
    ASSERT_TRUE(tmux.waitFor("(*) Confidential Print", &screen)) << screen;
    tmux.keys({"Escape"});
    ASSERT_TRUE(tmux.waitFor("Cancelled.", &screen)) << screen;
    EXPECT_EQ(tmux.waitForExit(), 1) << screen << temp.read("stderr");
  }
  // And printing: the dialog's line, then lp's.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    TmuxSession tmux(PipedDialog(temp, cupsd, c.args), temp.file("status-print" + c.documents));
    ASSERT_TRUE(tmux.started());
    std::string screen;
    ASSERT_TRUE(tmux.waitFor("Print To:", &screen)) << screen << temp.read("stderr");
    tmux.keys({"Enter"});
    ASSERT_TRUE(tmux.waitFor("ENDED", &screen)) << screen << temp.read("stderr");
    EXPECT_NE(screen.find(c.requestLine), std::string::npos) << screen;
    EXPECT_EQ(tmux.waitForExit(), 0) << screen << temp.read("stderr");
    JobAttributeMap job = JobAttributes(cupsd, NewestJob(cupsd, "Office"));
    EXPECT_EQ(job["number-of-documents"], c.documents);
  }
}

TEST_F(TerminalLpTest, SilentPrintsNoLine) {
  SKIP_UNLESS_BUNDLE_BUILT();
  SKIP_UNLESS_TMUX();
  SKIP_UNLESS_CUPSD_INSTALLED();
  testsupport::PrivateCupsd cupsd;
  ASSERT_TRUE(cupsd.started()) << cupsd.error();
  ASSERT_TRUE(cupsd.addSampleQueue()) << cupsd.error();
  TempFolder temp;
  TmuxSession tmux(PipedDialog(temp, cupsd, "-s -d Office"), temp.file("status"));
  ASSERT_TRUE(tmux.started());
  std::string screen;
  ASSERT_TRUE(tmux.waitFor("Print To:", &screen)) << screen << temp.read("stderr");
  tmux.keys({"Enter"});
  ASSERT_TRUE(tmux.waitFor("ENDED", &screen)) << screen << temp.read("stderr");
  EXPECT_EQ(screen.find("request id"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("Printed to"), std::string::npos) << screen;
  EXPECT_EQ(tmux.waitForExit(), 0) << screen << temp.read("stderr");
  EXPECT_GT(NewestJob(cupsd, "Office"), 0);
}

}  // namespace
