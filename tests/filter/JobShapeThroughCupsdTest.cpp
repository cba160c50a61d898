// JobShapeThroughCupsdTest.cpp - PostScript jobs through a private cupsd, where pstops runs
// before our filter as on any queue of the maker's printers: one PJL job per CUPS job, the
// copies of a held job as the printer's QTY (the PostScript then makes one), and on a PPD
// with JCL keys one PJL header, ours, with the PPD's JCL options in it.
#include <CupsJobs.h>
#include <PrivateCupsd.h>
#include <RecordingPrinter.h>
#include <cups/cups.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

using testsupport::PrivateCupsd;
using testsupport::RecordingPrinter;

const std::string kSamplePPD = std::string(TEST_FIXTURES_DIR) + "/ppd/KorvaneSample.ppd";
const std::string kJCLPPD = std::string(TEST_FIXTURES_DIR) + "/ppd/KorvaneJCL.ppd";
const std::string kExpected = std::string(TEST_SOURCE_DIR) + "/tests/filter/expected/";
const std::string kUEL = "\x1b%-12345X";
const std::string kEnter = "@PJL ENTER LANGUAGE=POSTSCRIPT\r\n";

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

size_t Count(const std::string& text, const std::string& what) {
  size_t count = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

// The printer's job cut in three: the PJL header (up to our ENTER LANGUAGE line), the
// PostScript, and what follows it from the trailer's first UEL on.
struct PrinterJob {
  std::string header, postScript, trailer;
};

PrinterJob Split(const std::string& received) {
  PrinterJob job;
  size_t enter = received.find(kEnter);
  if (enter == std::string::npos) return job;
  job.header = received.substr(0, enter + kEnter.size());
  size_t trailer = received.rfind(kUEL + "@PJL EOJ\r\n" + kUEL);
  if (trailer == std::string::npos || trailer < job.header.size()) return job;
  job.postScript = received.substr(job.header.size(), trailer - job.header.size());
  job.trailer = received.substr(trailer);
  return job;
}

// A private cupsd with one queue on a recording printer; jobs are sent as PostScript to be
// typed by cupsd, so that pstops runs before our filter.
class JobShapeTest : public ::testing::Test {
 protected:
  void StartQueue(const std::string& ppd) {
    if (!PrivateCupsd::installed()) GTEST_SKIP() << "cupsd and lpadmin are not installed";
    PrivateCupsd::Options options;
    options.logLevel = "info";
    cupsd_ = std::make_unique<PrivateCupsd>(options);
    ASSERT_TRUE(cupsd_->started()) << cupsd_->error();
    ASSERT_TRUE(printer_.listening());
    ASSERT_TRUE(cupsd_->addQueue("Office", printer_.deviceURI(), ppd)) << cupsd_->error();
  }

  // lp -d Office -t "Quarterly report" with lp's own arguments, the options and the files.
  int Lp(const std::vector<std::string>& lpArguments, const std::vector<std::string>& options,
         const std::vector<std::string>& files = {kExpected + "document.ps"}) {
    std::vector<std::string> argv = {"/usr/bin/lp", "-d", "Office", "-t", "Quarterly report"};
    argv.insert(argv.end(), lpArguments.begin(), lpArguments.end());
    for (const std::string& option : options) {
      argv.push_back("-o");
      argv.push_back(option);
    }
    argv.insert(argv.end(), files.begin(), files.end());
    testsupport::ToolResult r = cupsd_->run(argv);
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    return NewestJob(*cupsd_, "Office");
  }

  // The printer's bytes of the job, which must complete.
  std::string Printed(int job) {
    EXPECT_EQ(WaitForJobEnd(*cupsd_, job), "completed") << cupsd_->errorLog();
    return printer_.waitForJob();
  }

  std::unique_ptr<PrivateCupsd> cupsd_;
  RecordingPrinter printer_;
};

class SampleQueueTest : public JobShapeTest {
 protected:
  void SetUp() override { StartQueue(kSamplePPD); }
};

class JCLQueueTest : public JobShapeTest {
 protected:
  void SetUp() override { StartQueue(kJCLPPD); }
};

// pstops' copy count in the document setup that it writes, and the count it gives in its
// header comments.
std::string SetupCopies(int copies) {
  const std::string n = std::to_string(copies);
  return "%RBIBeginNonPPDFeature: *NumCopies " + n + "\n" + n +
         "/languagelevel where{pop languagelevel 2 ge}";
}

struct CopiesCase {
  std::vector<std::string> lpArguments, options;
  const char* qty;       // the header's QTY line, or "" for none
  int postScriptCopies;  // pstops' setup count as the printer gets it (0: no such block)
  size_t pages;          // pages in the PostScript
};

void PrintTo(const CopiesCase& c, std::ostream* os) {
  for (const std::string& a : c.lpArguments) *os << ' ' << a;
  for (const std::string& o : c.options) *os << " -o " << o;
}

TEST_F(SampleQueueTest, HeldCopiesAreThePrintersQTYAndThePostScriptMakesOne) {
  const std::vector<std::string> repeat = {"PrintTo=JRRepeat", "JRUSERNAME=alice"};
  const CopiesCase cases[] = {
      {{"-n", "3"}, repeat, "@PJL SET QTY=3\r\n", 1, 1},
      {{"-n", "2"}, {"PrintTo=JRVerify", "JRUSERNAME=alice"}, "@PJL SET QTY=2\r\n", 1, 1},
      {{"-n", "4"}, {"PrintTo=JRConf", "JRUSERNAME=alice", "job-password=2463"}, "@PJL SET QTY=4\r\n", 1, 1},
      {{"-n", "5"}, {"PrintTo=JRReserve", "JRUSERNAME=alice"}, "@PJL SET QTY=5\r\n", 1, 1},
      // One copy: pstops writes no copy count, nor does the filter.
      {{}, repeat, "", 0, 1},
      // Collated copies on a PPD without a Collate option: pstops makes them itself, so the
      // document holds every copy and the printer makes one.
      {{"-n", "3"}, {"PrintTo=JRRepeat", "JRUSERNAME=alice", "collate=true"}, "", 0, 3},
      // A Printer job keeps pstops' copies: the printer makes them.
      {{"-n", "3"}, {"PrintTo=JRPrinter"}, "", 3, 1},
  };
  for (const CopiesCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c));
    std::string received = Printed(Lp(c.lpArguments, c.options));
    PrinterJob job = Split(received);
    ASSERT_FALSE(job.postScript.empty()) << Shown(received);
    EXPECT_EQ(Count(received, "@PJL JOB"), 1u) << Shown(received);
    EXPECT_EQ(Count(job.header, "QTY"), *c.qty ? 1u : 0u) << Shown(job.header);
    if (*c.qty) {
      EXPECT_NE(job.header.find(c.qty), std::string::npos) << Shown(job.header);
    }
    EXPECT_EQ(Count(job.postScript, "%RBIBeginNonPPDFeature: *NumCopies"), c.postScriptCopies ? 1u : 0u);
    if (c.postScriptCopies) {
      EXPECT_NE(job.postScript.find(SetupCopies(c.postScriptCopies)), std::string::npos)
          << Shown(job.postScript.substr(0, 2000));
    }
    EXPECT_EQ(Count(job.postScript, "\n%%Page: "), c.pages);
  }
}

TEST_F(JCLQueueTest, TheHeaderIsOursWithThePPDsJCLOptionsAndThePostScriptHasNoPJL) {
  struct JCLCase {
    std::vector<std::string> options;
    const char* jclLine;  // the PPD's JCL option line that the header keeps
  };
  const JCLCase cases[] = {
      {{"PrintTo=JRRepeat", "JRUSERNAME=alice", "KVEconomode=On"}, "@PJL SET ECONOMODE=ON\r\n"},
      {{"PrintTo=JRPrinter"}, "@PJL SET ECONOMODE=OFF\r\n"},
      {{"PrintTo=JRConf", "JRUSERNAME=alice", "job-password=2463", "KVEconomode=On"},
       "@PJL SET ECONOMODE=ON\r\n"},
  };
  for (const JCLCase& c : cases) {
    SCOPED_TRACE(c.options.front());
    std::string received = Printed(Lp({}, c.options));
    PrinterJob job = Split(received);
    ASSERT_FALSE(job.postScript.empty()) << Shown(received);
    EXPECT_TRUE(received.starts_with(kUEL + "@PJL JOB NAME=\"Quarterly report\"\r\n")) << Shown(received);
    EXPECT_EQ(Count(received, kUEL), 3u) << Shown(received);
    EXPECT_EQ(Count(received, "@PJL JOB"), 1u) << Shown(received);
    EXPECT_EQ(Count(received, "ENTER LANGUAGE"), 1u) << Shown(received);
    EXPECT_EQ(Count(received, "EOJ"), 1u) << Shown(received);
    EXPECT_NE(job.header.find(c.jclLine), std::string::npos) << Shown(job.header);
    // The JCL options come before the routing commands, which so have the last word.
    if (c.options.front() != "PrintTo=JRPrinter") {
      EXPECT_LT(job.header.find(c.jclLine), job.header.find("@PJL SET HOLD")) << Shown(job.header);
    }
    // Only our user name: pstops' USERNAME line (the job's CUPS user) is gone.
    EXPECT_EQ(Count(received, "USERNAME"), c.options.front() == "PrintTo=JRPrinter" ? 0u : 1u)
        << Shown(job.header);
    EXPECT_EQ(job.postScript.find("@PJL"), std::string::npos) << Shown(job.postScript.substr(0, 400));
    EXPECT_TRUE(job.postScript.starts_with("%!PS-Adobe-3.0\n")) << Shown(job.postScript.substr(0, 200));
    EXPECT_EQ(job.trailer, kUEL + "@PJL EOJ\r\n" + kUEL) << Shown(job.trailer);
  }
}

TEST_F(JCLQueueTest, ADocumentsOwnPJLStaysSubjectToUELRemoval) {
  std::string received =
      Printed(Lp({}, {"PrintTo=JRRepeat", "JRUSERNAME=alice"}, {kExpected + "smuggling.ps"}));
  PrinterJob job = Split(received);
  ASSERT_FALSE(job.postScript.empty()) << Shown(received);
  EXPECT_EQ(Count(received, kUEL), 3u) << Shown(received);
  // The document's "@PJL SET HOLD=OFF" is PostScript text now, never a header line.
  EXPECT_EQ(job.header.find("HOLD=OFF"), std::string::npos) << Shown(job.header);
  EXPECT_NE(job.postScript.find("@PJL SET HOLD=OFF"), std::string::npos) << Shown(job.postScript);
}

TEST_F(JCLQueueTest, HeldCopiesOnAJCLQueueAreTheQTYToo) {
  std::string received = Printed(Lp({"-n", "3"}, {"PrintTo=JRRepeat", "JRUSERNAME=alice"}));
  PrinterJob job = Split(received);
  EXPECT_NE(job.header.find("@PJL SET QTY=3\r\n"), std::string::npos) << Shown(job.header);
  EXPECT_NE(job.postScript.find(SetupCopies(1)), std::string::npos) << Shown(job.postScript.substr(0, 2000));
}

TEST_F(SampleQueueTest, AHeldJobOfSeveralDocumentsIsRefusedAndNothingIsSent) {
  const std::vector<std::string> files = {kExpected + "document.ps", kExpected + "document.ps"};
  int job = Lp({}, {"PrintTo=JRRepeat", "JRUSERNAME=alice"}, files);
  EXPECT_EQ(WaitForJobEnd(*cupsd_, job), "processing-stopped") << cupsd_->errorLog();
  EXPECT_NE(cupsd_->errorLog().find("[Job " + std::to_string(job) + "] The Repeat Print job has 2 documents"),
            std::string::npos)
      << cupsd_->errorLog();
  for (const std::string& received : printer_.jobs())
    EXPECT_EQ(Count(received, "@PJL JOB"), 0u) << "a refused job reached the printer: " << Shown(received);
}

TEST_F(SampleQueueTest, APrinterJobOfSeveralDocumentsPrintsEach) {
  const std::vector<std::string> files = {kExpected + "document.ps", kExpected + "document.ps"};
  std::string received = Printed(Lp({}, {"PrintTo=JRPrinter"}, files));
  EXPECT_EQ(Count(received, "@PJL JOB"), 2u) << Shown(received);
  EXPECT_EQ(Count(received, "\n%%Page: "), 2u) << Shown(received);
}

TEST_F(SampleQueueTest, AHeldJobWithCoverPagesIsRefusedAndAPrinterJobPrintsThem) {
  int job = Lp({}, {"PrintTo=JRRepeat", "JRUSERNAME=alice", "job-sheets=standard"});
  EXPECT_EQ(WaitForJobEnd(*cupsd_, job), "processing-stopped") << cupsd_->errorLog();
  EXPECT_NE(cupsd_->errorLog().find("[Job " + std::to_string(job) + "] The Repeat Print job has cover pages"),
            std::string::npos)
      << cupsd_->errorLog();
  for (const std::string& received : printer_.jobs())
    EXPECT_EQ(Count(received, "HOLD"), 0u) << "a refused job reached the printer: " << Shown(received);

  std::string received = Printed(Lp({}, {"PrintTo=JRPrinter", "job-sheets=standard"}));
  EXPECT_GE(Count(received, "@PJL JOB"), 2u) << Shown(received);
}

// 'SendDocument()' - One Send-Document of the file to the job, last or not.
bool SendDocument(http_t* http, int job, const std::string& file, bool last) {
  std::ifstream in(file, std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (cupsStartDocument(http, "Office", job, "part", CUPS_FORMAT_POSTSCRIPT, last ? 1 : 0) !=
      HTTP_STATUS_CONTINUE)
    return false;
  if (cupsWriteRequestData(http, bytes.data(), bytes.size()) != HTTP_STATUS_CONTINUE) return false;
  return cupsFinishDocument(http, "Office") == IPP_STATUS_OK;
}

// Create-Job and a Send-Document that is not the last: cupsd waits for the last before it
// runs the filters, so the filter is asked only once the job has all its documents.
TEST_F(SampleQueueTest, ADocumentSentLaterStillMakesAJobOfSeveralDocuments) {
  http_t* http = httpConnect2(cupsd_->socketPath().c_str(), 0, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1,
                              30000, nullptr);
  ASSERT_NE(http, nullptr);
  cups_option_t* options = nullptr;
  int numOptions = cupsAddOption("PrintTo", "JRVerify", 0, &options);
  numOptions = cupsAddOption("JRUSERNAME", "alice", numOptions, &options);
  int job = cupsCreateJob(http, "Office", "Quarterly report", numOptions, options);
  cupsFreeOptions(numOptions, options);
  ASSERT_GT(job, 0) << cupsLastErrorString();
  ASSERT_TRUE(SendDocument(http, job, kExpected + "document.ps", false)) << cupsLastErrorString();
  std::this_thread::sleep_for(std::chrono::seconds(2));
  // Held while incoming (cupsd 2.4 says pending-held).
  EXPECT_TRUE(JobAttributes(*cupsd_, job)["job-state"].starts_with("pending"))
      << JobAttributes(*cupsd_, job)["job-state"];
  EXPECT_TRUE(printer_.jobs().empty());
  ASSERT_TRUE(SendDocument(http, job, kExpected + "document.ps", true)) << cupsLastErrorString();
  httpClose(http);
  EXPECT_EQ(WaitForJobEnd(*cupsd_, job), "processing-stopped") << cupsd_->errorLog();
  EXPECT_NE(cupsd_->errorLog().find("[Job " + std::to_string(job) + "] The Verify Print job has 2 documents"),
            std::string::npos)
      << cupsd_->errorLog();
  for (const std::string& received : printer_.jobs())
    EXPECT_EQ(Count(received, "@PJL JOB"), 0u) << "a refused job reached the printer: " << Shown(received);
}

}  // namespace
