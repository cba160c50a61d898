// OutputChainTest.cpp - --output runs what cupsd runs for a PostScript job on the maker's
// queue, CUPS's pstops and then the maker's filter: the file's PJL header is byte for byte
// the one a private cupsd's recording printer receives for the same job, with the PPD's
// JCL option lines and a held job's copies as the printer's QTY. Without pstops the filter
// runs alone, and the notice says so.
#include <CupsJobs.h>
#include <PrivateCupsd.h>
#include <RecordingPrinter.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "JobOptions.h"
#include "LiveObjects.h"
#include "PrinterOutput.h"
#include "ProgramRunner.h"

namespace {

using testsupport::PrivateCupsd;
using testsupport::RecordingPrinter;
using OutputChainTest = LiveObjectsTest;

const std::string kJCLPPD = std::string(TEST_FIXTURES_DIR) + "/ppd/KorvaneJCL.ppd";
const std::string kDocument = std::string(TEST_FIXTURES_DIR) + "/documents/three-pages.ps";
const std::string kEnter = "@PJL ENTER LANGUAGE=POSTSCRIPT\r\n";

std::string Dump(const ProgramResult& r) {
  return "stdout:\n" + r.out + "stderr:\n" + r.err;
}

int PrintedJob(const ProgramResult& r) {
  size_t at = r.out.find("\"job\":");
  return at == std::string::npos ? 0 : std::atoi(r.out.c_str() + at + 6);
}

// The PJL header of a printer job: up to and with its ENTER LANGUAGE line ("" if none).
std::string Header(const std::string& job) {
  size_t enter = job.find(kEnter);
  return enter == std::string::npos ? "" : job.substr(0, enter + kEnter.size());
}

// Printable form of printer bytes for failure messages.
std::string Shown(const std::string& bytes) {
  std::string shown;
  for (char c : bytes)
    shown += c == '\x1b' ? std::string("<ESC>") : c == '\r' ? std::string("<CR>") : std::string(1, c);
  return shown;
}

// pstops' copy count in the document setup that it writes.
std::string SetupCopies(int copies) {
  return "%RBIBeginNonPPDFeature: *NumCopies " + std::to_string(copies) + "\n";
}

TEST_F(OutputChainTest, TheFileHasTheHeaderThatTheQueuesPrinterReceives) {
  SKIP_UNLESS_BUNDLE_BUILT();
  SKIP_UNLESS_CUPSD_INSTALLED();
  if (access(host::PstopsProgramPath().c_str(), X_OK) != 0) GTEST_SKIP() << "CUPS's pstops is not installed";
  PrivateCupsd cupsd;
  ASSERT_TRUE(cupsd.started()) << cupsd.error();
  RecordingPrinter printer;
  ASSERT_TRUE(cupsd.addQueue("Office", printer.deviceURI(), kJCLPPD)) << cupsd.error();
  const struct {
    const char* script;
    const char* qty;       // the header's QTY line, "" for none
    int postScriptCopies;  // pstops' count in the PostScript
  } kCases[] = {
      {"click Repeat Print\ntype Ann\nprint\n", "@PJL SET QTY=3\r\n", 1},
      {"click Confidential Print\ntype Ann\nkey tab\ntype 2463\nprint\n", "@PJL SET QTY=3\r\n", 1},
      {"click Printer\nprint\n", "", 3},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.script);
    const std::vector<std::string> args = {"--script", "-",  "--printer",      "Office", "-n",
                                           "3",        "-o", "KVEconomode=On", kDocument};
    TempFolder temp;
    std::vector<std::string> toFile = args;
    toFile.insert(toFile.end(), {"--output", temp.file("job.prn")});
    ProgramResult written = RunPrintDialog(toFile, c.script, {{"CUPS_SERVER", cupsd.socketPath()}});
    ASSERT_EQ(written.exitStatus, 0) << Dump(written);
    EXPECT_EQ(written.out.find("pstops"), std::string::npos)
        << "a notice of a missing pstops: " << Dump(written);
    ProgramResult sent = RunPrintDialog(args, c.script, {{"CUPS_SERVER", cupsd.socketPath()}});
    ASSERT_EQ(sent.exitStatus, 0) << Dump(sent);
    EXPECT_EQ(WaitForJobEnd(cupsd, PrintedJob(sent)), "completed") << cupsd.errorLog();
    bool timedOut = false;
    const std::string received = printer.waitForJob(&timedOut);
    ASSERT_FALSE(timedOut);

    const std::string file = temp.read("job.prn");
    const std::string header = Header(file);
    ASSERT_NE(header, "") << Shown(file.substr(0, 600));
    EXPECT_EQ(Shown(header), Shown(Header(received)));
    EXPECT_NE(header.find("@PJL SET ECONOMODE=ON\r\n"), std::string::npos) << Shown(header);
    if (*c.qty) {
      EXPECT_NE(header.find(c.qty), std::string::npos) << Shown(header);
    } else {
      EXPECT_EQ(header.find("QTY"), std::string::npos) << Shown(header);
    }
    EXPECT_NE(file.find(SetupCopies(c.postScriptCopies)), std::string::npos) << Shown(file.substr(0, 3000));
    EXPECT_EQ(file.find("@PJL", header.size()), file.rfind("@PJL EOJ")) << "PJL inside the PostScript";
  }
}

// Where CUPS's pstops is not there, the filter runs alone on the document, as before: the
// job's copies are the QTY, no JCL option lines; the notice names pstops.
TEST_F(OutputChainTest, WithoutPstopsTheFilterRunsAloneAndTheNoticeSaysSo) {
  TempFolder temp;
  const std::string document = "%!PS-Adobe-3.0\n%%Pages: 1\n%%EndComments\n%%Page: 1 1\nshowpage\n%%EOF\n";
  host::CupsOptions typed, entries;
  typed.set("copies", "3");
  entries.set("PrintTo", "JRRepeat");
  entries.set("JRUSERNAME", "Ann");
  host::PrintJob job;
  job.title = "report.ps";
  job.documents.push_back({"report.ps", document, CUPS_FORMAT_AUTO});
  job.numTypedOptions = typed.count();
  job.typedOptions = typed.get();
  job.numOptions = entries.count();
  job.options = entries.get();
  const std::string missing = temp.file("no-such-pstops");
  std::string notice, error;
  ASSERT_TRUE(host::WritePrinterOutput(job, {kJCLPPD, ""}, temp.file("job.prn"), notice, error,
                                       {missing, host::FilterProgramPath()}))
      << error;
  EXPECT_NE(notice.find("pstops (" + missing + ") is not installed"), std::string::npos) << notice;
  const std::string file = temp.read("job.prn");
  const std::string header = Header(file);
  EXPECT_NE(header.find("@PJL SET QTY=3\r\n"), std::string::npos) << Shown(header);
  EXPECT_EQ(header.find("ECONOMODE"), std::string::npos) << Shown(header);
  EXPECT_NE(file.find(document), std::string::npos) << Shown(file);

  // With pstops (where it is installed) the notice is empty.
  if (access(host::PstopsProgramPath().c_str(), X_OK) == 0) {
    ASSERT_TRUE(host::WritePrinterOutput(job, {kJCLPPD, ""}, temp.file("job2.prn"), notice, error)) << error;
    EXPECT_EQ(notice, "");
  }
}

// pstops has no use for the job's password: it never sees it in its arguments (a client's
// process list shows every process's arguments to every user).
TEST_F(OutputChainTest, PstopsIsNotGivenThePIN) {
  TempFolder temp;
  const std::string document = "%!PS-Adobe-3.0\n%%Pages: 1\n%%EndComments\n%%Page: 1 1\nshowpage\n%%EOF\n";
  // A stand-in for pstops that notes its arguments and passes the document on.
  const std::string seen = temp.file("pstops-arguments");
  const std::string standIn = temp.file("pstops");
  {
    std::ofstream script(standIn);
    script << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << seen << "'\nexec cat\n";
  }
  ASSERT_EQ(chmod(standIn.c_str(), 0700), 0);
  host::CupsOptions typed, entries;
  typed.set("copies", "1");
  entries.set("PrintTo", "JRConf");
  entries.set("JRUSERNAME", "Ann");
  host::PrintJob job;
  job.title = "report.ps";
  job.documents.push_back({"report.ps", document, CUPS_FORMAT_AUTO});
  job.numTypedOptions = typed.count();
  job.typedOptions = typed.get();
  job.numOptions = entries.count();
  job.options = entries.get();
  job.jobPassword = "4321";
  std::string notice, error;
  ASSERT_TRUE(host::WritePrinterOutput(job, {kJCLPPD, ""}, temp.file("job.prn"), notice, error,
                                       {standIn, host::FilterProgramPath()}))
      << error;
  const std::string arguments = temp.read("pstops-arguments");
  EXPECT_NE(arguments.find("JRUSERNAME=Ann"), std::string::npos) << arguments;
  EXPECT_EQ(arguments.find("4321"), std::string::npos) << arguments;
  EXPECT_EQ(arguments.find("job-password"), std::string::npos) << arguments;
  // The maker's filter still had it: the held job carries the PIN.
  EXPECT_NE(temp.read("job.prn").find("4321"), std::string::npos);
}

}  // namespace
