// LpCommandLineTest.cpp - printdialog takes lp's command line: for every option the two
// share, the real lp and printdialog (its script mode printing at once) send the same job
// to the same private cupsd, attribute for attribute.
#include <PrivateCupsd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <set>

#include "CupsJobs.h"
#include "LiveObjects.h"
#include "ProgramRunner.h"

namespace {

using testsupport::PrivateCupsd;
using testsupport::ToolResult;
using LpCommandLineTest = LiveObjectsTest;

constexpr const char* kLp = "/usr/bin/lp";
const std::string kDocument = "%!PS-Adobe-3.0\n%%Pages: 1\n%%Page: 1 1\nshowpage\n%%EOF\n";

// What differs between any two jobs (their number, times, progress), and the Job Routing
// pane's own entries, which lp has no way to send.
const std::set<std::string> kNotCompared = {
    "job-id", "job-uri", "job-uuid", "time-at-creation", "time-at-processing", "time-at-completed",
    "date-time-at-creation", "date-time-at-processing", "date-time-at-completed", "job-printer-up-time",
    "job-state", "job-state-reasons", "job-state-message", "number-of-intervening-jobs",
    "job-printer-state-message", "job-printer-state-reasons", "job-impressions-completed",
    "job-media-sheets-completed", "job-k-octets-processed", "job-media-progress", "job-more-info",
    // The queue as the client named it in the request (with or without the port); the
    // job's queue is job-printer-uri, which is compared.
    "printer-uri", "PrintTo", "JRUSERNAME"};

// The attributes that tell the job, and its subscriptions (lp -m), as "name=value" lines.
std::string Compared(const PrivateCupsd& cupsd, int job) {
  std::string lines;
  for (const auto& [name, value] : JobAttributes(cupsd, job))
    if (!kNotCompared.count(name)) lines += name + "=" + value + "\n";
  for (const JobAttributeMap& subscription : JobSubscriptions(cupsd, "Office", job))
    for (const char* name : {"notify-recipient-uri", "notify-events", "notify-user-data"})
      if (subscription.count(name))
        lines += std::string("subscription ") + name + "=" + subscription.at(name) + "\n";
  return lines;
}

// A UTC time HH:MM that is hours away, so that neither job is released while compared.
std::string SixHoursFromNow() {
  std::time_t later = std::time(nullptr) + 6 * 3600;
  std::tm utc{};
  gmtime_r(&later, &utc);
  char text[8];
  std::strftime(text, sizeof text, "%H:%M", &utc);
  return text;
}

struct LpCase {
  std::vector<std::string> args;   // the options both are given
  bool fromStandardInput = false;  // the document is piped, not named
};

TEST_F(LpCommandLineTest, SharedOptionsSendWhatLpSends) {
  SKIP_UNLESS_BUNDLE_BUILT();
  SKIP_UNLESS_CUPSD_INSTALLED();
  if (access(kLp, X_OK) != 0) GTEST_SKIP() << "lp is not installed (package cups-client)";
  PrivateCupsd cupsd;
  ASSERT_TRUE(cupsd.started()) << cupsd.error();
  ASSERT_TRUE(cupsd.addSampleQueue()) << cupsd.error();
  TempFolder temp;
  const std::string document = temp.write("report.ps", kDocument);
  const std::string script = temp.write("print.script", "print\n");
  const std::vector<std::pair<std::string, std::string>> server = {{"CUPS_SERVER", cupsd.socketPath()}};

  const LpCase cases[] = {
      {{}},
      {{"-n", "3"}},
      {{"-P", "2-4,7"}},
      {{"-P", "3-"}},
      {{"-P", "-3"}},
      {{"-t", "Quarterly report"}},
      {{"-U", "alice"}},
      {{"-o", "sides=two-sided-long-edge", "-o", "media=A4 number-up=2"}},
      {{"-H", "hold"}},
      {{"-H", "immediate"}},
      {{"-H", SixHoursFromNow()}},
      {{"-H", "indefinite"}},  // a value of the server's own, passed on as lp passes it
      {{"-q", "70"}},
      {{"-m"}},
      {{"-c"}},
      {{"-s"}},
      {{"-E"}},
      {{"-h", cupsd.socketPath()}},
      {{"-n", "2", "-P", "1", "-q", "10", "-H", "hold", "-t", "Both"}},
      {{}, true},
      {{"-t", "Piped"}, true},
  };
  for (const LpCase& c : cases) {
    std::string shown;
    for (const std::string& arg : c.args) shown += arg + " ";
    SCOPED_TRACE("options: " + shown + (c.fromStandardInput ? "(document on standard input)" : ""));
    // With -h the server comes from the command line alone.
    auto environment = server;
    if (!c.args.empty() && c.args.front() == "-h") environment = {{"CUPS_SERVER", temp.file("no-server")}};

    // lp takes -h only before the destination: the options come first.
    std::vector<std::string> lp = {kLp};
    lp.insert(lp.end(), c.args.begin(), c.args.end());
    lp.insert(lp.end(), {"-d", "Office"});
    if (!c.fromStandardInput) lp.push_back(document);
    ProgramResult byLp = RunProgram(lp, c.fromStandardInput ? kDocument : "", environment);
    ASSERT_EQ(byLp.exitStatus, 0) << byLp.out << byLp.err;
    int lpJob = NewestJob(cupsd, "Office");

    std::vector<std::string> ours = {"--script", script};
    ours.insert(ours.end(), c.args.begin(), c.args.end());
    ours.insert(ours.end(), {"-d", "Office"});
    ours.push_back(c.fromStandardInput ? "-" : document);
    ProgramResult byUs = RunPrintDialog(ours, c.fromStandardInput ? kDocument : "", environment);
    ASSERT_EQ(byUs.exitStatus, 0) << byUs.out << byUs.err;
    int ourJob = NewestJob(cupsd, "Office");
    ASSERT_GT(ourJob, lpJob) << byUs.out << byUs.err;

    EXPECT_EQ(Compared(cupsd, ourJob), Compared(cupsd, lpJob));
  }
}

}  // namespace

// The options saved with lpoptions (the system's file and the user's, a queue's and an
// instance's) and the server's defaults go with the job as lp sends them, for a
// destination named with -d and for the default.
TEST_F(LpCommandLineTest, SavedOptionsSendWhatLpSends) {
  SKIP_UNLESS_BUNDLE_BUILT();
  SKIP_UNLESS_CUPSD_INSTALLED();
  if (access(kLp, X_OK) != 0) GTEST_SKIP() << "lp is not installed (package cups-client)";
  PrivateCupsd cupsd;
  ASSERT_TRUE(cupsd.started()) << cupsd.error();
  ASSERT_TRUE(cupsd.addSampleQueue()) << cupsd.error();
  ToolResult set = cupsd.run({"/usr/sbin/lpadmin", "-p", "Office", "-o", "number-up-default=2"});
  ASSERT_EQ(set.exitStatus, 0) << set.err;
  TempFolder temp, home, serverRoot;
  const std::string document = temp.write("report.ps", kDocument);
  const std::string script = temp.write("print.script", "print\n");
  mkdir(home.file(".cups").c_str(), 0700);
  home.write(".cups/lpoptions",
             "Dest Office media=iso_a5_148x210mm job-priority=40\n"
             "Default Office/duplex sides=two-sided-long-edge\n");
  serverRoot.write("lpoptions",
                   "Dest Office media=iso_a4_210x297mm number-up=4 job-billing=Shared\n"
                   "Dest Office/duplex job-priority=60 job-billing=Sys\n");
  const std::vector<std::pair<std::string, std::string>> environment = {
      {"CUPS_SERVER", cupsd.socketPath()}, {"HOME", home.path()}, {"CUPS_SERVERROOT", serverRoot.path()}};
  static const std::vector<std::string> kDestinations[] = {{"-d", "Office"}, {"-d", "Office/duplex"}, {}};
  for (const std::vector<std::string>& destination : kDestinations) {
    SCOPED_TRACE(destination.empty() ? "the default" : destination.back());
    std::vector<std::string> lp = {kLp};
    lp.insert(lp.end(), destination.begin(), destination.end());
    lp.push_back(document);
    ProgramResult byLp = RunProgram(lp, "", environment);
    ASSERT_EQ(byLp.exitStatus, 0) << byLp.out << byLp.err;
    int lpJob = NewestJob(cupsd, "Office");

    std::vector<std::string> ours = {"--script", script};
    ours.insert(ours.end(), destination.begin(), destination.end());
    ours.push_back(document);
    ProgramResult byUs = RunPrintDialog(ours, "", environment);
    ASSERT_EQ(byUs.exitStatus, 0) << byUs.out << byUs.err;
    int ourJob = NewestJob(cupsd, "Office");
    ASSERT_GT(ourJob, lpJob) << byUs.out << byUs.err;
    EXPECT_EQ(Compared(cupsd, ourJob), Compared(cupsd, lpJob));
  }
}
