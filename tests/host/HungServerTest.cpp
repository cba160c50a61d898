// HungServerTest.cpp - printdialog against a print server that accepts and then stops
// answering: opening the queue and printing both give up with a message that says so,
// a Ctrl-C ends the wait, and a job that was created is cancelled, so nothing prints later.
#include <LoopbackIppServer.h>
#include <signal.h>

#include <fstream>
#include <sstream>

#include "LiveObjects.h"
#include "ProgramRunner.h"

namespace {

using testsupport::LoopbackIppServer;
using Step = LoopbackIppServer::Step;

std::string SamplePPD() {
  std::ifstream in(std::string(TEST_FIXTURES_DIR) + "/ppd/KorvaneSample.ppd");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Dump(const ProgramResult& r) {
  return "exit " + std::to_string(r.exitStatus) + "\nstdout:\n" + r.out + "stderr:\n" + r.err;
}

struct OpenCase {
  const char* name;
  Step hang;
};

void PrintTo(const OpenCase& c, std::ostream* os) {
  *os << c.name;
}

class OpeningOnHungServer : public ::testing::TestWithParam<OpenCase> {};

// Each case is given well under the old waits (21 s, or 120 s for the PPD): a run that
// is killed ends with -1 and fails.
TEST_P(OpeningOnHungServer, GivesUpWithAMessageThatSaysSo) {
  SKIP_UNLESS_BUNDLE_BUILT();
  LoopbackIppServer server("Office", SamplePPD());
  ASSERT_TRUE(server.started());
  server.hangAt(GetParam().hang);
  ProgramResult r = RunPrintDialog({"--script", "-", "--printer", "Office"}, "cancel\n",
                                   {{"CUPS_SERVER", server.address()}}, /*timeoutSeconds=*/15);
  EXPECT_EQ(r.exitStatus, 4) << Dump(r);
  EXPECT_NE(r.err.find("the print server at " + server.address() + " did not answer"), std::string::npos)
      << Dump(r);
}

INSTANTIATE_TEST_SUITE_P(Steps, OpeningOnHungServer,
                         ::testing::Values(OpenCase{"connection", Step::Connect},
                                           OpenCase{"queue attributes", Step::PrinterAttributes},
                                           OpenCase{"PPD download", Step::PPD}),
                         [](const auto& info) { return std::to_string(info.index); });

TEST(HungServerTest, QueueThatAnswersOpensTheDialog) {
  SKIP_UNLESS_BUNDLE_BUILT();
  LoopbackIppServer server("Office", SamplePPD());
  ASSERT_TRUE(server.started());
  ProgramResult r = RunPrintDialog({"--script", "-", "--printer", "Office"}, "cancel\n",
                                   {{"CUPS_SERVER", server.address()}}, 15);
  EXPECT_EQ(r.exitStatus, 1) << Dump(r);
  EXPECT_NE(r.out.find(R"({"event":"pane","status":0,"shown":true})"), std::string::npos) << Dump(r);
}

}  // namespace

namespace {

struct PrintCase {
  const char* name;
  Step hang;
  bool interrupt;       // Ctrl-C once the server has the request
  int request;          // the request that the server stays silent on
  const char* message;  // the error line, after "printdialog: "
  bool cancelsJob;      // a Cancel-Job for the created job reaches the server
};

void PrintTo(const PrintCase& c, std::ostream* os) {
  *os << c.name;
}

class PrintingOnHungServer : public ::testing::TestWithParam<PrintCase> {};

TEST_P(PrintingOnHungServer, EndsWithExitFourAndAnHonestMessage) {
  SKIP_UNLESS_BUNDLE_BUILT();
  const PrintCase& c = GetParam();
  LoopbackIppServer server("Office", SamplePPD());
  ASSERT_TRUE(server.started());
  server.hangAt(c.hang);
  auto interrupt = [&](pid_t pid) {
    if (c.interrupt && server.waitFor(c.request)) kill(pid, SIGINT);
  };
  ProgramResult r =
      RunPrintDialog({"--script", "-", "--printer", "Office"}, "click Repeat Print\ntype Ann\nprint\n",
                     {{"CUPS_SERVER", server.address()}},
                     /*timeoutSeconds=*/40, interrupt);
  EXPECT_EQ(r.exitStatus, 4) << Dump(r);
  std::string message = std::string(c.message);
  for (size_t at; (at = message.find("SERVER")) != std::string::npos;)
    message.replace(at, 6, server.address());
  EXPECT_NE(r.err.find("printdialog: " + message + "\n"), std::string::npos) << Dump(r);
  EXPECT_EQ(r.out.find(R"("event":"printed")"), std::string::npos) << Dump(r);
  bool cancelled = server.waitFor(IPP_OP_CANCEL_JOB, LoopbackIppServer::kJobID, c.cancelsJob ? 10 : 0);
  EXPECT_EQ(cancelled, c.cancelsJob) << Dump(r);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, PrintingOnHungServer,
    ::testing::Values(
        PrintCase{"silent at Create-Job", Step::CreateJob, false, IPP_OP_CREATE_JOB,
                  "the print server at SERVER stopped answering; nothing was printed", false},
        PrintCase{"Ctrl-C at Create-Job", Step::CreateJob, true, IPP_OP_CREATE_JOB,
                  "sending was cancelled; nothing was printed", false},
        PrintCase{"Ctrl-C at Send-Document", Step::SendDocument, true, IPP_OP_SEND_DOCUMENT,
                  "sending was cancelled; job 42 was cancelled on the server, so nothing prints", true},
        PrintCase{"silent at Send-Document", Step::SendDocument, false, IPP_OP_SEND_DOCUMENT,
                  "the print server at SERVER stopped answering; job 42 was cancelled on the server, so "
                  "nothing prints",
                  true}),
    [](const auto& info) { return std::to_string(info.index); });

}  // namespace

namespace {

// A Confidential job goes only to a queue known to take its PIN as a job password: when
// the server cannot say (its answer to the question is an error), nothing is created.
TEST(HungServerTest, ConfidentialJobIsNotSentWhenThePasswordSupportCannotBeAsked) {
  SKIP_UNLESS_BUNDLE_BUILT();
  LoopbackIppServer server("Office", SamplePPD());
  ASSERT_TRUE(server.started());
  server.failQueryFor("job-password-supported");
  ProgramResult r = RunPrintDialog({"--script", "-", "--printer", "Office"},
                                   "click Confidential Print\ntype Ann\nkey tab\ntype 1234\nprint\n",
                                   {{"CUPS_SERVER", server.address()}}, /*timeoutSeconds=*/30);
  EXPECT_EQ(r.exitStatus, 4) << Dump(r);
  EXPECT_NE(r.err.find("could not be asked about job passwords"), std::string::npos) << Dump(r);
  EXPECT_EQ(r.out.find(R"("event":"printed")"), std::string::npos) << Dump(r);
  for (const LoopbackIppServer::Request& request : server.requests())
    EXPECT_NE(request.operation, IPP_OP_CREATE_JOB) << Dump(r);
}

}  // namespace
