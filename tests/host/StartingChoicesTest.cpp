// StartingChoicesTest.cpp - the dialog starts from what the user already chose: the
// destination's saved lpoptions, the server's defaults and -o are what the Job Routing
// and Printer Features panes show, what they send unless the user changes it (and lp
// sends the same), and a starting state that conflicts is held back, not sent. The
// server is a private cupsd; what reached it is read back over IPP.
#include <PrivateCupsd.h>
#include <strings.h>
#include <sys/stat.h>

#include <map>

#include "CupsJobs.h"
#include "LiveObjects.h"
#include "ProgramRunner.h"

namespace {

using testsupport::PrivateCupsd;
using testsupport::ToolResult;
using StartingChoicesTest = LiveObjectsTest;
using Environment = std::vector<std::pair<std::string, std::string>>;

const std::string kSamplePPD = std::string(TEST_FIXTURES_DIR) + "/ppd/KorvaneSample.ppd";
const std::string kChoicesPPD = std::string(TEST_FIXTURES_DIR) + "/ppd/KorvaneChoices.ppd";

std::string Dump(const ProgramResult& r) {
  return "stdout:\n" + r.out + "stderr:\n" + r.err;
}

int PrintedJob(const ProgramResult& r) {
  size_t at = r.out.find("\"job\":");
  return at == std::string::npos ? 0 : std::atoi(r.out.c_str() + at + 6);
}

// The script's "state" events, in order.
std::vector<std::string> States(const ProgramResult& r) {
  std::vector<std::string> states;
  for (const std::string& line : r.lines())
    if (line.find(R"("event":"state")") != std::string::npos) states.push_back(line);
  return states;
}

// A private server with the queue Office (the sample printer), and a home folder whose
// ~/.cups/lpoptions holds what the user saved.
class Server {
 public:
  explicit Server(const std::string& ppd = kSamplePPD) {
    ready = cupsd.started() && cupsd.addQueue("Office", "socket://192.0.2.10:9100", ppd);
  }
  Environment environment(const std::string& lpoptions) {
    if (!lpoptions.empty()) {
      mkdir(home.file(".cups").c_str(), 0700);
      home.write(".cups/lpoptions", lpoptions);
    }
    return {{"CUPS_SERVER", cupsd.socketPath()}, {"HOME", home.path()}};
  }
  // What lp -d Office args sends, with the same lpoptions: the job's attributes.
  std::map<std::string, std::string> lp(const std::vector<std::string>& args,
                                        const Environment& environment) {
    TempFolder docs;
    std::vector<std::string> command{"/usr/bin/lp", "-d", "Office"};
    command.insert(command.end(), args.begin(), args.end());
    command.push_back(docs.write("a.ps", "%!PS-Adobe-3.0\nshowpage\n"));
    ProgramResult r = RunProgram(command, "", environment);
    if (r.exitStatus != 0) return {{"lp failed", r.err}};
    return JobAttributes(cupsd, NewestJob(cupsd, "Office"));
  }
  PrivateCupsd cupsd;
  TempFolder home;
  bool ready = false;
};

TEST_F(StartingChoicesTest, SavedOptionsAndTheCommandLineAreThePanesStartAndTheJob) {
  SKIP_UNLESS_BUNDLE_BUILT();
  SKIP_UNLESS_CUPSD_INSTALLED();
  Server server;
  ASSERT_TRUE(server.ready) << server.cupsd.error();
  Environment environment = server.environment(
      "Dest Office PrintTo=JRRepeat JRUSERNAME=alice OutputBin=Finisher job-password=9999\n");
  ProgramResult r = RunPrintDialog({"--script", "-", "-d", "Office", "-o", "KVStaple=True"},
                                   "state\npane Printer Features\nstate\nprint\n", environment);
  ASSERT_EQ(r.exitStatus, 0) << Dump(r);
  std::vector<std::string> states = States(r);
  ASSERT_EQ(states.size(), 2u) << Dump(r);
  EXPECT_NE(states[0].find(R"("choice":"Repeat Print")"), std::string::npos) << states[0];
  EXPECT_NE(states[0].find(R"("label":"User Name:","visible":true,"enabled":true,"text":"alice")"),
            std::string::npos)
      << states[0];
  EXPECT_NE(states[1].find(R"({"label":"Staple","enabled":true,"value":"on"})"), std::string::npos)
      << states[1];
  EXPECT_NE(states[1].find(R"({"label":"Output Tray","enabled":true,"value":"Finisher Tray")"),
            std::string::npos)
      << states[1];

  std::map<std::string, std::string> job = JobAttributes(server.cupsd, PrintedJob(r));
  std::map<std::string, std::string> lp = server.lp({"-o", "KVStaple=True"}, environment);
  for (const char* name : {"PrintTo", "JRUSERNAME", "OutputBin", "KVStaple"}) {
    // lp sends True as a boolean, which the server answers as "true".
    EXPECT_EQ(strcasecmp(job[name].c_str(), lp[name].c_str()), 0)
        << name << ": printdialog sent " << job[name] << ", lp " << lp[name];
    EXPECT_FALSE(job[name].empty()) << name;
  }
}

TEST_F(StartingChoicesTest, WhatTheUserThenChangesWins) {
  SKIP_UNLESS_BUNDLE_BUILT();
  SKIP_UNLESS_CUPSD_INSTALLED();
  Server server;
  ASSERT_TRUE(server.ready) << server.cupsd.error();
  ProgramResult r = RunPrintDialog(
      {"--script", "-", "-d", "Office", "-o", "JRUSERNAME=bob"},
      "click Printer\npane Printer Features\nselect Output Tray Upper Tray\nprint\n",
      server.environment("Dest Office PrintTo=JRRepeat OutputBin=Finisher sides=two-sided-long-edge\n"));
  ASSERT_EQ(r.exitStatus, 0) << Dump(r);
  std::map<std::string, std::string> job = JobAttributes(server.cupsd, PrintedJob(r));
  EXPECT_EQ(job["PrintTo"], "JRPrinter");
  EXPECT_EQ(job["OutputBin"], "Upper");
  EXPECT_EQ(job["JRUSERNAME"], "bob");
  // lp's sides goes as lp sends it, without the PPD choice that it stands for.
  EXPECT_EQ(job["sides"], "two-sided-long-edge");
  EXPECT_EQ(job.count("Duplex"), 0u);
}

TEST_F(StartingChoicesTest, TheServersDefaultsAreMarkedAsLibcupsMapsThem) {
  SKIP_UNLESS_BUNDLE_BUILT();
  SKIP_UNLESS_CUPSD_INSTALLED();
  Server server(kChoicesPPD);
  ASSERT_TRUE(server.ready) << server.cupsd.error();
  ToolResult set =
      server.cupsd.run({"/usr/sbin/lpadmin", "-p", "Office", "-o", "print-color-mode-default=monochrome"});
  ASSERT_EQ(set.exitStatus, 0) << set.err;
  ProgramResult r = RunPrintDialog({"--script", "-", "-d", "Office"}, "pane Printer Features\nstate\n",
                                   server.environment(""));
  std::vector<std::string> states = States(r);
  ASSERT_EQ(states.size(), 1u) << Dump(r);
  EXPECT_NE(states[0].find(R"({"label":"Color Mode","enabled":true,"value":"Grayscale")"), std::string::npos)
      << states[0];
}

TEST_F(StartingChoicesTest, AStartThatConflictsIsHeldBackNotSent) {
  SKIP_UNLESS_BUNDLE_BUILT();
  SKIP_UNLESS_CUPSD_INSTALLED();
  Server server;
  ASSERT_TRUE(server.ready) << server.cupsd.error();
  // Only the finisher staples; the default tray is the upper one.
  ProgramResult r = RunPrintDialog({"--script", "-", "-d", "Office", "-o", "KVStaple=True"},
                                   "pane Printer Features\nstate\nprint\n", server.environment(""));
  EXPECT_NE(r.exitStatus, 0) << Dump(r);
  EXPECT_NE(r.out.find(R"({"event":"alert","message":"These printer features cannot be used together: )"
                       R"(Staple and Output Tray. Choose others."})"),
            std::string::npos)
      << Dump(r);
  std::vector<std::string> states = States(r);
  ASSERT_EQ(states.size(), 1u) << Dump(r);
  EXPECT_NE(states[0].find(
                R"({"label":"Output Tray","enabled":true,"value":"Upper Tray","disabled":["Upper Tray"]})"),
            std::string::npos)
      << "the tray is shown in conflict\n"
      << states[0];
  EXPECT_EQ(NewestJob(server.cupsd, "Office"), 0) << "a job reached the server";
}

TEST_F(StartingChoicesTest, TheCommandLinesPINIsTakenASavedOneNever) {
  SKIP_UNLESS_BUNDLE_BUILT();
  SKIP_UNLESS_CUPSD_INSTALLED();
  Server server;
  ASSERT_TRUE(server.ready) << server.cupsd.error();
  TempFolder temp;
  std::string output = temp.file("job.prn");
  // -o job-password is the PIN: the held job reaches the printer with it.
  ProgramResult taken = RunPrintDialog({"--script", "-", "-d", "Office", "-o", "PrintTo=JRConf", "-o",
                                        "JRUSERNAME=bob", "-o", "job-password=1234", "--output", output},
                                       "state\nprint\n", server.environment(""));
  ASSERT_EQ(taken.exitStatus, 0) << Dump(taken);
  EXPECT_NE(taken.out.find(R"("label":"PIN(####, 1-6):","visible":true,"enabled":true,"text":"••••")"),
            std::string::npos)
      << Dump(taken);
  EXPECT_EQ(taken.out.find("1234"), std::string::npos) << "the PIN reached standard output";
  EXPECT_NE(temp.read("job.prn").find("HOLDKEY=\"1234\""), std::string::npos);

  // A job password saved with lpoptions is no PIN: Print asks for one, nothing is sent.
  ProgramResult saved =
      RunPrintDialog({"--script", "-", "-d", "Office"}, "print\n",
                     server.environment("Dest Office PrintTo=JRConf JRUSERNAME=bob job-password=1234\n"));
  EXPECT_NE(saved.exitStatus, 0) << Dump(saved);
  EXPECT_NE(saved.out.find(R"({"event":"alert","message":"Please enter a 4-digit PIN)"), std::string::npos)
      << Dump(saved);
  EXPECT_EQ(NewestJob(server.cupsd, "Office"), 0) << "a job reached the server";
}

}  // namespace
