// SealedPrintTest.cpp - printdialog seals the PIN for a queue that has a seal key: the
// printer gets the PIN, and no process's arguments, log line or file of the print server
// (at cupsd's default log settings, and at LogLevel debug) holds it; a queue without a key
// gets it in clear with a notice; a key that is no key sends nothing.
#include <PrivateCupsd.h>
#include <RecordingPrinter.h>
#include <SecretScan.h>
#include <gmock/gmock.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "CupsJobs.h"
#include "LiveObjects.h"
#include "ProgramRunner.h"
#include "TmuxSession.h"

namespace {

using testsupport::PrivateCupsd;
using testsupport::RecordingPrinter;

// 5 characters from A to F: a PIN that no PID, time or UUID can hold.
const std::string kLettersPPD = std::string(TEST_FIXTURES_DIR) + "/ppd/KorvaneLettersPIN.ppd";
constexpr const char* kPIN = "DECAF";
const std::string kScript =
    std::string("click Confidential Print\ntype Ann Lee\nkey tab\ntype ") + kPIN + "\nprint\n";

std::string Dump(const ProgramResult& r) {
  return "stdout:\n" + r.out + "stderr:\n" + r.err;
}

int PrintedJob(const ProgramResult& r) {
  size_t at = r.out.find("\"job\":");
  return at == std::string::npos ? 0 : std::atoi(r.out.c_str() + at + 6);
}

class SealedPrintTest : public LiveObjectsTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    LiveObjectsTest::SetUp();
    SKIP_UNLESS_BUNDLE_BUILT();
    SKIP_UNLESS_CUPSD_INSTALLED();
    PrivateCupsd::Options options;
    options.logLevel = GetParam();
    options.logDebugHistory = "";  // cupsd's own: the failed job's history goes to the log
    cupsd_ = std::make_unique<PrivateCupsd>(options);
    ASSERT_TRUE(cupsd_->started()) << cupsd_->error();
    ASSERT_TRUE(printer_.listening());
    ASSERT_TRUE(cupsd_->addQueue("Office", printer_.deviceURI(), kLettersPPD)) << cupsd_->error();
  }

  ProgramResult Print(const std::vector<std::string>& files = {}) {
    std::vector<std::string> args = {"--script", "-", "--printer", "Office"};
    args.insert(args.end(), files.begin(), files.end());
    return RunPrintDialog(args, kScript, {{"CUPS_SERVER", cupsd_->socketPath()}});
  }

  std::unique_ptr<PrivateCupsd> cupsd_;
  RecordingPrinter printer_;
};

TEST_P(SealedPrintTest, TheSealedPINReachesThePrinterAndNoProcessOrFileOfTheServer) {
  std::string error;
  ASSERT_NE(testsupport::SealQueue(*cupsd_, "Office", error), "") << error;
  // A document long enough to keep the job's processes running while the printer waits.
  std::string big = cupsd_->folder() + "/big.ps";
  {
    std::ofstream out(big, std::ios::binary);
    out << "%!PS-Adobe-3.0\n";
    std::string line(127, '%');
    for (int i = 0; i < 192 * 1024; ++i) out << line << '\n';
    out << "showpage\n";
  }
  printer_.hold(true);
  ProgramResult r = Print({big});
  ASSERT_EQ(r.exitStatus, 0) << Dump(r);
  EXPECT_EQ(r.out.find("\"notice\""), std::string::npos) << Dump(r);
  EXPECT_EQ((r.out + r.err).find(kPIN), std::string::npos) << Dump(r);
  int job = PrintedJob(r);
  ASSERT_GT(job, 0) << Dump(r);

  std::string snapshot = testsupport::WaitForChildProcess(cupsd_->pid(), "job-password=");
  printer_.hold(false);
  ASSERT_NE(snapshot, "") << "the filter was never seen running";
  EXPECT_NE(snapshot.find("job-password="), std::string::npos) << snapshot;
  EXPECT_EQ(snapshot.find(kPIN), std::string::npos) << snapshot;

  EXPECT_EQ(WaitForJobEnd(*cupsd_, job), "completed") << cupsd_->errorLog();
  std::string received = printer_.waitForJob();
  EXPECT_NE(received.find(std::string("\r\n@PJL SET HOLDKEY=\"") + kPIN + "\"\r\n"), std::string::npos)
      << received.substr(0, 400);
  cupsd_->stop();  // every control file written
  EXPECT_EQ(testsupport::FilesHolding(cupsd_->folder(), kPIN), std::vector<std::string>{});
  char control[32];
  std::snprintf(control, sizeof control, "/spool/c%05d", job);
  struct stat info {};
  EXPECT_EQ(stat((cupsd_->folder() + control).c_str(), &info), 0) << "the job's control file was looked at";
}

TEST_P(SealedPrintTest, AQueueWithoutASealKeyGetsThePINInClearAndTheDialogSaysSo) {
  ProgramResult r = Print();
  ASSERT_EQ(r.exitStatus, 0) << Dump(r);
  EXPECT_NE(
      r.out.find(
          R"({"event":"notice","text":"The PIN travels unsealed: the queue \"Office\" has no seal key."})"),
      std::string::npos)
      << Dump(r);
  int job = PrintedJob(r);
  EXPECT_EQ(WaitForJobEnd(*cupsd_, job), "completed") << cupsd_->errorLog();
  EXPECT_NE(printer_.waitForJob().find(std::string("HOLDKEY=\"") + kPIN + "\""), std::string::npos);
}

TEST_P(SealedPrintTest, ASealKeyThatIsNoKeySendsNothing) {
  // The queue's PPD as the server keeps it, with a broken key line.
  std::string ppd = testsupport::ServerRoot(*cupsd_) + "/ppd/Office.ppd";
  std::ifstream in(ppd, std::ios::binary);
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  in.close();
  std::ofstream(ppd, std::ios::binary | std::ios::trunc) << text << "*KVSealKey: \"not a key\"\n";
  ProgramResult r = Print();
  EXPECT_EQ(r.exitStatus, 4) << Dump(r);
  EXPECT_NE(r.err.find("(*KVSealKey) is not a key, so the Confidential Print job was not sent"),
            std::string::npos)
      << Dump(r);
  EXPECT_EQ(NewestJob(*cupsd_, "Office"), 0);
}

// In the terminal the notice is the status line's while the job is sent, and stays on the
// error output once the dialog has gone.
TEST(SealedTerminalTest, TheTerminalSaysThatThePINTravelsUnsealed) {
  SKIP_UNLESS_BUNDLE_BUILT();
  SKIP_UNLESS_CUPSD_INSTALLED();
  if (!TmuxSession::installed()) GTEST_SKIP() << "tmux is not installed";
  PrivateCupsd cupsd;
  ASSERT_TRUE(cupsd.started()) << cupsd.error();
  ASSERT_TRUE(cupsd.addQueue("Office", "socket://192.0.2.10:9100", kLettersPPD)) << cupsd.error();
  TempFolder temp;
  TmuxSession tmux("CUPS_SERVER=" + cupsd.socketPath() + " " + PRINTDIALOG_PATH + " --printer Office 2> " +
                       temp.file("stderr"),
                   temp.file("status"));
  ASSERT_TRUE(tmux.started());
  std::string screen;
  ASSERT_TRUE(tmux.waitFor("( ) Confidential Print", &screen)) << screen;
  // The Print To choices have the focus: down to Confidential Print, Space to choose it.
  tmux.keys({"Down", "Space"});
  ASSERT_TRUE(tmux.waitFor("(*) Confidential Print", &screen)) << screen;
  tmux.type("Ann");
  tmux.keys({"Tab"});
  tmux.type(kPIN);
  ASSERT_TRUE(tmux.waitFor("\u2022\u2022\u2022\u2022\u2022", &screen)) << screen;
  tmux.keys({"Enter"});
  EXPECT_EQ(tmux.waitForExit(), 0) << tmux.screen() << temp.read("stderr");
  EXPECT_EQ(temp.read("stderr"),
            "printdialog: The PIN travels unsealed: the queue \"Office\" has no seal key.\n");
}

INSTANTIATE_TEST_SUITE_P(LogLevel, SealedPrintTest, ::testing::Values("warn", "debug"));

}  // namespace
