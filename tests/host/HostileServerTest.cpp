// HostileServerTest.cpp - printdialog against a print server that trickles, streams
// without end, answers bytes that are not HTTP or IPP, or closes in the middle of its
// answer, while the queue is opened and while the job is sent; and the user's signals and
// a terminal that goes away while the job is sent. Every wait ends within its bound
// (a run that is killed at the test's timeout ends with -1 and fails), with a message
// that says what the server did, the status the README gives, the job that the server
// made cancelled, and the memory held bounded.
#include <LoopbackIppServer.h>
#include <signal.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "LiveObjects.h"
#include "ProgramRunner.h"
#include "PtySession.h"

namespace {

using testsupport::LoopbackIppServer;
using Answer = LoopbackIppServer::Answer;
using Step = LoopbackIppServer::Step;

// More than any of these runs needs; the endless answers would take gigabytes unbounded.
constexpr long kMaxResidentKiB = 384 * 1024;

std::string SamplePPD() {
  std::ifstream in(std::string(TEST_FIXTURES_DIR) + "/ppd/KorvaneSample.ppd");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Dump(const ProgramResult& r) {
  return "exit " + std::to_string(r.exitStatus) + " after " + std::to_string(r.seconds) + " s, " +
         std::to_string(r.maxResidentKiB) + " KiB\nstdout:\n" + r.out + "stderr:\n" + r.err;
}

// The expected text with SERVER put in place of the server's address.
std::string WithServer(std::string text, const LoopbackIppServer& server) {
  for (size_t at; (at = text.find("SERVER")) != std::string::npos;) text.replace(at, 6, server.address());
  return text;
}

struct HostileCase {
  const char* name;
  Step step;
  Answer answer;
  const char* message;  // in the error line, after "printdialog: "
  bool cancelsJob;      // a Cancel-Job for job 42 reaches the server
  bool local = false;   // the server is on a local socket, not the loopback
};

void PrintTo(const HostileCase& c, std::ostream* os) {
  *os << c.name;
}

// Opening: 4.5 s in all, whatever the server sends; the run is killed after 12.
class OpeningOnHostileServer : public ::testing::TestWithParam<HostileCase> {};

TEST_P(OpeningOnHostileServer, EndsInTimeWithWhatTheServerDid) {
  SKIP_UNLESS_BUNDLE_BUILT();
  const HostileCase& c = GetParam();
  LoopbackIppServer server("Office", SamplePPD(),
                           c.local ? LoopbackIppServer::Family::Local : LoopbackIppServer::Family::Loopback);
  ASSERT_TRUE(server.started());
  server.answerAt(c.step, c.answer);
  ProgramResult r = RunPrintDialog({"--script", "-", "--printer", "Office"}, "cancel\n",
                                   {{"CUPS_SERVER", server.address()}}, /*timeoutSeconds=*/12);
  EXPECT_EQ(r.exitStatus, 4) << Dump(r);
  EXPECT_NE(r.err.find(WithServer(c.message, server)), std::string::npos) << Dump(r);
  EXPECT_LT(r.maxResidentKiB, kMaxResidentKiB) << Dump(r);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, OpeningOnHostileServer,
    ::testing::Values(
        HostileCase{"PPD trickled", Step::PPD, Answer::Trickle, "the print server at SERVER did not answer",
                    false},
        HostileCase{"PPD without end", Step::PPD, Answer::Endless,
                    "the print server at SERVER sent a PPD for \"Office\" larger than 8 MiB", false},
        HostileCase{"PPD not HTTP", Step::PPD, Answer::Garbage,
                    "the print server at SERVER answered with something that is not HTTP", false},
        HostileCase{"PPD cut short", Step::PPD, Answer::CloseMidReply,
                    "the print server at SERVER closed the connection in the middle of its answer", false},
        HostileCase{"attributes trickled", Step::PrinterAttributes, Answer::Trickle,
                    "the print server at SERVER did not answer", false},
        HostileCase{"attributes without end", Step::PrinterAttributes, Answer::Endless,
                    "the print server at SERVER sent an answer larger than 1 MiB", false},
        HostileCase{"attributes not HTTP", Step::PrinterAttributes, Answer::Garbage,
                    "the print server at SERVER answered with something that is not HTTP", false},
        HostileCase{"attributes not IPP", Step::PrinterAttributes, Answer::NotIpp,
                    "the print server at SERVER answered with something that is not an IPP message", false},
        HostileCase{"attributes cut short", Step::PrinterAttributes, Answer::CloseMidReply,
                    "the print server at SERVER closed the connection in the middle of its answer", false}),
    [](const auto& info) { return std::to_string(info.index); });

// The same limits hold on a local socket, where the kernel counts no bytes received.
INSTANTIATE_TEST_SUITE_P(
    LocalAnswers, OpeningOnHostileServer,
    ::testing::Values(HostileCase{"PPD without end", Step::PPD, Answer::Endless,
                                  "the print server at SERVER sent a PPD for \"Office\" larger than 8 MiB",
                                  false, true},
                      HostileCase{"attributes without end", Step::PrinterAttributes, Answer::Endless,
                                  "the print server at SERVER sent an answer larger than 1 MiB", false,
                                  true}),
    [](const auto& info) { return std::to_string(info.index); });

// Choosing the queue in the dialog (from the sample printer): the same 4.5 s in all and
// the same messages; the dialog stays on the sample printer and the script ends there.
class SwitchingToHostileServer : public ::testing::TestWithParam<HostileCase> {};

TEST_P(SwitchingToHostileServer, EndsInTimeWithWhatTheServerDid) {
  SKIP_UNLESS_BUNDLE_BUILT();
  const HostileCase& c = GetParam();
  LoopbackIppServer server("Office", SamplePPD());
  ASSERT_TRUE(server.started());
  // The pane's USB check asks the sample printer's attributes first, with lpstat.
  server.answerAt(c.step, c.answer, c.step == Step::PrinterAttributes ? 1 : 0);
  ProgramResult r = RunPrintDialog({"--script", "-", "--sample"}, "printer Office\nprint\n",
                                   {{"CUPS_SERVER", server.address()}}, /*timeoutSeconds=*/12);
  EXPECT_EQ(r.exitStatus, 2) << Dump(r);
  EXPECT_NE(
      r.out.find(WithServer(std::string(R"({"event":"error","line":1,"message":")") + c.message, server)),
      std::string::npos)
      << Dump(r);
  EXPECT_EQ(r.out.find(R"("event":"printed")"), std::string::npos) << Dump(r);
  EXPECT_LT(r.maxResidentKiB, kMaxResidentKiB) << Dump(r);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, SwitchingToHostileServer,
    ::testing::Values(
        HostileCase{"PPD trickled", Step::PPD, Answer::Trickle, "the print server at SERVER did not answer",
                    false},
        HostileCase{"PPD cut short", Step::PPD, Answer::CloseMidReply,
                    "the print server at SERVER closed the connection in the middle of its answer", false},
        HostileCase{"attributes trickled", Step::PrinterAttributes, Answer::Trickle,
                    "the print server at SERVER did not answer", false},
        HostileCase{"attributes without end", Step::PrinterAttributes, Answer::Endless,
                    "the print server at SERVER sent an answer larger than 1 MiB", false},
        HostileCase{"attributes not HTTP", Step::PrinterAttributes, Answer::Garbage,
                    "the print server at SERVER answered with something that is not HTTP", false}),
    [](const auto& info) { return std::to_string(info.index); });

// Sending: 10 s without progress (a trickled answer is none); the run is killed after 25.
class SendingToHostileServer : public ::testing::TestWithParam<HostileCase> {};

TEST_P(SendingToHostileServer, EndsInTimeAndCancelsTheJobMade) {
  SKIP_UNLESS_BUNDLE_BUILT();
  const HostileCase& c = GetParam();
  LoopbackIppServer server("Office", SamplePPD(),
                           c.local ? LoopbackIppServer::Family::Local : LoopbackIppServer::Family::Loopback);
  ASSERT_TRUE(server.started());
  server.answerAt(c.step, c.answer);
  ProgramResult r =
      RunPrintDialog({"--script", "-", "--printer", "Office"}, "click Repeat Print\ntype Ann\nprint\n",
                     {{"CUPS_SERVER", server.address()}}, /*timeoutSeconds=*/25);
  EXPECT_EQ(r.exitStatus, 4) << Dump(r);
  EXPECT_NE(r.err.find("printdialog: " + WithServer(c.message, server) + "\n"), std::string::npos) << Dump(r);
  EXPECT_EQ(r.out.find(R"("event":"printed")"), std::string::npos) << Dump(r);
  EXPECT_EQ(server.waitFor(IPP_OP_CANCEL_JOB, LoopbackIppServer::kJobID, c.cancelsJob ? 10 : 0), c.cancelsJob)
      << Dump(r);
  EXPECT_LT(r.maxResidentKiB, kMaxResidentKiB) << Dump(r);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, SendingToHostileServer,
    ::testing::Values(
        HostileCase{"Create-Job answer trickled", Step::CreateJob, Answer::Trickle,
                    "the print server at SERVER stopped answering; job 42 was cancelled on the server, so "
                    "nothing prints",
                    true},
        HostileCase{
            "Create-Job answer without end", Step::CreateJob, Answer::Endless,
            "the print server at SERVER sent an answer larger than 1 MiB, which is not read; job 42 was "
            "cancelled on the server, so nothing prints",
            true},
        HostileCase{
            "Create-Job answer not HTTP", Step::CreateJob, Answer::Garbage,
            "the print server at SERVER answered with something that is not HTTP; nothing was printed",
            false},
        HostileCase{"Create-Job answer not IPP", Step::CreateJob, Answer::NotIpp,
                    "the print server at SERVER answered with something that is not an IPP message; nothing "
                    "was printed",
                    false},
        HostileCase{"Create-Job answer cut short", Step::CreateJob, Answer::CloseMidReply,
                    "the print server at SERVER closed the connection in the middle of its answer; nothing "
                    "was printed",
                    false},
        HostileCase{"Send-Document answer trickled", Step::SendDocument, Answer::Trickle,
                    "the print server at SERVER stopped answering; job 42 was cancelled on the server, so "
                    "nothing prints",
                    true},
        HostileCase{
            "Send-Document answer without end", Step::SendDocument, Answer::Endless,
            "the print server at SERVER sent an answer larger than 1 MiB, which is not read; job 42 was "
            "cancelled on the server, so nothing prints",
            true},
        HostileCase{"Send-Document answer not HTTP", Step::SendDocument, Answer::Garbage,
                    "the print server at SERVER answered with something that is not HTTP; job 42 was "
                    "cancelled on the server, so nothing prints",
                    true},
        HostileCase{
            "Send-Document answer cut short", Step::SendDocument, Answer::CloseMidReply,
            "the print server at SERVER closed the connection in the middle of its answer; job 42 was "
            "cancelled on the server, so nothing prints",
            true}),
    [](const auto& info) { return std::to_string(info.index); });

INSTANTIATE_TEST_SUITE_P(
    LocalAnswers, SendingToHostileServer,
    ::testing::Values(
        HostileCase{
            "Create-Job answer without end", Step::CreateJob, Answer::Endless,
            "the print server at SERVER sent an answer larger than 1 MiB, which is not read; job 42 was "
            "cancelled on the server, so nothing prints",
            true, true},
        HostileCase{
            "Send-Document answer without end", Step::SendDocument, Answer::Endless,
            "the print server at SERVER sent an answer larger than 1 MiB, which is not read; job 42 was "
            "cancelled on the server, so nothing prints",
            true, true}),
    [](const auto& info) { return std::to_string(info.index); });

struct SignalCase {
  const char* name;
  int signalNumber;
  int exitStatus;  // SIGINT is the user's Cancel of the send (4); SIGTERM and SIGHUP end the session (1)
  const char* message;
};

void PrintTo(const SignalCase& c, std::ostream* os) {
  *os << c.name;
}

const SignalCase kSignalCases[] = {
    {"SIGINT", SIGINT, 4, "sending was cancelled"},
    {"SIGTERM", SIGTERM, 1, "sending was ended by SIGTERM"},
    {"SIGHUP", SIGHUP, 1, "sending was ended by SIGHUP"},
};

// A signal while the server trickles its answer to Send-Document: the wait ends at once
// (well before the 10 s of no progress), and the job is cancelled.
class SignalWhileSending : public ::testing::TestWithParam<SignalCase> {};

TEST_P(SignalWhileSending, CancelsTheJobInScriptMode) {
  SKIP_UNLESS_BUNDLE_BUILT();
  const SignalCase& c = GetParam();
  LoopbackIppServer server("Office", SamplePPD());
  ASSERT_TRUE(server.started());
  server.answerAt(Step::SendDocument, Answer::Trickle);
  auto signal = [&](pid_t pid) {
    if (!server.waitFor(IPP_OP_SEND_DOCUMENT)) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // into the trickle
    kill(pid, c.signalNumber);
  };
  ProgramResult r =
      RunPrintDialog({"--script", "-", "--printer", "Office"}, "click Repeat Print\ntype Ann\nprint\n",
                     {{"CUPS_SERVER", server.address()}}, /*timeoutSeconds=*/8, signal);
  EXPECT_EQ(r.exitStatus, c.exitStatus) << Dump(r);
  EXPECT_NE(r.err.find(std::string("printdialog: ") + c.message +
                       "; job 42 was cancelled on the server, so nothing prints\n"),
            std::string::npos)
      << Dump(r);
  EXPECT_TRUE(server.waitFor(IPP_OP_CANCEL_JOB, LoopbackIppServer::kJobID, 5)) << Dump(r);
}

TEST_P(SignalWhileSending, CancelsTheJobInTheTerminal) {
  SKIP_UNLESS_BUNDLE_BUILT();
  const SignalCase& c = GetParam();
  LoopbackIppServer server("Office", SamplePPD());
  ASSERT_TRUE(server.started());
  server.answerAt(Step::SendDocument, Answer::Trickle);
  PtySession pty({"--printer", "Office"}, {{"CUPS_SERVER", server.address()}});
  ASSERT_TRUE(pty.started());
  ASSERT_TRUE(pty.waitFor("(*) Printer")) << pty.output();
  pty.write("\r");
  ASSERT_TRUE(pty.waitFor("Sending to Office")) << pty.output();
  ASSERT_TRUE(server.waitFor(IPP_OP_SEND_DOCUMENT));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  kill(pty.pid(), c.signalNumber);
  EXPECT_EQ(pty.waitForExit(8000), c.exitStatus) << pty.output();
  EXPECT_TRUE(server.waitFor(IPP_OP_CANCEL_JOB, LoopbackIppServer::kJobID, 5)) << pty.output();
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalWhileSending, ::testing::ValuesIn(kSignalCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct TerminalCase {
  const char* name;
  const char* bytes;  // typed at the terminal; null: the terminal goes away
  int exitStatus;
};

void PrintTo(const TerminalCase& c, std::ostream* os) {
  *os << c.name;
}

// Esc, Ctrl-C or a terminal that goes away (no signal) while the answer trickles.
class TerminalWhileSending : public ::testing::TestWithParam<TerminalCase> {};

TEST_P(TerminalWhileSending, EndsTheWaitAndCancelsTheJob) {
  SKIP_UNLESS_BUNDLE_BUILT();
  const TerminalCase& c = GetParam();
  LoopbackIppServer server("Office", SamplePPD());
  ASSERT_TRUE(server.started());
  server.answerAt(Step::SendDocument, Answer::Trickle);
  PtySession pty({"--printer", "Office"}, {{"CUPS_SERVER", server.address()}});
  ASSERT_TRUE(pty.started());
  ASSERT_TRUE(pty.waitFor("(*) Printer")) << pty.output();
  pty.write("\r");
  ASSERT_TRUE(pty.waitFor("Sending to Office")) << pty.output();
  ASSERT_TRUE(server.waitFor(IPP_OP_SEND_DOCUMENT));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  if (c.bytes)
    pty.write(c.bytes);
  else
    pty.closeTerminal();
  EXPECT_EQ(pty.waitForExit(8000), c.exitStatus) << pty.output();
  EXPECT_TRUE(server.waitFor(IPP_OP_CANCEL_JOB, LoopbackIppServer::kJobID, 5)) << pty.output();
}

INSTANTIATE_TEST_SUITE_P(Keys, TerminalWhileSending,
                         ::testing::Values(TerminalCase{"Escape", "\x1b", 4},
                                           TerminalCase{"ControlC", "\x03", 4},
                                           TerminalCase{"TerminalGone", nullptr, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SwitchStopCase {
  const char* name;
  const char* bytes;  // typed at the terminal during the switch; null: signalNumber is sent
  int signalNumber;   // 0 with no bytes: the terminal goes away
  int exitStatus;     // -1: the dialog stays up on the sample printer
};

void PrintTo(const SwitchStopCase& c, std::ostream* os) {
  *os << c.name;
}

// Switching from the sample printer to a queue whose PPD the server trickles: Esc, Ctrl-C
// and SIGINT end the switch long before its 4.5 s bound would (the screen says it was
// cancelled, not that the server did not answer), and the dialog stays on the sample
// printer; SIGTERM, SIGHUP and a terminal that goes away end the dialog as Cancel.
class StopWhileSwitching : public ::testing::TestWithParam<SwitchStopCase> {};

TEST_P(StopWhileSwitching, EndsTheSwitchInTheTerminal) {
  SKIP_UNLESS_BUNDLE_BUILT();
  const SwitchStopCase& c = GetParam();
  LoopbackIppServer server("Office", SamplePPD());
  ASSERT_TRUE(server.started());
  server.answerAt(Step::PPD, Answer::Trickle);
  server.listQueue();
  PtySession pty({"--sample"}, {{"CUPS_SERVER", server.address()}});
  ASSERT_TRUE(pty.started());
  ASSERT_TRUE(pty.waitFor("(*) Printer")) << pty.output();
  pty.write("\x1b[Z");  // Shift+Tab: the Printer popup, last in the focus ring
  pty.write(" ");
  ASSERT_TRUE(pty.waitFor("Office")) << pty.output();
  pty.write("\r");
  ASSERT_TRUE(pty.waitFor("Switching to Office")) << pty.output();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // into the trickle
  if (c.bytes)
    pty.write(c.bytes);
  else if (c.signalNumber)
    kill(pty.pid(), c.signalNumber);
  else
    pty.closeTerminal();
  if (c.exitStatus >= 0) {
    EXPECT_EQ(pty.waitForExit(8000), c.exitStatus) << pty.output();
    return;
  }
  ASSERT_TRUE(pty.waitFor("the switch to \"Office\" was cancelled", 8000)) << pty.output();
  EXPECT_EQ(pty.output().find("did not answer"), std::string::npos) << pty.output();
  // The dialog is still up, on the sample printer: Esc now cancels it.
  pty.write("\x1b");
  EXPECT_EQ(pty.waitForExit(8000), 1) << pty.output();
}

INSTANTIATE_TEST_SUITE_P(Stops, StopWhileSwitching,
                         ::testing::Values(SwitchStopCase{"Escape", "\x1b", 0, -1},
                                           SwitchStopCase{"ControlC", "\x03", 0, -1},
                                           SwitchStopCase{"SIGINT", nullptr, SIGINT, -1},
                                           SwitchStopCase{"SIGTERM", nullptr, SIGTERM, 1},
                                           SwitchStopCase{"SIGHUP", nullptr, SIGHUP, 1},
                                           SwitchStopCase{"TerminalGone", nullptr, 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ListCase {
  const char* name;
  Answer answer;
  const char* typed;     // typed while the list is waited for; null: nothing
  const char* expected;  // on the screen, SERVER the server's address
};

void PrintTo(const ListCase& c, std::ostream* os) {
  *os << c.name;
}

// The Printer menu's list: a server that answers nonsense is named with what it did (not
// taken for a server without destinations), and Esc ends a list that the server trickles
// long before its 4.5 s bound would; the dialog stays up on the sample printer either way.
class PrinterListOnHostileServer : public ::testing::TestWithParam<ListCase> {};

TEST_P(PrinterListOnHostileServer, SaysWhatTheServerDidAndEsc) {
  SKIP_UNLESS_BUNDLE_BUILT();
  const ListCase& c = GetParam();
  LoopbackIppServer server("Office", SamplePPD());
  ASSERT_TRUE(server.started());
  // The pane's USB check lists the printers first, with lpstat.
  server.answerAt(Step::PrinterList, c.answer, 1);
  PtySession pty({"--sample"}, {{"CUPS_SERVER", server.address()}});
  ASSERT_TRUE(pty.started());
  ASSERT_TRUE(pty.waitFor("(*) Printer")) << pty.output();
  pty.write("\x1b[Z");  // Shift+Tab: the Printer popup, last in the focus ring
  pty.write(" ");
  if (c.typed) {
    ASSERT_TRUE(pty.waitFor("Looking for printers")) << pty.output();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // into the trickle
    pty.write(c.typed);
  }
  ASSERT_TRUE(pty.waitFor(WithServer(c.expected, server), 8000)) << pty.output();
  EXPECT_EQ(pty.output().find("No CUPS destination is available."), std::string::npos) << pty.output();
  pty.write("\x1b");
  EXPECT_EQ(pty.waitForExit(8000), 1) << pty.output();
}

INSTANTIATE_TEST_SUITE_P(
    Answers, PrinterListOnHostileServer,
    ::testing::Values(ListCase{"NotHTTP", Answer::Garbage, nullptr,
                               "the print server at SERVER answered with something that is not HTTP"},
                      ListCase{"CutShort", Answer::CloseMidReply, nullptr,
                               "the print server at SERVER closed the connection in the middle"},
                      ListCase{"EscapeWhileTrickled", Answer::Trickle, "\x1b",
                               "the printer list was cancelled"}),
    [](const auto& info) { return std::string(info.param.name); });

// In script mode a list that the server failed is an error event, not an empty list.
TEST(PrinterListOnHostileServerInScript, IsAnErrorThatNamesTheServer) {
  SKIP_UNLESS_BUNDLE_BUILT();
  LoopbackIppServer server("Office", SamplePPD());
  ASSERT_TRUE(server.started());
  server.answerAt(Step::PrinterList, Answer::Garbage, 1);
  ProgramResult r = RunPrintDialog({"--script", "-", "--sample"}, "printers\ncancel\n",
                                   {{"CUPS_SERVER", server.address()}}, /*timeoutSeconds=*/12);
  EXPECT_NE(r.out.find(WithServer(
                R"({"event":"error","line":1,"message":"the print server at SERVER answered)", server)),
            std::string::npos)
      << Dump(r);
  EXPECT_EQ(r.out.find(R"("event":"printers")"), std::string::npos) << Dump(r);
}

}  // namespace

namespace {

// A queue without a PPD (a raw queue) opens on what the lookup learnt, within its bounds:
// no second question, which a server that trickles its answer could hold without end (the
// pane's own USB check ends its question after 5 s).
TEST(QueueWithoutPPD, OpensOnTheLookupAlone) {
  SKIP_UNLESS_BUNDLE_BUILT();
  static const struct {
    const char* name;
    std::vector<std::string> args;
    const char* script;
    int answered;  // Get-Printer-Attributes answered before the lookup's own is (the pane's
                   // USB check asks the sample printer's with lpstat) and the lookup's
  } kCases[] = {
      {"opened with --printer", {"--printer", "Office"}, "printers\ncancel\n", 1},
      {"chosen in the dialog", {"--sample"}, "printer Office\nprinters\ncancel\n", 2},
  };
  for (const auto& c : kCases) {
    LoopbackIppServer server("Office", "");
    ASSERT_TRUE(server.started());
    server.answerAt(Step::PrinterAttributes, Answer::Trickle, c.answered);
    std::vector<std::string> args{"--script", "-"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ProgramResult r =
        RunPrintDialog(args, c.script, {{"CUPS_SERVER", server.address()}}, /*timeoutSeconds=*/12);
    EXPECT_EQ(r.exitStatus, 1) << c.name << '\n' << Dump(r);
    EXPECT_NE(r.out.find(R"({"event":"printers","current":"Office")"), std::string::npos) << c.name << '\n'
                                                                                          << Dump(r);
  }
}

// --output on a queue fetches its PPD for the filter within the bounds of opening a queue.
TEST(OutputOnHostileServer, ThePPDForTheFilterIsWaitedForWithinBounds) {
  SKIP_UNLESS_BUNDLE_BUILT();
  LoopbackIppServer server("Office", SamplePPD());
  ASSERT_TRUE(server.started());
  server.answerAt(Step::PPD, Answer::Trickle, /*normalFirst=*/1);
  TempFolder temp;
  ProgramResult r = RunPrintDialog({"--script", "-", "--printer", "Office", "--output", temp.file("job.prn")},
                                   "print\n", {{"CUPS_SERVER", server.address()}}, /*timeoutSeconds=*/12);
  EXPECT_EQ(r.exitStatus, 4) << Dump(r);
  EXPECT_NE(
      r.err.find(WithServer("cannot get the PPD of Office for its filter: the print server at SERVER did "
                            "not answer",
                            server)),
      std::string::npos)
      << Dump(r);
}

}  // namespace
