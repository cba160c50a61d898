// SealedThroughCupsdTest.cpp - sealed PINs through a private cupsd at its default log
// settings (LogDebugHistory left alone) and at LogLevel debug: the printer gets the PIN,
// and no process's arguments, log line, control file or other file of the server holds it;
// jobs whose box cannot be opened print nothing.
#include <CupsJobs.h>
#include <PrivateCupsd.h>
#include <RecordingPrinter.h>
#include <SealBox.h>
#include <SecretScan.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

namespace {

using testsupport::PrivateCupsd;
using testsupport::RecordingPrinter;

// The queue takes 5 characters from A to F: a PIN that no PID, time or UUID can hold.
const std::string kLettersPPD = std::string(TEST_FIXTURES_DIR) + "/ppd/KorvaneLettersPIN.ppd";
const std::string kDocument = std::string(TEST_SOURCE_DIR) + "/tests/filter/expected/document.ps";
constexpr const char* kPIN = "DECAF";

struct LogSettings {
  const char* logLevel;
};

void PrintTo(const LogSettings& s, std::ostream* os) {
  *os << "LogLevel " << s.logLevel << ", LogDebugHistory as cupsd has it";
}

class SealedThroughCupsdTest : public ::testing::TestWithParam<LogSettings> {
 protected:
  void SetUp() override {
    if (!PrivateCupsd::installed()) GTEST_SKIP() << "cupsd and lpadmin are not installed";
    PrivateCupsd::Options options;
    options.logLevel = GetParam().logLevel;
    options.logDebugHistory = "";
    cupsd_ = std::make_unique<PrivateCupsd>(options);
    ASSERT_TRUE(cupsd_->started()) << cupsd_->error();
    ASSERT_TRUE(printer_.listening());
    ASSERT_TRUE(cupsd_->addQueue("Office", printer_.deviceURI(), kLettersPPD)) << cupsd_->error();
    std::string error;
    std::string line = testsupport::SealQueue(*cupsd_, "Office", error);
    ASSERT_FALSE(line.empty()) << error;
    // *KVSealKey: "<base64>"
    ASSERT_TRUE(kvseal::KeyFromText(line.substr(13, line.size() - 14), queueKey_)) << line;
  }

  // lp of the document as a Confidential job whose job password is password.
  int Lp(const std::string& password, const std::string& document = kDocument) {
    testsupport::ToolResult r =
        cupsd_->run({"/usr/bin/lp", "-d", "Office", "-t", "Quarterly report", "-o",
                     "document-format=application/vnd.cups-postscript", "-o", "PrintTo=JRConf", "-o",
                     "JRUSERNAME=alice", "-o", "job-password=" + password, document});
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    return NewestJob(*cupsd_, "Office");
  }

  // Once the server has stopped (and so written every control file): no file of it (logs,
  // control files, spool, cache) holds the PIN, and the job's control file holds the box
  // (as the log may: the filters' arguments).
  void ExpectOnlyTheBoxKept(int job, const std::string& box, const std::string& pin) {
    cupsd_->stop();
    char control[32];
    std::snprintf(control, sizeof control, "/spool/c%05d", job);
    EXPECT_EQ(testsupport::FilesHolding(cupsd_->folder(), pin), std::vector<std::string>{});
    EXPECT_THAT(testsupport::FilesHolding(cupsd_->folder(), box),
                ::testing::Contains(cupsd_->folder() + control));
  }

  std::unique_ptr<PrivateCupsd> cupsd_;
  RecordingPrinter printer_;
  kvseal::Key queueKey_{};
};

TEST_P(SealedThroughCupsdTest, ASealedJobPrintsItsPINAndNoProcessOrFileOfTheServerHoldsIt) {
  // A document large enough to keep the filter and the backend busy while the printer waits.
  std::string big = cupsd_->folder() + "/big.ps";
  {
    std::ofstream out(big, std::ios::binary);
    out << "%!PS-Adobe-3.0\n";
    std::string line(127, '%');
    for (int i = 0; i < 192 * 1024; ++i) out << line << '\n';
    out << "showpage\n";
  }
  printer_.hold(true);
  const std::string box = kvseal::SealText(kPIN, queueKey_);
  int job = Lp(box, big);
  ASSERT_GT(job, 0);

  // The job's processes, as any user sees them: the box, never the PIN.
  std::string snapshot = testsupport::WaitForChildProcess(cupsd_->pid(), "job-password=");
  printer_.hold(false);
  ASSERT_NE(snapshot, "") << "the filter was never seen running";
  EXPECT_NE(snapshot.find(box), std::string::npos) << "the filter's arguments hold the box:\n" << snapshot;
  EXPECT_EQ(snapshot.find(kPIN), std::string::npos) << snapshot;

  EXPECT_EQ(WaitForJobEnd(*cupsd_, job), "completed") << cupsd_->errorLog();
  std::string received = printer_.waitForJob();
  EXPECT_NE(received.find(std::string("\r\n@PJL SET HOLDKEY=\"") + kPIN + "\"\r\n"), std::string::npos)
      << received.substr(0, 300);
  ExpectOnlyTheBoxKept(job, box, kPIN);
}

TEST_P(SealedThroughCupsdTest, ARefusedPINIsInNoLogLineOrFileEitherAndNothingPrints) {
  // The filter opens the box, and the PIN breaks the queue's rule (G is past F).
  const std::string wrong = "DECAG";
  const std::string box = kvseal::SealText(wrong, queueKey_);
  int job = Lp(box);
  EXPECT_EQ(WaitForJobEnd(*cupsd_, job), "processing-stopped") << cupsd_->errorLog();
  std::string log = cupsd_->errorLog();
  EXPECT_NE(log.find("[Job " + std::to_string(job) +
                     "] The Confidential Print PIN must be 5 characters from A "
                     "to F."),
            std::string::npos)
      << log;
  // The failed job's history (at the default LogDebugHistory) or the debug log has its
  // filters' arguments, as a process list would have shown them while they ran (the
  // refused job's processes end too soon to be seen there): the box, never the PIN.
  EXPECT_NE(log.find("argv[5]=\"job-password="), std::string::npos) << log;
  for (const std::string& received : printer_.jobs()) EXPECT_EQ(received, "");
  ExpectOnlyTheBoxKept(job, box, wrong);
}

TEST_P(SealedThroughCupsdTest, BoxesThatCannotBeOpenedPrintNothing) {
  kvseal::KeyPair other;
  ASSERT_TRUE(kvseal::MakeKeyPair(other));
  const std::string box = kvseal::SealText(kPIN, queueKey_);
  const std::string keyFile = testsupport::ServerRoot(*cupsd_) + "/korvane-seal.key";
  struct Case {
    const char* what;
    std::string password;
    mode_t keyMode;
    const char* logged;
  } cases[] = {
      {"a key file readable by others", box, 0644, "is open to other users"},
      {"a box sealed for another key", kvseal::SealText(kPIN, other.publicKey), 0640, "does not open"},
      {"a truncated box", box.substr(0, box.size() - 4), 0640, "does not open"},
      {"a PIN in clear", kPIN, 0640, "came in clear"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(chmod(keyFile.c_str(), c.keyMode), 0);
    int job = Lp(c.password);
    EXPECT_EQ(WaitForJobEnd(*cupsd_, job), "processing-stopped") << cupsd_->errorLog();
    std::string log = cupsd_->errorLog();
    size_t at = log.find("[Job " + std::to_string(job) + "] ");
    EXPECT_NE(log.find(c.logged, at), std::string::npos) << log;
  }
  ASSERT_EQ(chmod(keyFile.c_str(), 0640), 0);
  for (const std::string& received : printer_.jobs()) EXPECT_EQ(received, "") << "a refused job printed";
}

INSTANTIATE_TEST_SUITE_P(LogSettings, SealedThroughCupsdTest,
                         ::testing::Values(LogSettings{"warn"}, LogSettings{"debug"}),
                         [](const ::testing::TestParamInfo<LogSettings>& info) {
                           return std::string("LogLevel_") + info.param.logLevel;
                         });

}  // namespace
