// AllocationFailureTest.cpp - every CF allocation that the toolbox makes failing in turn:
// a status comes back, nothing half-made stays behind, nothing leaks.
#include "ToolboxFixture.h"

namespace {

// Titles, texts, menu items and an alert; the number of calls that failed.
int exercise(WindowRef window, CFStringRef text) {
  int failures = 0;
  const Rect bounds{0, 0, 20, 100};
  ControlRef button = nullptr;
  if (CreatePushButtonControl(window, &bounds, text, &button) != noErr) {
    ++failures;
    EXPECT_EQ(nullptr, button);
  }
  ControlRef field = nullptr;
  // There is no early return: after a failure the calls below go on with whatever field holds, and
  // have to answer with a status. One failed allocation can therefore add more than one to the
  // count.
  if (CreateEditUnicodeTextControl(window, &bounds, text, true, nullptr, &field) != noErr) ++failures;
  CFStringRef got = nullptr;
  if (GetControlData(field, 0, kControlEditTextCFStringTag, sizeof got, &got, nullptr) == noErr) {
    CFRelease(got);
  } else {
    ++failures;
  }
  if (SetControlTitleWithCFString(field, text) != noErr) ++failures;
  if (CopyControlTitleAsCFString(field, &got) == noErr) {
    CFRelease(got);
  } else {
    ++failures;
  }
  MenuRef menu = nullptr;
  CreateNewMenu(1, 0, &menu);
  if (AppendMenuItemTextWithCFString(menu, text, 0, 0, nullptr) != noErr) ++failures;
  ReleaseMenu(menu);
  DialogRef alert = nullptr;
  if (CreateStandardAlert(kAlertStopAlert, text, text, nullptr, &alert) == noErr) {
    // No DisposeDialog follows, so running the alert must also release it; the caller's comparison
    // of live objects would show one left over.
    RunStandardAlert(alert, nullptr, nullptr);
  } else {
    ++failures;
  }
  CFArrayRef messages = PTCopyRecordedAlertMessages();
  if (messages) {
    CFRelease(messages);
  } else {
    ++failures;
  }
  // After a failed creation this is a null control, which disposal has to put up with.
  DisposeControl(button);
  DisposeControl(field);
  return failures;
}

}  // namespace

TEST_F(ToolboxTest, EachAllocationFailingInTurnGivesAStatusAndLeaksNothing) {
  auto text = cf::CFRef<CFMutableStringRef>::adopt(CFStringCreateMutable(kCFAllocatorDefault, 0));
  CFStringAppendCString(text.get(), "Verify Print", kCFStringEncodingUTF8);
  // Counted after text is made, so that text belongs to the baseline.
  const CFIndex cfBefore = PTGetLiveObjectCount();
  const CFIndex toolboxBefore = PTGetLiveToolboxObjectCount();
  // A first run without failures shows that each call can succeed, so later failures come from the
  // injected ones.
  ASSERT_EQ(0, exercise(window, text.get()));
  for (CFIndex n = 1; n < 200; ++n) {
    PTResetRecorded();
    PTFailAllocationAfter(n);
    const int failures = exercise(window, text.get());
    // Switched off before the checks, so that neither they nor a later test run with a failure
    // pending.
    PTFailAllocationAfter(0);
    EXPECT_EQ(cfBefore, PTGetLiveObjectCount()) << "allocation " << n;
    EXPECT_EQ(toolboxBefore, PTGetLiveToolboxObjectCount()) << "allocation " << n;
    if (failures == 0) {
      // If injection did nothing, the first round would end without failures at n = 1 and the test
      // would pass having tried nothing.
      EXPECT_GT(n, 5) << "too few allocations failed";
      break;  // past the last allocation
    }
  }
}
