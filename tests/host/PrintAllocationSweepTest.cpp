// PrintAllocationSweepTest.cpp - memory running out at each point between the click on
// Print and the job: either the job is the one that a run without failures sends, or no
// job goes out and the outcome says so. The Print check's alerts are swept the same way.
#include <map>

#include "LiveObjects.h"
#include "PrintDialog.h"

namespace {

class SilentPresenter : public host::DialogPresenter {
 public:
  void beep() override {}
  void alert(const std::string&, const std::string&) override {}
};

struct SweepCase {
  const char* name;
  const char* choice;
  const char* userName;  // typed into the user-name field when not null
  const char* pin;       // typed into the PIN field when not null
  bool prints;           // without failures the job goes out (else the Print check alerts)
};

void PrintTo(const SweepCase& c, std::ostream* os) {
  *os << c.name;
}

using Options = std::map<std::string, std::string>;

struct Outcome {
  bool sent = false;  // Print went through and print() made the job (offline: all but the sending)
  Options job;        // the job's options
  Options ticket;     // the ticket it was made from (the PIN, which goes as the job password)
  int exitStatus = host::kExitCancelled;  // what printdialog would end with
  CFIndex allocations = 0;                // made by the Print phase
};

// Fill the pane without failures, then click Print (and print) with the failAt-th
// allocation of that phase failing (0: none).
Outcome RunPrint(const SweepCase& c, CFIndex failAt) {
  Outcome outcome;
  host::DialogSettings options;
  options.pluginsDir = TEST_PLUGIN_DIR;
  host::DialogSession session;
  std::string error;
  if (!session.open(options, error)) {
    ADD_FAILURE() << error;
    return outcome;
  }
  SilentPresenter presenter;
  host::PrintDialog dialog(options, session, presenter);
  if (!dialog.open(error)) {
    ADD_FAILURE() << error;
    return outcome;
  }
  dialog.showPane(true);
  dialog.click(c.choice);
  if (c.userName) dialog.typeText(c.userName);
  if (c.pin) {
    dialog.key(9);
    dialog.typeText(c.pin);
  }

  PTFailAllocationAfter(failAt);
  PTResetAllocationCount();
  dialog.clickControl(dialog.printButton());
  if (dialog.outcome() == host::DialogOutcome::PrintRequested) {
    host::PrintResult result = dialog.print();
    outcome.exitStatus = result.exitStatus;
    // The sample printer is offline: a job that went all the way ends with kExitOffline.
    outcome.sent = result.exitStatus == host::kExitOffline;
    if (outcome.sent) outcome.job = Options(result.options.begin(), result.options.end());
  }
  outcome.allocations = PTGetAllocationCount();
  PTFailAllocationAfter(0);
  if (outcome.sent) outcome.ticket = dialog.ticketEntries();
  dialog.close(outcome.sent ? noErr : host::kDialogCancelledStatus);
  return outcome;
}

class PrintAllocationSweep : public ::testing::TestWithParam<SweepCase> {};

TEST_P(PrintAllocationSweep, EveryFailureSendsTheRightJobOrNone) {
  SKIP_UNLESS_BUNDLE_BUILT();
  CFIndex live = PTGetLiveObjectCount();
  CFIndex toolbox = PTGetLiveToolboxObjectCount();
  const SweepCase& c = GetParam();
  Outcome expected = RunPrint(c, 0);
  ASSERT_GT(expected.allocations, 0);
  ASSERT_EQ(expected.sent, c.prints);
  for (CFIndex n = 1; n <= expected.allocations; ++n) {
    Outcome outcome = RunPrint(c, n);
    if (outcome.sent) {
      EXPECT_EQ(outcome.job, expected.job) << "allocation " << n << " failing changed the job";
      EXPECT_EQ(outcome.ticket, expected.ticket) << "allocation " << n << " failing changed the ticket";
    } else {
      EXPECT_NE(outcome.exitStatus, host::kExitPrinted) << "allocation " << n;
      EXPECT_NE(outcome.exitStatus, host::kExitOffline) << "allocation " << n;
    }
    ASSERT_EQ(PTGetLiveObjectCount(), live) << "allocation " << n << " failing leaked CF objects";
    ASSERT_EQ(PTGetLiveToolboxObjectCount(), toolbox)
        << "allocation " << n << " failing leaked toolbox objects";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Choices, PrintAllocationSweep,
    ::testing::Values(SweepCase{"confidential", "Confidential Print", "Ann Lee", "1234", true},
                      SweepCase{"repeat", "Repeat Print", "Bo", nullptr, true},
                      SweepCase{"printer", "Printer", nullptr, nullptr, true},
                      SweepCase{"alert for the user name", "Confidential Print", nullptr, nullptr, false},
                      SweepCase{"alert for the PIN", "Confidential Print", "Ann", "12", false}),
    [](const auto& info) { return std::to_string(info.index); });

}  // namespace
