// CupsEndToEndTest.cpp - printdialog against a private cupsd: jobs reach the queue with
// the pane's entries as job attributes, and USB printers are refused before 10.3.
#include <PrivateCupsd.h>
#include <cups/cups.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <map>

#include "CupsJobs.h"
#include "LiveObjects.h"
#include "ProgramRunner.h"

namespace {

using testsupport::PrivateCupsd;
using CupsEndToEndTest = LiveObjectsTest;

// Used for the queues that a test adds with a device of its own choice.
const std::string kSamplePPD = std::string(TEST_FIXTURES_DIR) + "/ppd/KorvaneSample.ppd";

// Goes into the assertion messages, so a failing run shows what the program printed on both
// streams.
std::string Dump(const ProgramResult& r) {
  return "stdout:\n" + r.out + "stderr:\n" + r.err;
}

// A plug-in folder that holds the built JobRouting.plugin alone.
std::string JobRoutingOnlyPlugins(const TempFolder& temp) {
  std::string folder = temp.file("plugins");
  // An existing folder is accepted, so a test can call this twice with the same temporary folder.
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return folder;
  // A link is enough, as the built bundle is only read through it; the link's name gives it the
  // plugin extension.
  symlink(TEST_BUNDLE_DIR, (folder + "/JobRouting.plugin").c_str());
  return folder;
}

// Finds the job number in the program's output, or gives 0 when no job was reported. The key with
// its quotes and colon is 6 characters long, so the number starts 6 past the match, and atoi stops
// at the first character that is not a digit.
int PrintedJob(const ProgramResult& r) {
  size_t at = r.out.find("\"job\":");
  return at == std::string::npos ? 0 : std::atoi(r.out.c_str() + at + 6);
}

// A copy of a fixture PPD with its *cupsJobPassword line replaced by line ("" drops it).
std::string PPDWithJobPassword(const TempFolder& temp, const std::string& fixture, const std::string& line) {
  std::ifstream in(std::string(TEST_FIXTURES_DIR) + "/ppd/" + fixture, std::ios::binary);
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  size_t at = text.find("*cupsJobPassword:");
  // The range runs from the keyword through its newline, so an empty replacement removes the line
  // without leaving a blank one. If the PPD has no such line, the copy keeps its text unchanged.
  if (at != std::string::npos)
    text.replace(at, text.find('\n', at) + 1 - at, line.empty() ? "" : line + "\n");
  // The copy keeps the fixture's file name, so two copies in one folder need different fixtures.
  return temp.write(fixture, text);
}

// Follows a job from the pane to the server: the name typed there must arrive as a job attribute,
// while the PIN must show up neither in the program's output nor among the job's attributes.
TEST_F(CupsEndToEndTest, ConfidentialJobCarriesRoutingAttributes) {
  SKIP_UNLESS_BUNDLE_BUILT();
  SKIP_UNLESS_CUPSD_INSTALLED();
  PrivateCupsd cupsd;
  ASSERT_TRUE(cupsd.started()) << cupsd.error();
  ASSERT_TRUE(cupsd.addSampleQueue()) << cupsd.error();
  // CUPS_SERVER points libcups at the private server's socket, so the job cannot reach the
  // machine's own queues.
  ProgramResult r = RunPrintDialog({"--script", "-", "--printer", "Office"},
                                   "click Confidential Print\ntype Ann Lee\nkey tab\ntype 1234\nprint\n",
                                   {{"CUPS_SERVER", cupsd.socketPath()}});
  ASSERT_EQ(r.exitStatus, 0) << Dump(r);
  EXPECT_NE(r.out.find(R"("event":"printed","destination":"Office")"), std::string::npos) << Dump(r);
  EXPECT_EQ(r.out.find("1234"), std::string::npos) << "the PIN reached standard output";
  int job = PrintedJob(r);
  // Checked before the attributes are read, because PrintedJob gives 0 when the output names no
  // job.
  ASSERT_GT(job, 0) << Dump(r);

  // Indexing the map with a missing name gives an empty string, so the checks for an absent
  // attribute use count instead.
  std::map<std::string, std::string> attributes = JobAttributes(cupsd, job);
  EXPECT_EQ(attributes["PrintTo"], "JRConf");
  EXPECT_EQ(attributes["JRUSERNAME"], "Ann Lee");
  EXPECT_EQ(attributes["job-name"], "Job Routing test page");
  // The PIN went as the job password, which the server never answers.
  EXPECT_EQ(attributes.count("JRHOLDKEY"), 0u);
  EXPECT_EQ(attributes.count("job-password"), 0u);
}

// The user fills in name and PIN and then goes back to the Printer choice. The job must follow the
// last choice and carry no hold key from the one given up.
TEST_F(CupsEndToEndTest, AbandonedPINDoesNotTravel) {
  SKIP_UNLESS_BUNDLE_BUILT();
  SKIP_UNLESS_CUPSD_INSTALLED();
  PrivateCupsd cupsd;
  ASSERT_TRUE(cupsd.started()) << cupsd.error();
  ASSERT_TRUE(cupsd.addSampleQueue()) << cupsd.error();
  ProgramResult r =
      RunPrintDialog({"--script", "-", "--printer", "Office"},
                     "click Confidential Print\ntype Ann Lee\nkey tab\ntype 1234\nclick Printer\nprint\n",
                     {{"CUPS_SERVER", cupsd.socketPath()}});
  ASSERT_EQ(r.exitStatus, 0) << Dump(r);
  std::map<std::string, std::string> attributes = JobAttributes(cupsd, PrintedJob(r));
  EXPECT_EQ(attributes["PrintTo"], "JRPrinter");
  EXPECT_EQ(attributes.count("JRHOLDKEY"), 0u);
}

// A queue that takes no job password of the PIN's length refuses Confidential Print:
// without job-password-supported, and with one shorter than the PIN.
TEST_F(CupsEndToEndTest, QueueWithoutJobPasswordRefusesConfidential) {
  SKIP_UNLESS_BUNDLE_BUILT();
  SKIP_UNLESS_CUPSD_INSTALLED();
  // Lives outside the loop because the PPD copies in it are needed by both cases.
  TempFolder temp;
  struct Case {
    std::string ppd;
    std::string script;
  };
  // The first copy has no job password line at all. The second takes four characters, and its
  // script types a PIN of six.
  const Case cases[] = {
      {PPDWithJobPassword(temp, "KorvaneSample.ppd", ""),
       "click Confidential Print\ntype Ann\nkey tab\ntype 1234\nprint\n"},
      {PPDWithJobPassword(temp, "KorvaneSixDigit.ppd", "*cupsJobPassword: \"1111\""),
       "click Confidential Print\ntype Ann\nkey tab\ntype 123456\nprint\n"},
  };
  for (const Case& c : cases) {
    // Each case gets its own server, so the queue name can be used again and the check for no jobs
    // starts from an empty queue.
    PrivateCupsd cupsd;
    ASSERT_TRUE(cupsd.started()) << cupsd.error();
    ASSERT_TRUE(cupsd.addQueue("Plain", "socket://192.0.2.10:9100", c.ppd)) << cupsd.error();
    ProgramResult r = RunPrintDialog({"--script", "-", "--printer", "Plain"}, c.script,
                                     {{"CUPS_SERVER", cupsd.socketPath()}});
    // The refusal has to show in several places: exit status 4, an alert for the user, an error
    // event, and a reason on standard error. The queue must stay empty as well.
    EXPECT_EQ(r.exitStatus, 4) << c.ppd << '\n' << Dump(r);
    EXPECT_NE(
        r.out.find(R"({"event":"alert","message":"This printer cannot take a Confidential Print job.")"),
        std::string::npos)
        << Dump(r);
    EXPECT_NE(r.out.find(R"("event":"error")"), std::string::npos) << Dump(r);
    EXPECT_NE(r.err.find("job password"), std::string::npos) << Dump(r);
    EXPECT_EQ(NewestJob(cupsd, "Plain"), 0) << "a job was sent";
  }
}

// A queue whose PPD does not run the maker's filter cannot hold a job: the printer would
// get plain PostScript and print it at once. The held choices are refused there, with
// nothing created; Printer still prints.
TEST_F(CupsEndToEndTest, QueueWithoutTheFilterRefusesHeldChoices) {
  SKIP_UNLESS_BUNDLE_BUILT();
  SKIP_UNLESS_CUPSD_INSTALLED();
  TempFolder temp;
  std::ifstream in(kSamplePPD, std::ios::binary);
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  size_t at = text.find("*cupsFilter2:");
  ASSERT_NE(at, std::string::npos);
  text.erase(at, text.find('\n', at) + 1 - at);
  const std::string ppd = temp.write("NoFilter.ppd", text);
  PrivateCupsd cupsd;
  ASSERT_TRUE(cupsd.started()) << cupsd.error();
  ASSERT_TRUE(cupsd.addQueue("Plain", "socket://192.0.2.10:9100", ppd)) << cupsd.error();
  const char* held[] = {"click Confidential Print\ntype Ann\nkey tab\ntype 1234\nprint\n",
                        "click Repeat Print\ntype Ann\nprint\n", "click Reserve Print\ntype Ann\nprint\n",
                        "click Verify Print\ntype Ann\nprint\n"};
  for (const char* script : held) {
    SCOPED_TRACE(script);
    ProgramResult r = RunPrintDialog({"--script", "-", "--printer", "Plain"}, script,
                                     {{"CUPS_SERVER", cupsd.socketPath()}});
    EXPECT_EQ(r.exitStatus, 4) << Dump(r);
    EXPECT_NE(r.out.find(R"({"event":"alert","message":"This printer cannot hold jobs.")"), std::string::npos)
        << Dump(r);
    EXPECT_NE(r.out.find(R"("event":"error")"), std::string::npos) << Dump(r);
    EXPECT_NE(r.err.find("does not run korvane-pjl"), std::string::npos) << Dump(r);
    EXPECT_EQ(NewestJob(cupsd, "Plain"), 0) << "a job was sent";
  }
  ProgramResult printer = RunPrintDialog({"--script", "-", "--printer", "Plain"}, "click Printer\nprint\n",
                                         {{"CUPS_SERVER", cupsd.socketPath()}});
  EXPECT_EQ(printer.exitStatus, 0) << Dump(printer);
  EXPECT_GT(NewestJob(cupsd, "Plain"), 0);
}

// cupsd runs the filters once per document, so several documents would reach the printer
// as several held jobs of one name: a held job takes one document, and more are refused
// with nothing created. Printed at once, several documents make one job.
TEST_F(CupsEndToEndTest, HeldJobOfSeveralDocumentsIsRefused) {
  SKIP_UNLESS_BUNDLE_BUILT();
  SKIP_UNLESS_CUPSD_INSTALLED();
  PrivateCupsd cupsd;
  ASSERT_TRUE(cupsd.started()) << cupsd.error();
  ASSERT_TRUE(cupsd.addSampleQueue()) << cupsd.error();
  TempFolder temp;
  const std::string page = "%!PS-Adobe-3.0\n%%Pages: 1\n%%Page: 1 1\nshowpage\n%%EOF\n";
  const std::string a = temp.write("a.ps", page), b = temp.write("b.ps", page);
  ProgramResult held =
      RunPrintDialog({"--script", "-", "--printer", "Office", a, b}, "click Repeat Print\ntype Ann\nprint\n",
                     {{"CUPS_SERVER", cupsd.socketPath()}});
  EXPECT_EQ(held.exitStatus, 4) << Dump(held);
  EXPECT_NE(held.err.find("a held job takes one document"), std::string::npos) << Dump(held);
  EXPECT_NE(held.out.find(R"("event":"error")"), std::string::npos) << Dump(held);
  EXPECT_EQ(NewestJob(cupsd, "Office"), 0) << "a job was sent";
  ProgramResult printer = RunPrintDialog({"--script", "-", "--printer", "Office", a, b},
                                         "click Printer\nprint\n", {{"CUPS_SERVER", cupsd.socketPath()}});
  EXPECT_EQ(printer.exitStatus, 0) << Dump(printer);
}

// cupsd filters each cover page as a document of its own, so a held job with cover pages
// would reach the printer as several held jobs: it is refused before sending, from the
// job settings or -o alike, with nothing created. "none,none" is no cover page, and
// Printer prints with them.
TEST_F(CupsEndToEndTest, HeldJobWithCoverPagesIsRefused) {
  SKIP_UNLESS_BUNDLE_BUILT();
  SKIP_UNLESS_CUPSD_INSTALLED();
  PrivateCupsd cupsd;
  ASSERT_TRUE(cupsd.started()) << cupsd.error();
  ASSERT_TRUE(cupsd.addSampleQueue()) << cupsd.error();
  const struct {
    std::vector<std::string> args;
    const char* script;
  } kRefused[] = {
      {{}, "click Repeat Print\ntype Ann\nsetting job-sheets standard,none\nprint\n"},
      {{}, "click Reserve Print\ntype Ann\nsetting job-sheets none,standard\nprint\n"},
      {{"-o", "job-sheets=standard"}, "click Verify Print\ntype Ann\nprint\n"},
      {{"-o", "job-sheets=none,confidential"},
       "click Confidential Print\ntype Ann\nkey tab\ntype 1234\nprint\n"},
  };
  for (const auto& c : kRefused) {
    SCOPED_TRACE(c.script);
    std::vector<std::string> args = {"--script", "-", "--printer", "Office"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ProgramResult r = RunPrintDialog(args, c.script, {{"CUPS_SERVER", cupsd.socketPath()}});
    EXPECT_EQ(r.exitStatus, 4) << Dump(r);
    EXPECT_NE(r.out.find(R"({"event":"alert","message":"A held job cannot have cover pages.")"),
              std::string::npos)
        << Dump(r);
    EXPECT_NE(r.out.find(R"("event":"error")"), std::string::npos) << Dump(r);
    EXPECT_NE(r.err.find("a held job cannot have cover pages"), std::string::npos) << Dump(r);
    EXPECT_EQ(NewestJob(cupsd, "Office"), 0) << "a job was sent";
  }
  ProgramResult none = RunPrintDialog({"--script", "-", "--printer", "Office"},
                                      "click Repeat Print\ntype Ann\nsetting job-sheets none,none\nprint\n",
                                      {{"CUPS_SERVER", cupsd.socketPath()}});
  ASSERT_EQ(none.exitStatus, 0) << Dump(none);
  EXPECT_EQ(JobAttributes(cupsd, PrintedJob(none))["PrintTo"], "JRRepeat");
  ProgramResult printer =
      RunPrintDialog({"--script", "-", "--printer", "Office", "-o", "job-sheets=standard"},
                     "click Printer\nprint\n", {{"CUPS_SERVER", cupsd.socketPath()}});
  EXPECT_EQ(printer.exitStatus, 0) << Dump(printer);
}

TEST_F(CupsEndToEndTest, DocumentFileGoesWithThePrinterChoice) {
  SKIP_UNLESS_BUNDLE_BUILT();
  SKIP_UNLESS_CUPSD_INSTALLED();
  PrivateCupsd cupsd;
  ASSERT_TRUE(cupsd.started()) << cupsd.error();
  ASSERT_TRUE(cupsd.addSampleQueue()) << cupsd.error();
  TempFolder temp;
  // The space in the name checks that the job name is the whole file name; the folder in front of
  // it is left out.
  std::string document =
      temp.write("quarterly report.ps", "%!PS-Adobe-3.0\n%%Pages: 1\n%%Page: 1 1\nshowpage\n%%EOF\n");
  ProgramResult r = RunPrintDialog({"--script", "-", "--printer", "Office", "--file", document},
                                   "click Printer\nprint\n", {{"CUPS_SERVER", cupsd.socketPath()}});
  ASSERT_EQ(r.exitStatus, 0) << Dump(r);
  std::map<std::string, std::string> attributes = JobAttributes(cupsd, PrintedJob(r));
  EXPECT_EQ(attributes["PrintTo"], "JRPrinter");
  // Holds both when the attribute is empty and when it is missing, since indexing the map gives an
  // empty string either way.
  EXPECT_EQ(attributes["JRUSERNAME"], "");
  EXPECT_EQ(attributes["job-name"], "quarterly report.ps");
}

// libcups's option syntax (braces for collections, quotes, backslashes, commas) never
// touches the panes' entries: each reaches the job as typed.
TEST_F(CupsEndToEndTest, TextValuesReachTheJobExactlyAsTyped) {
  SKIP_UNLESS_BUNDLE_BUILT();
  SKIP_UNLESS_CUPSD_INSTALLED();
  PrivateCupsd cupsd;
  ASSERT_TRUE(cupsd.started()) << cupsd.error();
  ASSERT_TRUE(cupsd.addSampleQueue()) << cupsd.error();
  // The escapes are C++ ones: the entry written with two backslashes and a brace reaches the pane
  // as one backslash and a brace. A value cannot contain a newline, because that ends the script's
  // type command.
  static const char* const kNames[] = {
      "{x}",
      "{a=b c=d}",
      "\"quoted\"",
      "'single'",
      "back\\slash",
      "\\{",
      "a,b",
      "k=v",
      "a b,c=d e",
      "Zo\u00eb \u00c5ngstr\u00f6m",
      "\u65e5\u672c\u8a9e",
      "\U0001F5A8 printer",
      "  leading",
      "x\"y'z{w}v,u=t\\",
  };
  // All names go to one server and queue. Each check uses the job number from its own run, so jobs
  // sent earlier don't get in the way.
  for (const char* name : kNames) {
    ProgramResult r = RunPrintDialog({"--script", "-", "--printer", "Office"},
                                     "click Repeat Print\ntype " + std::string(name) + "\nprint\n",
                                     {{"CUPS_SERVER", cupsd.socketPath()}});
    ASSERT_EQ(r.exitStatus, 0) << name << '\n' << Dump(r);
    std::map<std::string, std::string> attributes = JobAttributes(cupsd, PrintedJob(r));
    // The whole value is compared, so a lost leading space or an added escape fails the test.
    EXPECT_EQ(attributes["JRUSERNAME"], name);
    EXPECT_EQ(attributes["PrintTo"], "JRRepeat") << name;
  }
}

TEST_F(CupsEndToEndTest, PrinterFeaturesReachTheJobAsPPDOptions) {
  SKIP_UNLESS_BUNDLE_BUILT();
  SKIP_UNLESS_CUPSD_INSTALLED();
  PrivateCupsd cupsd;
  ASSERT_TRUE(cupsd.started()) << cupsd.error();
  ASSERT_TRUE(cupsd.addQueue("Finisher", "socket://192.0.2.11:9100", kSamplePPD)) << cupsd.error();
  // The script uses the names shown in the pane, and the job must carry the PPD's keywords: Long
  // Edge becomes Duplex=DuplexNoTumble. The order matters, since US Legal is refused because
  // Staple was checked before it.
  ProgramResult r = RunPrintDialog({"--script", "-", "--printer", "Finisher"},
                                   "pane Printer Features\n"
                                   "select Output Tray Finisher Tray\n"
                                   "check Staple\n"
                                   "select Two-Sided Long Edge\n"
                                   "select Page Size US Legal\n"  // refused: no stapling on Legal
                                   "print\n",
                                   {{"CUPS_SERVER", cupsd.socketPath()}});
  ASSERT_EQ(r.exitStatus, 0) << Dump(r);
  std::map<std::string, std::string> attributes = JobAttributes(cupsd, PrintedJob(r));
  EXPECT_EQ(attributes["OutputBin"], "Finisher");
  EXPECT_EQ(attributes["KVStaple"], "True");
  EXPECT_EQ(attributes["Duplex"], "DuplexNoTumble");
  EXPECT_EQ(attributes.count("PageSize"), 0u);  // the default stays the queue's
  // The script never touches the routing pane, so this is the value that the pane sends by
  // default.
  EXPECT_EQ(attributes["PrintTo"], "JRPrinter");
}

// Runs the same pane against a USB queue and four network queues under different system versions.
// The pane event in the output tells whether Job Routing was shown, and the exit status tells how
// the dialog ended.
TEST_F(CupsEndToEndTest, UsbPrinterIsRefusedBeforeSystem103) {
  SKIP_UNLESS_BUNDLE_BUILT();
  SKIP_UNLESS_CUPSD_INSTALLED();
  PrivateCupsd cupsd;
  ASSERT_TRUE(cupsd.started()) << cupsd.error();
  ASSERT_TRUE(cupsd.addQueue("Desk", "usb://Korvane/KV-4500?serial=42", kSamplePPD)) << cupsd.error();
  ASSERT_TRUE(cupsd.addQueue("Net", "ipp://192.0.2.30/ipp/print", kSamplePPD)) << cupsd.error();
  ASSERT_TRUE(cupsd.addQueue("NetSocket", "socket://192.0.2.31:9100", kSamplePPD)) << cupsd.error();
  ASSERT_TRUE(cupsd.addQueue("NetLPD", "lpd://192.0.2.32/queue", kSamplePPD)) << cupsd.error();
  // "usb" in the queue's name: the device's scheme decides, not the letters in the line.
  ASSERT_TRUE(cupsd.addQueue("Busby", "socket://192.0.2.33:9100", kSamplePPD)) << cupsd.error();
  std::vector<std::pair<std::string, std::string>> env{{"CUPS_SERVER", cupsd.socketPath()}};

  // Job Routing is refused and says why; the dialog goes on with the Printer Features pane,
  // so the job carries no routing.
  ProgramResult old =
      RunPrintDialog({"--script", "-", "--printer", "Desk", "--system-version", "10.2.8"}, "print\n", env);
  // The run still prints, so the status is 0 although one pane was refused; the reason goes to
  // standard error.
  EXPECT_EQ(old.exitStatus, 0) << Dump(old);
  EXPECT_NE(old.out.find(R"({"event":"pane","status":-9533,"shown":false})"), std::string::npos) << Dump(old);
  EXPECT_NE(old.err.find("Job Routing: not shown: a printer connected by USB needs system 10.3 or later"),
            std::string::npos)
      << Dump(old);
  // The missing attribute shows that the refused pane added nothing to the job.
  EXPECT_EQ(JobAttributes(cupsd, PrintedJob(old)).count("PrintTo"), 0u) << Dump(old);

  // Alone, the refused pane leaves no dialog.
  TempFolder temp;
  ProgramResult alone = RunPrintDialog({"--script", "-", "--printer", "Desk", "--system-version", "10.2.8",
                                        "--plugins", JobRoutingOnlyPlugins(temp)},
                                       "print\n", env);
  // Status 3 means that no dialog opened, unlike 1 for a cancelled dialog and 4 for a job that was
  // not taken. The print command in the script must then have no effect.
  EXPECT_EQ(alone.exitStatus, 3) << Dump(alone);
  EXPECT_NE(alone.err.find("USB"), std::string::npos) << Dump(alone);
  EXPECT_EQ(alone.out.find("printed"), std::string::npos);

  // The same queue at 10.3.0, the first version that is allowed. The script cancels, because only
  // the pane event matters here, and cancelling gives exit status 1.
  ProgramResult current =
      RunPrintDialog({"--script", "-", "--printer", "Desk", "--system-version", "10.3.0"}, "cancel\n", env);
  EXPECT_EQ(current.exitStatus, 1) << Dump(current);
  EXPECT_NE(current.out.find(R"({"event":"pane","status":0,"shown":true})"), std::string::npos)
      << Dump(current);

  // A network printer is never refused, however old the system.
  for (const char* queue : {"Net", "NetSocket", "NetLPD", "Busby"}) {
    ProgramResult network =
        RunPrintDialog({"--script", "-", "--printer", queue, "--system-version", "10.2.8"}, "cancel\n", env);
    EXPECT_EQ(network.exitStatus, 1) << queue << '\n' << Dump(network);
    EXPECT_NE(network.out.find(R"({"event":"pane","status":0,"shown":true})"), std::string::npos)
        << queue << '\n'
        << Dump(network);
  }
}

TEST_F(CupsEndToEndTest, JobThatTheQueueRefusesExitsWithFour) {
  SKIP_UNLESS_BUNDLE_BUILT();
  SKIP_UNLESS_CUPSD_INSTALLED();
  PrivateCupsd cupsd;
  ASSERT_TRUE(cupsd.started()) << cupsd.error();
  // The queue is added without being enabled, so the dialog opens as usual and the failure comes
  // only when the job is sent.
  ASSERT_TRUE(cupsd.addQueue("Closed", "socket://192.0.2.10:9100", kSamplePPD, /*enable=*/false))
      << cupsd.error();
  ProgramResult r = RunPrintDialog({"--script", "-", "--printer", "Closed"}, "print\n",
                                   {{"CUPS_SERVER", cupsd.socketPath()}});
  // The same status as a refused Confidential Print: the dialog worked, but no job was taken.
  EXPECT_EQ(r.exitStatus, 4) << Dump(r);
  EXPECT_NE(r.out.find(R"("event":"error")"), std::string::npos) << Dump(r);
  EXPECT_FALSE(r.err.empty());
}

}  // namespace
