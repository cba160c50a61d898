// DestinationTest.cpp - printdialog chooses its CUPS destination as lp does (LPDEST,
// PRINTER, the lpoptions default), sends lp's options with the destination's saved
// lpoptions beneath them, and prints nothing for a script that goes wrong. The server is
// a private cupsd; what reached it is read back over IPP.
#include <PrivateCupsd.h>
#include <sys/stat.h>

#include <map>

#include "CupsJobs.h"
#include "LiveObjects.h"
#include "ProgramRunner.h"

namespace {

using testsupport::PrivateCupsd;
using testsupport::ToolResult;
using DestinationTest = LiveObjectsTest;
using Environment = std::vector<std::pair<std::string, std::string>>;

const std::string kSamplePPD = std::string(TEST_FIXTURES_DIR) + "/ppd/KorvaneSample.ppd";

// Goes into failure messages: events are read from stdout and explanations from stderr, and a
// wrong exit status alone would not show which step failed.
std::string Dump(const ProgramResult& r) {
  return "stdout:\n" + r.out + "stderr:\n" + r.err;
}

// The destination named in the script's "printed" event ("" when none).
std::string PrintedDestination(const ProgramResult& r) {
  // Matched byte for byte, so the event must keep this key order and have no spaces. From
  // {"event":"printed","destination":"Office" the function returns Office.
  const std::string marker = R"("event":"printed","destination":")";
  size_t at = r.out.find(marker);
  if (at == std::string::npos) return "";
  at += marker.size();
  // The name runs up to the next quote. Were that quote missing, npos minus at would still be a
  // huge length, and substr would clamp it to the end of the output.
  return r.out.substr(at, r.out.find('"', at) - at);
}

// Takes the number after the first "job": in the output, or 0 when there is none. 0 also stands
// for "no job" in the tests that compare NewestJob with it.
int PrintedJob(const ProgramResult& r) {
  // 6 is the length of the searched text "job": with its quotes and colon. atoi then stops at the
  // first character that is not a digit, so "job":12} gives 12.
  size_t at = r.out.find("\"job\":");
  return at == std::string::npos ? 0 : std::atoi(r.out.c_str() + at + 6);
}

// A private server with the queues First, Office and Second (no server default), and a
// home folder for lpoptions.
class Server {
 public:
  // GoogleTest's ASSERT macros cannot be used in a constructor, so a failed step just returns and
  // leaves ready false. The tests therefore assert ready before anything else and print
  // cupsd.error() with it.
  Server() {
    if (!cupsd.started()) return;
    // The device address is from a block reserved for documentation, so no real printer receives
    // these jobs. The tests look at the job on the server and do not wait for it to finish.
    for (const char* queue : {"First", "Office", "Second"})
      if (!cupsd.addQueue(queue, "socket://192.0.2.10:9100", kSamplePPD)) return;
    ready = true;
  }
  // HOME with ~/.cups/lpoptions holding text (libcups reads it there), and the system's
  // lpoptions (in CUPS_SERVERROOT) holding systemText.
  Environment environment(const std::string& lpoptions, Environment more = {},
                          const std::string& systemText = "") {
    // Empty text writes no file at all, which is the case of a user who never ran lpoptions. The
    // folder has to be made before the file inside it.
    if (!lpoptions.empty()) {
      mkdir(home.file(".cups").c_str(), 0700);
      home.write(".cups/lpoptions", lpoptions);
    }
    // CUPS_SERVERROOT is set only together with a file to find there; the other cases run without
    // the variable.
    if (!systemText.empty()) {
      serverRoot.write("lpoptions", systemText);
      more.push_back({"CUPS_SERVERROOT", serverRoot.path()});
    }
    // These two are added whatever the case asks for. CUPS_SERVER leads libcups to the private
    // server and not to the computer's own, and HOME keeps the lpoptions of whoever runs the tests
    // out of the result. Both name things this Server holds, so it must outlive the program run
    // with them.
    more.push_back({"CUPS_SERVER", cupsd.socketPath()});
    more.push_back({"HOME", home.path()});
    return more;
  }
  PrivateCupsd cupsd;
  TempFolder home;
  TempFolder serverRoot;
  // Turns true only after the last queue is added, so true means that the server runs and has all
  // three queues.
  bool ready = false;
};

// Taken together the cases fix the order of precedence: -d, LPDEST, PRINTER, the user's lpoptions,
// the system's lpoptions, the server's default. Where two sources are set they name different
// queues, so the result shows which one won.
TEST_F(DestinationTest, DefaultDestinationIsChosenAsLpChoosesIt) {
  SKIP_UNLESS_BUNDLE_BUILT();
  SKIP_UNLESS_CUPSD_INSTALLED();
  static const struct {
    const char* name;
    Environment environment;
    std::string lpoptions;
    std::vector<std::string> args;
    std::string destination;
    // The last two fields have defaults so that the rows which don't use them can stop after
    // destination. An empty value means that no such file or server default is made.
    std::string systemLpoptions = "";  // the system's lpoptions file
    std::string serverDefault = "";    // made the server's default with lpadmin -d
  } kCases[] = {
      {"PRINTER", {{"PRINTER", "Office"}}, "", {}, "Office"},
      {"LPDEST before PRINTER", {{"LPDEST", "Second"}, {"PRINTER", "Office"}}, "", {}, "Second"},
      {"lpoptions default", {}, "Default Second\n", {}, "Second"},
      {"PRINTER before lpoptions", {{"PRINTER", "Office"}}, "Default Second\n", {}, "Office"},
      {"-d before everything", {{"LPDEST", "Second"}}, "Default Second\n", {"-d", "First"}, "First"},
      {"--printer, the long spelling", {}, "", {"--printer", "Office"}, "Office"},
      {"-d in another case: the server's spelling", {}, "", {"-d", "oFFICE"}, "Office"},
      {"an lpoptions instance",
       {{"LPDEST", "Office/duplex"}},
       "Dest Office/duplex sides=two-sided-long-edge\n",
       {},
       "Office/duplex"},
      {"the system's lpoptions default", {}, "", {}, "First", "Default First\n"},
      {"the user's lpoptions before the system's", {}, "Default Second\n", {}, "Second", "Default First\n"},
      {"the server's default", {}, "", {}, "Second", "", "Second"},
      {"lpoptions before the server's default", {}, "Default Office\n", {}, "Office", "", "Second"},
  };
  for (const auto& c : kCases) {
    // A new server and home for each case: a default set with lpadmin or a saved lpoptions file
    // would otherwise decide the cases after it.
    Server server;
    ASSERT_TRUE(server.ready) << server.cupsd.error();
    // Has to happen before the dialog runs, as the dialog asks the server for its default while it
    // chooses the destination.
    if (!c.serverDefault.empty()) {
      ToolResult set = server.cupsd.run({"/usr/sbin/lpadmin", "-d", c.serverDefault});
      ASSERT_EQ(set.exitStatus, 0) << set.err;
    }
    std::vector<std::string> args{"--script", "-"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ProgramResult r = RunPrintDialog(args, "click Printer\nprint\n",
                                     server.environment(c.lpoptions, c.environment, c.systemLpoptions));
    EXPECT_EQ(r.exitStatus, 0) << c.name << '\n' << Dump(r);
    EXPECT_EQ(PrintedDestination(r), c.destination) << c.name << '\n' << Dump(r);
    // An instance such as Office/duplex is only a set of saved options, and the server knows just
    // the queue, so the part before the slash is kept: Office. Without a slash find gives npos and
    // the whole name stays.
    std::string queue = c.destination.substr(0, c.destination.find('/'));
    // Checks the program's word against the server: the newest job in the expected queue must have
    // the number that the event reported. The server is new, so no earlier job can match.
    EXPECT_EQ(NewestJob(server.cupsd, queue), PrintedJob(r)) << c.name;
  }
}

// A raw queue has no PPD to build the panes from, yet the dialog must still open and show its
// pane.
TEST_F(DestinationTest, QueueWithoutPPDOpensTheDialog) {
  SKIP_UNLESS_BUNDLE_BUILT();
  SKIP_UNLESS_CUPSD_INSTALLED();
  Server server;
  ASSERT_TRUE(server.ready) << server.cupsd.error();
  // Called without the PPD argument, which is what sets this queue apart from the three that
  // Server makes.
  ASSERT_TRUE(server.cupsd.addQueue("Raw", "socket://192.0.2.12:9100")) << server.cupsd.error();
  ProgramResult r = RunPrintDialog({"--script", "-", "-d", "Raw"}, "cancel\n", server.environment(""));
  // 1 is the status of a cancelled dialog. A dialog that failed to open would not have reached the
  // script's cancel.
  EXPECT_EQ(r.exitStatus, 1) << Dump(r);
  EXPECT_NE(r.out.find(R"({"event":"pane","status":0,"shown":true})"), std::string::npos) << Dump(r);
}

TEST_F(DestinationTest, NamedDefaultThatDoesNotExistIsAnErrorNotTheSamplePrinter) {
  SKIP_UNLESS_BUNDLE_BUILT();
  SKIP_UNLESS_CUPSD_INSTALLED();
  Server server;
  ASSERT_TRUE(server.ready) << server.cupsd.error();
  ProgramResult r =
      RunPrintDialog({"--script", "-"}, "print\n", server.environment("", {{"PRINTER", "Gone"}}));
  // In these tests status 4 goes with a destination or server that cannot be used, 2 with a bad
  // script line, and 5 with the sample printer, which sends nothing.
  EXPECT_EQ(r.exitStatus, 4) << Dump(r);
  EXPECT_EQ(r.out.find("printed"), std::string::npos) << Dump(r);
  // The message has to name the variable, so that the user learns where the unknown name came
  // from.
  EXPECT_NE(r.err.find("PRINTER"), std::string::npos) << Dump(r);
}

// Each layer has an option that shows it: media comes only from lpoptions, sides is in both places
// with different values, and copies, title and user come only from the command line.
TEST_F(DestinationTest, SavedOptionsApplyWithTheCommandLineOnTop) {
  SKIP_UNLESS_BUNDLE_BUILT();
  SKIP_UNLESS_CUPSD_INSTALLED();
  Server server;
  ASSERT_TRUE(server.ready) << server.cupsd.error();
  TempFolder docs;
  // Two files, so that number-of-documents can prove they went as one job with two documents and
  // not as two jobs.
  std::string a = docs.write("a.ps", "%!PS-Adobe-3.0\nshowpage\n");
  std::string b = docs.write("b.ps", "%!PS-Adobe-3.0\nshowpage\n");
  ProgramResult r =
      RunPrintDialog({"--script", "-", "-d", "Office", "-o", "sides=one-sided", "-n", "2", "-t", "Quarterly",
                      "-U", "carol", a, b},
                     "click Printer\nprint\n",
                     server.environment("Dest Office media=iso_a4_210x297mm sides=two-sided-long-edge\n"));
  ASSERT_EQ(r.exitStatus, 0) << Dump(r);
  // Read back from the server, not from the program's output. An attribute the job lacks reads as
  // an empty string here and fails its comparison.
  std::map<std::string, std::string> job = JobAttributes(server.cupsd, PrintedJob(r));
  EXPECT_EQ(job["media"], "iso_a4_210x297mm");  // saved with lpoptions
  EXPECT_EQ(job["sides"], "one-sided");         // -o wins over the saved option
  EXPECT_EQ(job["copies"], "2");
  EXPECT_EQ(job["job-name"], "Quarterly");
  EXPECT_EQ(job["job-originating-user-name"], "carol");
  EXPECT_EQ(job["number-of-documents"], "2");
  EXPECT_EQ(job["PrintTo"], "JRPrinter");
  // libcups lists a printer's attributes among the destination's options beside the saved ones, so
  // sending that whole list would put printer-state into the job. count is used because operator[]
  // would insert the missing name.
  EXPECT_EQ(job.count("printer-state"), 0u) << "the server's own attributes are no job options";
}

TEST_F(DestinationTest, ScriptStopsAtTheFirstBadLineAndPrintsNothing) {
  SKIP_UNLESS_BUNDLE_BUILT();
  SKIP_UNLESS_CUPSD_INSTALLED();
  static const struct {
    const char* name;
    std::string script;
    std::string error;
  } kCases[] = {
      {"a line not understood", "click Printer\nfly away\nprint\n",
       R"({"event":"error","line":2,"message":"unknown command \"fly\""})"},
      {"a button that is not there", "click Fax\nprint\n",
       R"({"event":"error","line":1,"message":"no button titled \"Fax\""})"},
      {"no copies", "set-copies 0\nprint\n",
       R"({"event":"error","line":1,"message":"Copies must be a whole number from 1 to 9999."})"},
      {"pages backwards", "# pages\nset-pages 5-2\nprint\n",
       R"({"event":"error","line":2,"message":"Pages must be page numbers or ranges from low to high, such as 1-3,5."})"},
  };
  for (const auto& c : kCases) {
    Server server;
    ASSERT_TRUE(server.ready) << server.cupsd.error();
    ProgramResult r = RunPrintDialog({"--script", "-", "-d", "Office"}, c.script, server.environment(""));
    EXPECT_EQ(r.exitStatus, 2) << c.name << '\n' << Dump(r);
    std::vector<std::string> lines = r.lines();
    // Must be an ASSERT, since back() on an empty vector is undefined.
    ASSERT_FALSE(lines.empty()) << c.name;
    // Compares the last line of the output, so it also proves that no event came after the error.
    EXPECT_EQ(lines.back(), c.error) << c.name << '\n' << Dump(r);
    EXPECT_EQ(NewestJob(server.cupsd, "Office"), 0) << c.name << ": a job reached the server";
  }
}

TEST_F(DestinationTest, CopiesAndPagesReachTheJob) {
  SKIP_UNLESS_BUNDLE_BUILT();
  SKIP_UNLESS_CUPSD_INSTALLED();
  Server server;
  ASSERT_TRUE(server.ready) << server.cupsd.error();
  ProgramResult r = RunPrintDialog({"--script", "-", "-d", "Office", "-o", "page-ranges=2"},
                                   "set-copies 3\nset-pages 1-2,4\nprint\n", server.environment(""));
  ASSERT_EQ(r.exitStatus, 0) << Dump(r);
  std::map<std::string, std::string> job = JobAttributes(server.cupsd, PrintedJob(r));
  EXPECT_EQ(job["copies"], "3");
  // The script's pages replace the 2 given with -o. IPP holds page-ranges as pairs of a lower and
  // an upper bound, so the single page 4 comes back as 4-4.
  EXPECT_EQ(job["page-ranges"], "1-2,4-4");
}

// The standard job settings reach the server as their IPP attributes; lp's -q sets the
// priority at the start, and a setting of the script replaces it.
TEST_F(DestinationTest, StandardJobSettingsReachTheJob) {
  SKIP_UNLESS_BUNDLE_BUILT();
  SKIP_UNLESS_CUPSD_INSTALLED();
  Server server;
  ASSERT_TRUE(server.ready) << server.cupsd.error();
  static const struct {
    const char* attribute;
    const char* value;
    // Differs from value only for the orientation: IPP sends it as the number 4, and it is read
    // back by its keyword, landscape.
    const char* readBack;  // as the server reports it
  } kSettings[] = {
      {"multiple-document-handling", "separate-documents-uncollated-copies",
       "separate-documents-uncollated-copies"},
      {"outputorder", "reverse", "reverse"},
      {"orientation-requested", "4", "landscape"},
      {"number-up", "2", "2"},
      {"print-scaling", "fit", "fit"},
      {"job-hold-until", "indefinite", "indefinite"},
      {"job-priority", "70", "70"},
      {"job-billing", "Project 7", "Project 7"},
      {"job-sheets", "none,none", "none,none"},
  };
  std::string script;
  // The value is the rest of the line, spaces included: "setting job-billing Project 7" must
  // arrive as Project 7.
  for (const auto& each : kSettings)
    script += std::string("setting ") + each.attribute + " " + each.value + "\n";
  // The priority starts at 20 from -q and the script sets 70, so the 70 read back below shows
  // which one won. summary stands before print to report the settings as they are about to be
  // sent.
  ProgramResult r = RunPrintDialog({"--script", "-", "-d", "Office", "-q", "20"}, script + "summary\nprint\n",
                                   server.environment(""));
  ASSERT_EQ(r.exitStatus, 0) << Dump(r);
  // The script's summary shows them as the Summary does.
  EXPECT_NE(
      r.out.find(
          R"("settings":[["Collate","Uncollated"],["Page Order","Reverse"],["Orientation","Landscape"],)"
          R"(["Pages per Sheet","2"],["Scaling","Fit to Page"],["Print at","On hold"],)"
          R"(["Priority","70"],["Billing Information","Project 7"],["Cover Pages","None"]]})"),
      std::string::npos)
      << Dump(r);
  std::map<std::string, std::string> job = JobAttributes(server.cupsd, PrintedJob(r));
  for (const auto& each : kSettings) EXPECT_EQ(job[each.attribute], each.readBack) << each.attribute;
  // A value a setting does not take is refused with its message; nothing is sent.
  ProgramResult bad = RunPrintDialog({"--script", "-", "-d", "Office"}, "setting job-priority 500\nprint\n",
                                     server.environment(""));
  EXPECT_EQ(bad.exitStatus, 2) << Dump(bad);
  EXPECT_NE(bad.out.find("Priority must be a whole number from 1 to 100."), std::string::npos) << Dump(bad);
}

// Follows two entries from different writers, one from set and one from the pane's own controls,
// into the job and the preset, and then loads the preset in a second run.
TEST_F(DestinationTest, EveryPanesEntriesReachTheJobAndThePreset) {
  SKIP_UNLESS_BUNDLE_BUILT();
  SKIP_UNLESS_CUPSD_INSTALLED();
  Server server;
  ASSERT_TRUE(server.ready) << server.cupsd.error();
  TempFolder temp;
  std::string preset = temp.file("preset.plist");
  // "set" writes as another pane would, under a client of its own.
  ProgramResult r =
      RunPrintDialog({"--script", "-", "-d", "Office", "--save-preset", preset},
                     "set KVOutputBin Tray2\nclick Repeat Print\ntype Ann\nprint\n", server.environment(""));
  ASSERT_EQ(r.exitStatus, 0) << Dump(r);
  std::map<std::string, std::string> job = JobAttributes(server.cupsd, PrintedJob(r));
  EXPECT_EQ(job["KVOutputBin"], "Tray2");
  EXPECT_EQ(job["PrintTo"], "JRRepeat");
  // The preset is searched as XML text. JRUSERNAME comes from the name typed in the pane,
  // KVOutputBin from the set command.
  std::string saved = temp.read("preset.plist");
  EXPECT_NE(saved.find("<key>KVOutputBin</key>"), std::string::npos) << saved;
  EXPECT_NE(saved.find("<key>JRUSERNAME</key>"), std::string::npos) << saved;

  // The second run uses the sample printer and no queue, so Tray2 can only have come from the
  // preset. The script never prints; it just shows the ticket.
  ProgramResult loaded = RunPrintDialog({"--sample", "--script", "-", "--preset", preset}, "sync ticket\n");
  EXPECT_NE(loaded.out.find(R"("KVOutputBin":"Tray2")"), std::string::npos) << Dump(loaded);
}

TEST_F(DestinationTest, NoDestinationAtAllMeansTheSamplePrinterAndNothingSent) {
  SKIP_UNLESS_BUNDLE_BUILT();
  SKIP_UNLESS_CUPSD_INSTALLED();
  // The server answers that it has no destination, and nothing names one: the sample
  // printer, which sends nothing.
  PrivateCupsd empty;
  ASSERT_TRUE(empty.started()) << empty.error();
  ProgramResult r = RunPrintDialog({"--script", "-"}, "print\n", {{"CUPS_SERVER", empty.socketPath()}});
  EXPECT_EQ(r.exitStatus, 5) << Dump(r);
  // The searched text stops before the closing brace, so the event may carry more fields after the
  // destination.
  EXPECT_NE(r.out.find(R"({"event":"not-sent","destination":"KorvaneSample")"), std::string::npos) << Dump(r);
  EXPECT_EQ(r.out.find("printed"), std::string::npos) << Dump(r);
  EXPECT_NE(r.err.find("nothing was sent"), std::string::npos) << Dump(r);
}

// No server answers: the dialog says so at once and does not open (no sample printer
// that only says after Print that nothing was sent), unless --sample asks for it.
TEST_F(DestinationTest, UnreachableServerIsSaidAtOnce) {
  SKIP_UNLESS_BUNDLE_BUILT();
  TempFolder temp;
  // Only a path: nothing listens there, so connecting fails at once. No cupsd is started, which is
  // why this test does not skip when none is installed.
  const std::string nowhere = temp.file("no-server.sock");
  static const struct {
    const char* name;
    std::vector<std::string> args;
  } kCases[] = {
      {"the default destination", {}},
      {"a destination named with -d", {"-d", "Office"}},
      {"a destination named with PRINTER", {}},
  };
  for (const auto& c : kCases) {
    std::vector<std::string> args{"--script", "-"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    Environment environment{{"CUPS_SERVER", nowhere}};
    // The case's name decides whether PRINTER is set, so renaming that row would change what it
    // tests.
    if (std::string(c.name).ends_with("PRINTER")) environment.push_back({"PRINTER", "Office"});
    ProgramResult r = RunPrintDialog(args, "print\n", environment);
    EXPECT_EQ(r.exitStatus, 4) << c.name << '\n' << Dump(r);
    // An opened dialog would have written events to stdout, so empty output shows that the failure
    // came before the dialog.
    EXPECT_EQ(r.out, "") << c.name << ": the dialog opened";
    EXPECT_NE(r.err.find("no print server answers at " + nowhere), std::string::npos) << c.name << '\n'
                                                                                      << Dump(r);
  }
  // With --sample the sample printer opens without a server.
  ProgramResult sample = RunPrintDialog({"--sample", "--script", "-"}, "print\n", {{"CUPS_SERVER", nowhere}});
  EXPECT_EQ(sample.exitStatus, 5) << Dump(sample);
}

}  // namespace
