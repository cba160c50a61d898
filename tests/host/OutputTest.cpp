// OutputTest.cpp - --output FILE: Print writes the job as the printer would receive it
// (the maker's filter's PJL job around the PostScript) to a private file, and sends nothing.
#include <PrivateCupsd.h>
#include <sys/stat.h>

#include "CupsJobs.h"
#include "LiveObjects.h"
#include "ProgramRunner.h"

namespace {

using OutputTest = LiveObjectsTest;

std::string Dump(const ProgramResult& r) {
  return "stdout:\n" + r.out + "stderr:\n" + r.err;
}

TEST_F(OutputTest, ConfidentialJobIsWrittenAsThePrinterWouldReceiveIt) {
  SKIP_UNLESS_BUNDLE_BUILT();
  TempFolder temp;
  std::string output = temp.file("job.prn");
  ProgramResult r = RunPrintDialog({"--sample", "--script", "-", "--output", output},
                                   "click Confidential Print\ntype Ann\nkey tab\ntype 1234\nprint\n");
  ASSERT_EQ(r.exitStatus, 0) << Dump(r);
  EXPECT_NE(r.out.find(R"({"event":"written","destination":"KorvaneSample","file":")" + output + "\""),
            std::string::npos)
      << Dump(r);
  EXPECT_EQ(r.out.find("1234"), std::string::npos) << "the PIN reached standard output";
  std::string job = temp.read("job.prn");
  EXPECT_EQ(job.rfind("\x1b%-12345X", 0), 0u) << job;  // a PJL job
  EXPECT_NE(job.find("Ann"), std::string::npos) << job;
  EXPECT_NE(job.find("%!PS-Adobe-3.0"), std::string::npos) << job;  // the document inside
  struct stat info;
  ASSERT_EQ(stat(output.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(OutputTest, NothingIsSentToTheQueue) {
  SKIP_UNLESS_BUNDLE_BUILT();
  SKIP_UNLESS_CUPSD_INSTALLED();
  testsupport::PrivateCupsd cupsd;
  ASSERT_TRUE(cupsd.started()) << cupsd.error();
  ASSERT_TRUE(cupsd.addSampleQueue()) << cupsd.error();
  TempFolder temp;
  ProgramResult r =
      RunPrintDialog({"--script", "-", "-d", "Office", "--output", temp.file("job.prn")},
                     "click Repeat Print\ntype Bo\nprint\n", {{"CUPS_SERVER", cupsd.socketPath()}});
  ASSERT_EQ(r.exitStatus, 0) << Dump(r);
  EXPECT_NE(temp.read("job.prn").find("Bo"), std::string::npos);
  EXPECT_EQ(NewestJob(cupsd, "Office"), 0) << "--output sent a job";
}

TEST_F(OutputTest, DocumentThatIsNotPostScriptIsRefusedAndNothingWritten) {
  SKIP_UNLESS_BUNDLE_BUILT();
  TempFolder temp;
  std::string document = temp.write("notes.txt", "just text\n");
  ProgramResult r =
      RunPrintDialog({"--sample", "--script", "-", "--output", temp.file("job.prn"), document}, "print\n");
  EXPECT_EQ(r.exitStatus, 4) << Dump(r);
  EXPECT_NE(r.err.find("PostScript"), std::string::npos) << Dump(r);
  struct stat info;
  EXPECT_NE(stat(temp.file("job.prn").c_str(), &info), 0) << "a file was written";
}

// The file is what the printer would get through cupsd, which filters each document and
// each cover page apart: a held job of several documents or with cover pages is refused as
// it is when sent, and no file is written.
TEST_F(OutputTest, HeldJobOfSeveralDocumentsOrWithCoverPagesIsRefused) {
  SKIP_UNLESS_BUNDLE_BUILT();
  TempFolder temp;
  const std::string page = "%!PS-Adobe-3.0\n%%Pages: 1\n%%Page: 1 1\nshowpage\n%%EOF\n";
  const std::string a = temp.write("a.ps", page), b = temp.write("b.ps", page);
  const struct {
    std::vector<std::string> args;
    const char* alert;
  } kCases[] = {
      {{a, b}, "A held job takes one document."},
      {{"-o", "job-sheets=standard", a}, "A held job cannot have cover pages."},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.alert);
    std::vector<std::string> args = {"--sample", "--script", "-", "--output", temp.file("job.prn")};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ProgramResult r = RunPrintDialog(args, "click Repeat Print\ntype Ann\nprint\n");
    EXPECT_EQ(r.exitStatus, 4) << Dump(r);
    EXPECT_NE(r.out.find(std::string(R"({"event":"alert","message":")") + c.alert + "\""), std::string::npos)
        << Dump(r);
    EXPECT_NE(r.out.find(R"("event":"error")"), std::string::npos) << Dump(r);
    struct stat info;
    EXPECT_NE(stat(temp.file("job.prn").c_str(), &info), 0) << "a file was written";
  }
  // Printer prints them as they come.
  std::vector<std::string> args = {"--sample", "--script", "-", "--output", temp.file("job.prn"), a, b};
  ProgramResult printer = RunPrintDialog(args, "click Printer\nprint\n");
  EXPECT_EQ(printer.exitStatus, 0) << Dump(printer);
}

}  // namespace
