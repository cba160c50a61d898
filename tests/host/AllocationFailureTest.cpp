// AllocationFailureTest.cpp - the dialog with each platform allocation failing in turn:
// opening, the user's request and closing never crash, and leave nothing alive.
#include "LiveObjects.h"
#include "PrintDialog.h"

namespace {

class SilentPresenter : public host::DialogPresenter {
 public:
  void beep() override {}
  void alert(const std::string&, const std::string&) override {}
};

// Returns the number of platform allocations the whole request made.
CFIndex RunRequest(const host::DialogSettings& options) {
  host::DialogSession session;
  std::string error;
  if (session.open(options, error)) {
    SilentPresenter presenter;
    host::PrintDialog dialog(options, session, presenter);
    if (dialog.open(error)) {
      dialog.showPane(true);
      dialog.click("Confidential Print");
      dialog.typeText("Ann");
      dialog.key(9);
      dialog.typeText("1234");
      dialog.summary();
      dialog.state();
      dialog.ticketEntries();
      dialog.clickControl(dialog.printButton());
    }
    dialog.close(noErr);
  }
  return PTGetAllocationCount();
}

TEST(AllocationFailureTest, EachAllocationFailingInTurn) {
  SKIP_UNLESS_BUNDLE_BUILT();
  CFIndex live = PTGetLiveObjectCount();
  CFIndex toolbox = PTGetLiveToolboxObjectCount();
  host::DialogSettings options;
  options.pluginsDir = TEST_PLUGIN_DIR;
  bool reachedTheEnd = false;
  for (CFIndex n = 1; n < 100000 && !reachedTheEnd; ++n) {
    PTFailAllocationAfter(n);
    reachedTheEnd = RunRequest(options) < n;  // no allocation failed: every point was tried
    PTFailAllocationAfter(0);
    ASSERT_EQ(PTGetLiveObjectCount(), live) << "allocation " << n << " failing leaked CF objects";
    ASSERT_EQ(PTGetLiveToolboxObjectCount(), toolbox)
        << "allocation " << n << " failing leaked toolbox objects";
  }
  EXPECT_TRUE(reachedTheEnd);
}

}  // namespace

namespace {

// Alerts are kept, so that a test can read what the dialog said.
class RecordingPresenter : public host::DialogPresenter {
 public:
  void beep() override {}
  void alert(const std::string& message, const std::string&) override { alerts.push_back(message); }
  std::vector<std::string> alerts;
};

// An allocation that fails while the user's input is read is reported as that, never as
// input that is wrong (text that is not UTF-8, copies that are no number).
TEST(AllocationFailureTest, AFailedAllocationIsNeverBlamedOnTheInput) {
  SKIP_UNLESS_BUNDLE_BUILT();
  host::DialogSettings options;
  options.pluginsDir = TEST_PLUGIN_DIR;
  bool reachedTheEnd = false;
  for (CFIndex n = 1; n < 10000 && !reachedTheEnd; ++n) {
    host::DialogSession session;
    std::string error;
    ASSERT_TRUE(session.open(options, error)) << error;
    RecordingPresenter presenter;
    host::PrintDialog dialog(options, session, presenter);
    ASSERT_TRUE(dialog.open(error)) << error;
    dialog.showPane(true);
    dialog.click("Printer");
    PTFailAllocationAfter(n);
    std::string pasted = dialog.paste("Ann");
    dialog.clickControl(dialog.printButton());
    reachedTheEnd = PTGetAllocationCount() < n;
    PTFailAllocationAfter(0);
    EXPECT_NE(pasted, "the text is not UTF-8") << "allocation " << n;
    for (const std::string& alert : presenter.alerts)
      EXPECT_EQ(alert.find("Copies must be"), std::string::npos) << "allocation " << n << ": " << alert;
    dialog.close(noErr);
  }
  EXPECT_TRUE(reachedTheEnd);
}

}  // namespace
