// AlertsTest.cpp - alerts and beeps: recorded without a presenter, else presented.
#include "ToolboxFixture.h"

namespace {

// Checks the two ways an alert or beep can go. Without a presenter it is recorded, the PT calls
// read the record back, and the alert answers OK. With presenters set, they are called instead and
// the record stays empty. Presented is the context that both presenters fill in, passed as a plain
// pointer to a local of the test. Its starting values differ from what the test expects, so a
// presenter that is not called makes the test fail.
struct Presented {
  AlertType type = -1;
  std::string message;
  bool hadExplanation = true;
  int beeps = 0;
  short duration = 0;
};

DialogItemIndex presentAlert(AlertType type, CFStringRef message, CFStringRef explanation, void* context) {
  auto* seen = static_cast<Presented*>(context);
  seen->type = type;
  char buffer[256] = {};
  CFStringGetCString(message, buffer, sizeof buffer, kCFStringEncodingUTF8);
  seen->message = buffer;
  seen->hadExplanation = explanation != nullptr;
  // Deliberately not the OK button that an alert answers without a presenter, so the test can tell
  // that this answer is passed on to the caller.
  return kAlertStdAlertCancelButton;
}

void presentBeep(short duration, void* context) {
  auto* seen = static_cast<Presented*>(context);
  ++seen->beeps;
  seen->duration = duration;
}

}  // namespace

TEST_F(ToolboxTest, AlertsAndBeepsAreRecordedWithoutAPresenter) {
  // -1 stands for no alert recorded yet, and the test relies on starting from that state.
  EXPECT_EQ(-1, PTGetLastAlertType());
  for (const char* text :
       {"Please enter a user name.", "Please enter a 4-digit PIN, using the numbers 1-6."}) {
    DialogRef alert = nullptr;
    ASSERT_EQ(noErr, CreateStandardAlert(kAlertStopAlert, StringOf(text).get(), nullptr, nullptr, &alert));
    DialogItemIndex item = 0;
    ASSERT_EQ(noErr, RunStandardAlert(alert, nullptr, &item));
    EXPECT_EQ(kAlertStdAlertOKButton, item);
  }
  // The array is the caller's to release, but the strings in it are only borrowed, so they are
  // compared before the release.
  CFArrayRef messages = PTCopyRecordedAlertMessages();
  ASSERT_EQ(2, CFArrayGetCount(messages));
  EXPECT_EQ("Please enter a user name.",
            TextOf(static_cast<CFStringRef>(CFArrayGetValueAtIndex(messages, 0))));
  EXPECT_EQ("Please enter a 4-digit PIN, using the numbers 1-6.",
            TextOf(static_cast<CFStringRef>(CFArrayGetValueAtIndex(messages, 1))));
  CFRelease(messages);
  EXPECT_EQ(kAlertStopAlert, PTGetLastAlertType());
  SysBeep(10);
  SysBeep(10);
  EXPECT_EQ(2, PTGetBeepCount());
  // Clears beeps and messages together, as the next checks show; the message array is then empty
  // rather than null.
  PTResetRecorded();
  EXPECT_EQ(0, PTGetBeepCount());
  messages = PTCopyRecordedAlertMessages();
  EXPECT_EQ(0, CFArrayGetCount(messages));
  CFRelease(messages);
}

TEST_F(ToolboxTest, AlertHoldsItsOwnCopyOfTheText) {
  auto text = cf::CFRef<CFMutableStringRef>::adopt(CFStringCreateMutable(kCFAllocatorDefault, 0));
  CFStringAppendCString(text.get(), "original", kCFStringEncodingUTF8);
  DialogRef alert = nullptr;
  ASSERT_EQ(noErr, CreateStandardAlert(kAlertNoteAlert, text.get(), nullptr, nullptr, &alert));
  // The change falls between creating and running the alert, so an alert that merely kept a
  // reference would record "original changed".
  CFStringAppendCString(text.get(), " changed", kCFStringEncodingUTF8);
  ASSERT_EQ(noErr, RunStandardAlert(alert, nullptr, nullptr));
  CFArrayRef messages = PTCopyRecordedAlertMessages();
  EXPECT_EQ("original", TextOf(static_cast<CFStringRef>(CFArrayGetValueAtIndex(messages, 0))));
  CFRelease(messages);
  EXPECT_EQ(kAlertNoteAlert, PTGetLastAlertType());
}

TEST_F(ToolboxTest, PresentersShowAlertsAndBeeps) {
  Presented seen;
  HostSetAlertPresenter(presentAlert, &seen);
  HostSetBeepPresenter(presentBeep, &seen);
  DialogRef alert = nullptr;
  ASSERT_EQ(noErr, CreateStandardAlert(kAlertStopAlert, StringOf("Please enter a user name.").get(), nullptr,
                                       nullptr, &alert));
  DialogItemIndex item = 0;
  ASSERT_EQ(noErr, RunStandardAlert(alert, nullptr, &item));
  EXPECT_EQ(kAlertStdAlertCancelButton, item);
  EXPECT_EQ(kAlertStopAlert, seen.type);
  EXPECT_EQ("Please enter a user name.", seen.message);
  EXPECT_FALSE(seen.hadExplanation);
  SysBeep(10);
  EXPECT_EQ(1, seen.beeps);
  EXPECT_EQ(10, seen.duration);
  // What a presenter has shown is not recorded as well: the count stays 0 and the last type stays
  // -1.
  EXPECT_EQ(0, PTGetBeepCount());
  EXPECT_EQ(-1, PTGetLastAlertType());
}

TEST_F(ToolboxTest, AlertCallsRefuseBadArguments) {
  // Starts as a non-null junk value, so that the null check after the refused call proves the call
  // cleared it.
  DialogRef alert = reinterpret_cast<DialogRef>(&alert);
  EXPECT_EQ(paramErr, CreateStandardAlert(kAlertStopAlert, nullptr, nullptr, nullptr, &alert));
  EXPECT_EQ(nullptr, alert);
  EXPECT_EQ(paramErr, CreateStandardAlert(kAlertStopAlert, StringOf("x").get(), nullptr, nullptr, nullptr));
  EXPECT_EQ(paramErr, CreateStandardAlert(7, StringOf("x").get(), nullptr, nullptr, &alert));
  EXPECT_EQ(paramErr, RunStandardAlert(nullptr, nullptr, nullptr));
  // An alert that is never run is given back.
  ASSERT_EQ(noErr, CreateStandardAlert(kAlertCautionAlert, StringOf("x").get(), StringOf("why").get(),
                                       nullptr, &alert));
  DisposeDialog(alert);
  // The variable still holds the old pointer, so the toolbox has to recognise a disposed alert and
  // refuse it.
  EXPECT_EQ(paramErr, RunStandardAlert(alert, nullptr, nullptr));
}
