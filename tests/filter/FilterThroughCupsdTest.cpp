// FilterThroughCupsdTest.cpp - jobs through a private cupsd, our filter and a recording
// printer on a socket:// queue: the exact bytes for each routing choice, the PIN kept from
// other users and from the log, injection through names and documents, and fail-closed
// Confidential jobs that send nothing.
#include <CupsJobs.h>
#include <PrivateCupsd.h>
#include <RecordingPrinter.h>
#include <cups/cups.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

using testsupport::PrivateCupsd;
using testsupport::RecordingPrinter;

const std::string kSamplePPD = std::string(TEST_FIXTURES_DIR) + "/ppd/KorvaneSample.ppd";
const std::string kExpected = std::string(TEST_SOURCE_DIR) + "/tests/filter/expected/";
constexpr const char* kPIN = "2463";
// Where a test looks for a PIN in logs and answers, a PIN that no PID, time or UUID can hold:
// the queue of KorvaneLettersPIN.ppd takes 5 characters from A to F.
const std::string kLettersPPD = std::string(TEST_FIXTURES_DIR) + "/ppd/KorvaneLettersPIN.ppd";
constexpr const char* kLettersPIN = "DECAF";
constexpr const char* kPostScript = "application/vnd.cups-postscript";

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Printable form of printer bytes for failure messages.
std::string Shown(const std::string& bytes) {
  std::string shown;
  for (unsigned char c : bytes) {
    if (c == 0x1b)
      shown += "<ESC>";
    else if (c == '\r')
      shown += "<CR>";
    else
      shown += static_cast<char>(c);
  }
  return shown;
}

// A private cupsd with one queue of the sample PPD on a recording printer.
class FilterThroughCupsdTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!PrivateCupsd::installed()) GTEST_SKIP() << "cupsd and lpadmin are not installed";
    PrivateCupsd::Options options;
    options.logLevel = "info";
    cupsd_ = std::make_unique<PrivateCupsd>(options);
    ASSERT_TRUE(cupsd_->started()) << cupsd_->error();
    ASSERT_TRUE(printer_.listening());
    ASSERT_TRUE(cupsd_->addQueue("Office", printer_.deviceURI(), ppd_, enableQueue_)) << cupsd_->error();
    if (!enableQueue_) {
      ASSERT_EQ(cupsd_->run({"/usr/sbin/cupsaccept", "Office"}).exitStatus, 0);
    }
  }

  // lp -d Office -t "Quarterly report" with the options, the document sent as-is to the filter.
  int Lp(const std::vector<std::string>& options, const std::string& document) {
    std::vector<std::string> argv = {"/usr/bin/lp",
                                     "-d",
                                     "Office",
                                     "-t",
                                     "Quarterly report",
                                     "-o",
                                     std::string("document-format=") + kPostScript};
    for (const std::string& option : options) {
      argv.push_back("-o");
      argv.push_back(option);
    }
    argv.push_back(document);
    testsupport::ToolResult r = cupsd_->run(argv);
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    return NewestJob(*cupsd_, "Office");
  }

  std::unique_ptr<PrivateCupsd> cupsd_;
  RecordingPrinter printer_;
  std::string ppd_ = kSamplePPD;
  bool enableQueue_ = true;
};

// The queue takes letter PINs.
class LettersPINTest : public FilterThroughCupsdTest {
 protected:
  void SetUp() override {
    ppd_ = kLettersPPD;
    FilterThroughCupsdTest::SetUp();
  }
};

struct ChoiceCase {
  std::vector<std::string> options;
  const char* expectedFile;
};

void PrintTo(const ChoiceCase& c, std::ostream* os) {
  *os << c.expectedFile << " from";
  for (const std::string& option : c.options) *os << ' ' << option;
}

TEST_F(FilterThroughCupsdTest, EachChoiceGivesTheTableHeaderAroundTheUnchangedDocument) {
  const ChoiceCase cases[] = {
      {{}, "JRPrinter.pjl"},
      {{"PrintTo=JRPrinter"}, "JRPrinter.pjl"},
      {{"PrintTo=JRConf", "JRUSERNAME=alice", std::string("job-password=") + kPIN}, "JRConf.pjl"},
      {{"PrintTo=JRRepeat", "JRUSERNAME=alice"}, "JRRepeat.pjl"},
      {{"PrintTo=JRReserve", "JRUSERNAME=alice"}, "JRReserve.pjl"},
      {{"PrintTo=JRVerify", "JRUSERNAME=alice"}, "JRVerify.pjl"},
      // A job password sent with another choice is not the printer's business.
      {{"PrintTo=JRRepeat", "JRUSERNAME=alice", std::string("job-password=") + kPIN}, "JRRepeat.pjl"},
  };
  for (const ChoiceCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c));
    int job = Lp(c.options, kExpected + "document.ps");
    EXPECT_EQ(WaitForJobEnd(*cupsd_, job), "completed") << cupsd_->errorLog();
    std::string received = printer_.waitForJob();
    std::string expected = ReadFile(kExpected + c.expectedFile);
    EXPECT_EQ(received, expected) << "received:\n" << Shown(received) << "\nexpected:\n" << Shown(expected);
    // The filter's PAGE: line is what CUPS counts: the document's one page.
    EXPECT_EQ(JobAttributes(*cupsd_, job)["job-impressions-completed"], "1");
  }
}

// The job waits on a stopped queue first, then completes.
class HiddenPINTest : public LettersPINTest {
 protected:
  void SetUp() override {
    enableQueue_ = false;
    LettersPINTest::SetUp();
  }

  // Every answer about the job, as another user and as its owner, is free of the PIN.
  void ExpectPINHidden(int job, const char* when) {
    for (const char* user : {"mallory", static_cast<const char*>(nullptr)}) {
      std::string who = user ? user : "the owner";
      std::vector<JobAttributeMap> answers = JobsAsSeenBy(*cupsd_, "Office", user);
      ASSERT_EQ(answers.size(), 1u) << who << ' ' << when;
      answers.push_back(JobAttributes(*cupsd_, job, user));
      EXPECT_EQ(answers.back()["job-id"], std::to_string(job)) << who << ' ' << when;
      for (const JobAttributeMap& attributes : answers) {
        EXPECT_EQ(attributes.count("job-password"), 0u) << who << ' ' << when;
        for (const auto& [name, value] : attributes)
          EXPECT_EQ(value.find(kLettersPIN), std::string::npos)
              << name << " shows the PIN to " << who << ' ' << when;
      }
    }
  }
};

TEST_F(HiddenPINTest, NoAnswerAndNoLogLineShowsThePIN) {
  int job = Lp({"PrintTo=JRConf", "JRUSERNAME=alice", std::string("job-password=") + kLettersPIN},
               kExpected + "document.ps");
  ASSERT_GT(job, 0);
  EXPECT_EQ(JobAttributes(*cupsd_, job)["job-state"], "pending");
  ExpectPINHidden(job, "while the job waits");

  ASSERT_EQ(cupsd_->run({"/usr/sbin/cupsenable", "Office"}).exitStatus, 0);
  EXPECT_EQ(WaitForJobEnd(*cupsd_, job), "completed") << cupsd_->errorLog();
  EXPECT_NE(printer_.waitForJob().find(std::string("\r\n@PJL SET HOLDKEY=\"") + kLettersPIN + "\"\r\n"),
            std::string::npos)
      << "the printer gets the PIN";
  ExpectPINHidden(job, "after completion");
  std::string log = cupsd_->errorLog();
  EXPECT_NE(log.find("[Job " + std::to_string(job) + "]"), std::string::npos) << "the log has the job:\n"
                                                                              << log;
  EXPECT_EQ(log.find(kLettersPIN), std::string::npos) << log;
}

// 'PrintJobWithAttributes()' - Print-Job built by hand, so that values reach the server
// exactly as given (lp would read quotes and blanks in them).
int PrintJobWithAttributes(const PrivateCupsd& cupsd,
                           const std::vector<std::pair<const char*, std::string>>& names,
                           const std::string& document) {
  ipp_t* request = ippNewRequest(IPP_OP_PRINT_JOB);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
               "ipp://localhost/printers/Office");
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, "Quarterly report");
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr, kPostScript);
  for (const auto& [name, value] : names)
    ippAddString(request, IPP_TAG_JOB, IPP_TAG_NAME, name, nullptr, value.c_str());
  http_t* http = httpConnect2(cupsd.socketPath().c_str(), 0, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1,
                              30000, nullptr);
  if (!http) return 0;
  ipp_t* response = cupsDoFileRequest(http, request, "/printers/Office", document.c_str());
  ipp_attribute_t* id = response ? ippFindAttribute(response, "job-id", IPP_TAG_INTEGER) : nullptr;
  int job = id ? ippGetInteger(id, 0) : 0;
  ippDelete(response);
  httpClose(http);
  return job;
}

TEST_F(FilterThroughCupsdTest, NamesAndDocumentsCannotAddPJLCommands) {
  int job =
      PrintJobWithAttributes(*cupsd_, {{"PrintTo", "JRRepeat"}, {"JRUSERNAME", "ann\"\n@PJL SET HOLD=OFF"}},
                             kExpected + "smuggling.ps");
  ASSERT_GT(job, 0) << cupsLastErrorString();
  EXPECT_EQ(WaitForJobEnd(*cupsd_, job), "completed") << cupsd_->errorLog();
  std::string received = printer_.waitForJob();
  std::string expected = ReadFile(kExpected + "injection.pjl");
  EXPECT_EQ(received, expected) << "received:\n" << Shown(received) << "\nexpected:\n" << Shown(expected);
  EXPECT_NE(cupsd_->errorLog().find("Universal Exit Language"), std::string::npos) << cupsd_->errorLog();
}

struct RefusedCase {
  std::vector<std::string> options;
  const char* logged;  // the filter's ERROR message, as the log has it
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
  for (const std::string& option : c.options) *os << ' ' << option;
}

TEST_F(LettersPINTest, BadHeldJobsSendNothingAndStayInTheRecords) {
  const RefusedCase cases[] = {
      {{"PrintTo=JRConf", "JRUSERNAME=alice", "job-password=FADE"},
       "The Confidential Print PIN must be 5 characters from A to F."},
      {{"PrintTo=JRConf", "JRUSERNAME=alice", "job-password=FACADE"},
       "The Confidential Print PIN must be 5 characters from A to F."},
      {{"PrintTo=JRConf", "JRUSERNAME=alice", "job-password=FAZED"},
       "The Confidential Print PIN must be 5 characters from A to F."},
      {{"PrintTo=JRConf", "JRUSERNAME=alice"}, "The Confidential Print job has no PIN (job-password)."},
      {{"PrintTo=JRConf", std::string("job-password=") + kLettersPIN},
       "The Confidential Print job has no user name (JRUSERNAME)."},
      {{"PrintTo=JRVerify"}, "The Verify Print job has no user name (JRUSERNAME)."},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c));
    int job = Lp(c.options, kExpected + "document.ps");
    // cupsd stops a job whose filter fails; it stays in the records.
    EXPECT_EQ(WaitForJobEnd(*cupsd_, job), "processing-stopped") << cupsd_->errorLog();
    EXPECT_EQ(JobAttributes(*cupsd_, job)["job-id"], std::to_string(job))
        << "the job is gone from the records";
    EXPECT_NE(cupsd_->errorLog().find("[Job " + std::to_string(job) + "] " + c.logged), std::string::npos)
        << cupsd_->errorLog();
  }
  for (const char* pin : {"FADE", "FACADE", "FAZED", kLettersPIN})
    EXPECT_EQ(cupsd_->errorLog().find(pin), std::string::npos) << pin;
  for (const std::string& received : printer_.jobs())
    EXPECT_EQ(Shown(received), "") << "a refused job reached the printer";
}

}  // namespace
