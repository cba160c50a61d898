// WindowSendingTest.cpp - the window while the job is sent to a print server that
// trickles its answer: the same bounds as in the terminal and in script mode. Escape, or
// SIGINT, SIGTERM and SIGHUP, end the wait at once with the statuses the README gives, a
// trickled Create-Job answer is given up on after 10 s without progress, and the job that
// the server made is cancelled.
#include <LoopbackIppServer.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "LiveObjects.h"
#include "WindowSession.h"
#include "WindowTest.h"

namespace {

using testsupport::LoopbackIppServer;
using Answer = LoopbackIppServer::Answer;
using Step = LoopbackIppServer::Step;

class WindowSendingTest : public WindowTest {};

std::string SamplePPD() {
  std::ifstream in(std::string(TEST_FIXTURES_DIR) + "/ppd/KorvaneSample.ppd");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct SendingCase {
  const char* name;
  Step step;         // the answer that the server trickles
  const char* key;   // pressed once the server has the request (null: none)
  int signalNumber;  // sent then (0: none)
  int exitStatus;
  const char* message;  // in the error line
};

void PrintTo(const SendingCase& c, std::ostream* os) {
  *os << c.name;
}

class WindowWhileSending : public WindowSendingTest, public ::testing::WithParamInterface<SendingCase> {};

TEST_P(WindowWhileSending, EndsTheWaitAndCancelsTheJob) {
  const SendingCase& c = GetParam();
  LoopbackIppServer ipp("Office", SamplePPD());
  ASSERT_TRUE(ipp.started());
  ipp.answerAt(c.step, Answer::Trickle);
  WindowSession window(server, {"--printer", "Office"}, {{"CUPS_SERVER", ipp.address()}});
  ASSERT_NE(window.waitFor({"\"event\":\"painted\""}), "") << window.standardError();
  ASSERT_TRUE(window.key("Return"));
  ASSERT_NE(window.waitFor({"\"event\":\"sending\""}), "");
  ASSERT_TRUE(ipp.waitFor(c.step == Step::CreateJob ? IPP_OP_CREATE_JOB : IPP_OP_SEND_DOCUMENT));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // into the trickle
  if (c.key) {
    ASSERT_TRUE(window.key(c.key));
  }
  if (c.signalNumber) kill(window.pid(), c.signalNumber);
  // A wait that the user ends ends at once; the silence takes its 10 s.
  EXPECT_EQ(window.waitForExit(c.key || c.signalNumber ? 8 : 25), c.exitStatus) << window.standardError();
  EXPECT_NE(window.standardError().find(std::string(c.message) +
                                        "; job 42 was cancelled on the server, so nothing prints"),
            std::string::npos)
      << window.standardError();
  EXPECT_TRUE(ipp.waitFor(IPP_OP_CANCEL_JOB, LoopbackIppServer::kJobID, 5)) << window.standardError();
}

INSTANTIATE_TEST_SUITE_P(
    Trickles, WindowWhileSending,
    ::testing::Values(
        SendingCase{"Escape", Step::SendDocument, "Escape", 0, 4, "sending was cancelled"},
        SendingCase{"SIGINT", Step::SendDocument, nullptr, SIGINT, 4, "sending was cancelled"},
        SendingCase{"SIGTERM", Step::SendDocument, nullptr, SIGTERM, 1, "sending was ended by SIGTERM"},
        SendingCase{"SIGHUP", Step::SendDocument, nullptr, SIGHUP, 1, "sending was ended by SIGHUP"},
        SendingCase{"CreateJobTrickled", Step::CreateJob, nullptr, 0, 4, "stopped answering"}),
    [](const auto& info) { return std::string(info.param.name); });

struct SwitchCase {
  const char* name;
  const char* key;   // pressed during the switch (null: none)
  int signalNumber;  // sent then (0: none)
  int exitStatus;    // -1: the dialog stays up on the sample printer
};

void PrintTo(const SwitchCase& c, std::ostream* os) {
  *os << c.name;
}

// Switching from the sample printer to a queue whose PPD the server trickles: Escape and
// SIGINT end the switch long before its 4.5 s bound would (the printer event says it was
// cancelled, not that the server did not answer) and the dialog stays on the sample
// printer; SIGTERM and SIGHUP end the dialog as Cancel.
class WindowWhileSwitching : public WindowSendingTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(WindowWhileSwitching, EndsTheSwitch) {
  const SwitchCase& c = GetParam();
  LoopbackIppServer ipp("Office", SamplePPD());
  ASSERT_TRUE(ipp.started());
  ipp.answerAt(Step::PPD, Answer::Trickle);
  ipp.listQueue();
  WindowSession window(server, {"--sample"}, {{"CUPS_SERVER", ipp.address()}});
  ASSERT_NE(window.waitFor({"\"event\":\"painted\""}), "") << window.standardError();
  std::string layout = window.waitFor({"\"event\":\"layout\""});
  auto printer = RectOf(layout, "\"field\":\"printer\"");
  ASSERT_TRUE(printer) << layout;
  ASSERT_TRUE(window.click(*printer));
  ASSERT_NE(window.waitFor({"\"event\":\"printer-menu\"", "\"count\":1"}), "");
  ASSERT_TRUE(window.key("Return"));
  ASSERT_NE(window.waitFor({"\"event\":\"switching\""}), "") << window.standardError();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // into the trickle
  if (c.key) {
    ASSERT_TRUE(window.key(c.key));
  }
  if (c.signalNumber) kill(window.pid(), c.signalNumber);
  if (c.exitStatus >= 0) {
    EXPECT_EQ(window.waitForExit(8), c.exitStatus) << window.standardError();
    return;
  }
  std::string event = window.waitFor({"\"event\":\"printer\""}, 8000);
  EXPECT_NE(event.find(R"(the switch to \"Office\" was cancelled)"), std::string::npos) << event;
  EXPECT_EQ(event.find("\"name\":\"Office\""), std::string::npos) << event;
  // The dialog is still up: Escape now cancels it.
  ASSERT_TRUE(window.key("Escape"));
  EXPECT_EQ(window.waitForExit(8), 1) << window.standardError();
}

INSTANTIATE_TEST_SUITE_P(Stops, WindowWhileSwitching,
                         ::testing::Values(SwitchCase{"Escape", "Escape", 0, -1},
                                           SwitchCase{"SIGINT", nullptr, SIGINT, -1},
                                           SwitchCase{"SIGTERM", nullptr, SIGTERM, 1},
                                           SwitchCase{"SIGHUP", nullptr, SIGHUP, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
