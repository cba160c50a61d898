// PrinterChoiceTest.cpp - the Printer choice in script mode: `printers` lists the CUPS
// destinations (the default first), `printer NAME` ends the panes and builds them again
// on the new queue's session, and what they held carries over to the job.
#include <PrivateCupsd.h>
#include <sys/stat.h>

#include <map>

#include "CupsJobs.h"
#include "LiveObjects.h"
#include "ProgramRunner.h"

namespace {

using testsupport::PrivateCupsd;
using PrinterChoiceTest = LiveObjectsTest;

const std::string kPPDs = std::string(TEST_FIXTURES_DIR) + "/ppd/";

std::string Dump(const ProgramResult& r) {
  return "stdout:\n" + r.out + "stderr:\n" + r.err;
}

// 'AddOfficeAndSix()' - The private server's two queues: the sample queue Office, and Six,
// whose PPD asks for a PIN of six digits 1 to 9.
testing::AssertionResult AddOfficeAndSix(PrivateCupsd& cupsd) {
  if (!cupsd.started() || !cupsd.addSampleQueue() ||
      !cupsd.addQueue("Six", "socket://192.0.2.11:9100", kPPDs + "KorvaneSixDigit.ppd"))
    return testing::AssertionFailure() << cupsd.error();
  return testing::AssertionSuccess();
}

bool Has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST_F(PrinterChoiceTest, ChoosingAnotherPrinterRebuildsThePanesAndKeepsTheirEntries) {
  SKIP_UNLESS_BUNDLE_BUILT();
  SKIP_UNLESS_CUPSD_INSTALLED();
  PrivateCupsd cupsd;
  ASSERT_TRUE(AddOfficeAndSix(cupsd));
  TempFolder home;
  ProgramResult r =
      RunPrintDialog({"--script", "-", "-d", "Office"},
                     "click Repeat Print\ntype Ann\nprinters\nprinter Six\nstate\nprinters\n"
                     "printer Gone\nprint\n",
                     {{"CUPS_SERVER", cupsd.socketPath()}, {"HOME", home.path()}, {"LPDEST", "Six"}});
  std::vector<std::string> lines = r.lines();
  // LPDEST makes Six the default: listed first.
  EXPECT_TRUE(Has(lines, R"({"event":"printers","current":"Office","destinations":[)"
                         R"({"name":"Six","default":true},{"name":"Office","default":false}]})"))
      << Dump(r);
  EXPECT_TRUE(Has(lines, R"({"event":"printers","current":"Six","destinations":[)"
                         R"({"name":"Six","default":true},{"name":"Office","default":false}]})"))
      << Dump(r);
  // The panes were built again on Six's PPD (PIN characters 1 to 9), the choice and name kept.
  EXPECT_NE(r.out.find(R"({"event":"state","value":3,"choice":"Repeat Print","focus":null,"fields":[)"
                       R"({"label":"User Name:","visible":true,"enabled":true,"text":"Ann"},)"
                       R"({"label":"PIN(####, 1-9):")"),
            std::string::npos)
      << Dump(r);
  // An unknown printer is refused and ends the script: nothing printed.
  EXPECT_EQ(r.exitStatus, 2) << Dump(r);
  EXPECT_EQ(NewestJob(cupsd, "Six"), 0);
  EXPECT_EQ(NewestJob(cupsd, "Office"), 0);
}

// The list as lp's tools see it: the server's default first, then by name, with the
// instances saved with lpoptions (of queues that exist) beside their queues.
TEST_F(PrinterChoiceTest, TheListHoldsTheServersDefaultAndTheSavedInstances) {
  SKIP_UNLESS_BUNDLE_BUILT();
  SKIP_UNLESS_CUPSD_INSTALLED();
  PrivateCupsd cupsd;
  ASSERT_TRUE(AddOfficeAndSix(cupsd));
  testsupport::ToolResult set = cupsd.run({"/usr/sbin/lpadmin", "-d", "Six"});
  ASSERT_EQ(set.exitStatus, 0) << set.err;
  TempFolder home;
  mkdir(home.file(".cups").c_str(), 0700);
  home.write(".cups/lpoptions",
             "Dest Office/duplex sides=two-sided-long-edge\nDest Gone/draft number-up=2\n");
  ProgramResult r = RunPrintDialog({"--script", "-", "-d", "Office"}, "printers\ncancel\n",
                                   {{"CUPS_SERVER", cupsd.socketPath()}, {"HOME", home.path()}});
  EXPECT_TRUE(Has(r.lines(), R"({"event":"printers","current":"Office","destinations":[)"
                             R"({"name":"Six","default":true},{"name":"Office","default":false},)"
                             R"({"name":"Office/duplex","default":false}]})"))
      << Dump(r);
}

TEST_F(PrinterChoiceTest, JobGoesToTheChosenPrinter) {
  SKIP_UNLESS_BUNDLE_BUILT();
  SKIP_UNLESS_CUPSD_INSTALLED();
  PrivateCupsd cupsd;
  ASSERT_TRUE(AddOfficeAndSix(cupsd));
  TempFolder home;
  ProgramResult r = RunPrintDialog({"--sample", "--script", "-"},
                                   "click Verify Print\ntype Bo\nset-copies 2\nprinter Six\nprint\n",
                                   {{"CUPS_SERVER", cupsd.socketPath()}, {"HOME", home.path()}});
  ASSERT_EQ(r.exitStatus, 0) << Dump(r);
  EXPECT_NE(r.out.find(R"("event":"printed","destination":"Six")"), std::string::npos) << Dump(r);
  int job = NewestJob(cupsd, "Six");
  ASSERT_GT(job, 0);
  std::map<std::string, std::string> attributes = JobAttributes(cupsd, job);
  EXPECT_EQ(attributes["PrintTo"], "JRVerify");
  EXPECT_EQ(attributes["JRUSERNAME"], "Bo");
  EXPECT_EQ(attributes["copies"], "2");
}

}  // namespace
