// InterruptedCreateJobTest.cpp - Cancel while the server has made the job but not yet
// answered Create-Job: whether the answer comes late or never, the job that the server
// made is found and cancelled, so that nothing is left behind on the server. The server
// is a private cupsd behind a relay that holds back Create-Job's answer.
#include <DelayingProxy.h>
#include <PrivateCupsd.h>
#include <signal.h>

#include <thread>

#include "CupsJobs.h"
#include "LiveObjects.h"
#include "ProgramRunner.h"

namespace {

using testsupport::DelayingProxy;
using testsupport::PrivateCupsd;

std::string Dump(const ProgramResult& r) {
  return "exit " + std::to_string(r.exitStatus) + " after " + std::to_string(r.seconds) + " s\nstdout:\n" +
         r.out + "stderr:\n" + r.err;
}

struct HeldAnswerCase {
  const char* name;
  double delaySeconds;  // when Create-Job's answer passes (negative: never)
};

void PrintTo(const HeldAnswerCase& c, std::ostream* os) {
  *os << c.name;
}

class CancelWhileCreateJobIsAnswered : public ::testing::TestWithParam<HeldAnswerCase> {};

TEST_P(CancelWhileCreateJobIsAnswered, LeavesNoJobBehind) {
  SKIP_UNLESS_BUNDLE_BUILT();
  SKIP_UNLESS_CUPSD_INSTALLED();
  const HeldAnswerCase& c = GetParam();
  PrivateCupsd cupsd;
  ASSERT_TRUE(cupsd.started()) << cupsd.error();
  ASSERT_TRUE(cupsd.addSampleQueue()) << cupsd.error();
  DelayingProxy proxy(cupsd.socketPath(), c.delaySeconds);
  ASSERT_TRUE(proxy.listening());
  auto interrupt = [&](pid_t pid) {
    if (!proxy.waitForCreateJob(20)) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the server has made the job
    kill(pid, SIGINT);
  };
  ProgramResult r = RunPrintDialog({"--script", "-", "-d", "Office"}, "print\n",
                                   {{"CUPS_SERVER", proxy.address()}}, /*timeoutSeconds=*/30, interrupt);
  EXPECT_EQ(r.exitStatus, 4) << Dump(r);
  int job = NewestJob(cupsd, "Office");
  ASSERT_GT(job, 0) << "the server made no job\n" << Dump(r);
  EXPECT_NE(r.err.find("printdialog: sending was cancelled; job " + std::to_string(job) +
                       " was cancelled on the server, so nothing prints\n"),
            std::string::npos)
      << Dump(r);
  for (const JobAttributeMap& each : JobsAsSeenBy(cupsd, "Office", nullptr))
    EXPECT_EQ(each.at("job-state"), "canceled") << "job " << each.at("job-id") << " was left behind\n"
                                                << Dump(r);
}

INSTANTIATE_TEST_SUITE_P(HeldAnswers, CancelWhileCreateJobIsAnswered,
                         ::testing::Values(HeldAnswerCase{"AnswerComesLate", 1.0},
                                           HeldAnswerCase{"AnswerNeverComes", -1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
