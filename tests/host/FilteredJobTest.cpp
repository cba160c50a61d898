// FilteredJobTest.cpp - printdialog through a private cupsd and the maker's filter to a
// recording printer: the dialog's routing arrives as the PJL job header, the PIN only
// there, and a PDF is made PostScript by CUPS's own filters on the way.
#include <CupsJobs.h>
#include <PrivateCupsd.h>
#include <RecordingPrinter.h>

#include "LiveObjects.h"
#include "ProgramRunner.h"

namespace {

using testsupport::PrivateCupsd;
using testsupport::RecordingPrinter;
using FilteredJobTest = LiveObjectsTest;

const std::string kSamplePPD = std::string(TEST_FIXTURES_DIR) + "/ppd/KorvaneSample.ppd";
const std::string kUEL = "\x1b%-12345X";
const std::string kTrailer = kUEL + "@PJL EOJ\r\n" + kUEL;

std::string Dump(const ProgramResult& r) {
  return "stdout:\n" + r.out + "stderr:\n" + r.err;
}

int PrintedJob(const ProgramResult& r) {
  size_t at = r.out.find("\"job\":");
  return at == std::string::npos ? 0 : std::atoi(r.out.c_str() + at + 6);
}

struct DialogJob {
  const char* what;
  std::vector<std::string> args;  // besides --script - --printer Office
  std::string script;
  std::string header;       // the PJL header the printer must receive
  std::string absent = "";  // bytes the printer must not receive
};

void PrintTo(const DialogJob& c, std::ostream* os) {
  *os << c.what;
}

TEST_F(FilteredJobTest, DialogRoutingArrivesAsTheJobHeader) {
  SKIP_UNLESS_BUNDLE_BUILT();
  SKIP_UNLESS_CUPSD_INSTALLED();
  PrivateCupsd cupsd;
  ASSERT_TRUE(cupsd.started()) << cupsd.error();
  RecordingPrinter printer;
  ASSERT_TRUE(cupsd.addQueue("Office", printer.deviceURI(), kSamplePPD)) << cupsd.error();
  const std::string testPage =
      kUEL + "@PJL JOB NAME=\"Job Routing test page\"\r\n@PJL SET JOBNAME=\"Job Routing test page\"\r\n";
  const std::string enter = "@PJL ENTER LANGUAGE=POSTSCRIPT\r\n";
  const DialogJob jobs[] = {
      {"Confidential Print",
       {},
       "click Confidential Print\ntype Ann Lee\nkey tab\ntype 2463\nprint\n",
       testPage + "@PJL SET HOLD=ON\r\n@PJL SET HOLDTYPE=PRIVATE\r\n@PJL SET HOLDKEY=\"2463\"\r\n" +
           "@PJL SET USERNAME=\"Ann Lee\"\r\n" + enter},
      {"a PIN typed, then Printer chosen",
       {},
       "click Confidential Print\ntype Ann Lee\nkey tab\ntype 2463\nclick Printer\nprint\n",
       testPage + enter,
       "2463"},
      {"a PDF as Reserve Print",
       {"--file", std::string(TEST_FIXTURES_DIR) + "/documents/report.pdf"},
       "click Reserve Print\ntype Ann Lee\nprint\n",
       kUEL +
           "@PJL JOB NAME=\"report.pdf\"\r\n@PJL SET JOBNAME=\"report.pdf\"\r\n@PJL SET HOLD=STORE\r\n@PJL "
           "SET USERNAME=\"Ann Lee\"\r\n" +
           enter},
      // The dialog's copies of a held job: one job at the printer, which makes the copies;
      // the PostScript makes one.
      {"a PDF as Repeat Print, three copies",
       {"-n", "3", "--file", std::string(TEST_FIXTURES_DIR) + "/documents/report.pdf"},
       "click Repeat Print\ntype Ann Lee\nprint\n",
       kUEL +
           "@PJL JOB NAME=\"report.pdf\"\r\n@PJL SET JOBNAME=\"report.pdf\"\r\n@PJL SET HOLD=ON\r\n@PJL "
           "SET HOLDTYPE=PUBLIC\r\n@PJL SET USERNAME=\"Ann Lee\"\r\n@PJL SET QTY=3\r\n" +
           enter,
       "NumCopies 3"},
      {"the test page as Verify Print, two copies",
       {"-n", "2"},
       "click Verify Print\ntype Ann Lee\nprint\n",
       testPage + "@PJL SET HOLD=PROOF\r\n@PJL SET USERNAME=\"Ann Lee\"\r\n@PJL SET QTY=2\r\n" + enter,
       "NumCopies 2"},
  };
  for (const DialogJob& job : jobs) {
    SCOPED_TRACE(::testing::PrintToString(job));
    std::vector<std::string> args = {"--script", "-", "--printer", "Office"};
    args.insert(args.end(), job.args.begin(), job.args.end());
    ProgramResult r = RunPrintDialog(args, job.script, {{"CUPS_SERVER", cupsd.socketPath()}});
    ASSERT_EQ(r.exitStatus, 0) << Dump(r);
    EXPECT_EQ(WaitForJobEnd(cupsd, PrintedJob(r)), "completed") << cupsd.errorLog();
    bool timedOut = false;
    std::string received = printer.waitForJob(&timedOut);
    ASSERT_FALSE(timedOut);
    // The header, then PostScript (CUPS's filters made the page or the PDF ready), then the end.
    EXPECT_EQ(received.substr(0, job.header.size()), job.header);
    EXPECT_EQ(received.substr(job.header.size(), 4), "%!PS");
    ASSERT_GE(received.size(), job.header.size() + kTrailer.size());
    EXPECT_EQ(received.substr(received.size() - kTrailer.size()), kTrailer);
    if (!job.absent.empty()) {
      EXPECT_EQ(received.find(job.absent), std::string::npos) << "the abandoned PIN travelled";
    }
  }
}

}  // namespace
