// PrintCheckTest.cpp - clicking Print with a required field missing focuses it, shows a
// stop alert and keeps the dialog open; otherwise the click goes on.
#include "PaneHarness.h"
#include "PrintButtonCheck.h"

namespace panetest {
namespace {

class PrintCheck : public PaneTest {
 protected:
  void SetUp() override {
    PaneTest::SetUp();
    // The host's own handling of the Print button comes last: count the clicks that reach it.
    EventTypeSpec eventType = {kEventClassControl, kEventControlHit};
    upp_ = NewEventHandlerUPP([](EventHandlerCallRef, EventRef event, void* data) -> OSStatus {
      ControlRef hit = nullptr;
      GetEventParameter(event, kEventParamDirectObject, typeControlRef, nullptr, sizeof hit, nullptr, &hit);
      auto* self = static_cast<PrintCheck*>(data);
      if (hit == self->printButton_) ++self->printsReached_;
      return eventNotHandledErr;
    });
    MakeDialog();
    ASSERT_EQ(InstallEventHandler(GetWindowEventTarget(window_), upp_, 1, &eventType, this, &installed_),
              noErr);
  }
  void TearDown() override {
    if (installed_) RemoveEventHandler(installed_);
    if (upp_) DisposeEventHandlerUPP(upp_);
    PaneTest::TearDown();
  }
  // Click Print; true when the click reached the dialog (printing goes on).
  bool ClickPrint() {
    int before = printsReached_;
    PTResetRecorded();
    Click(printButton_);
    return printsReached_ == before + 1;
  }

  EventHandlerUPP upp_ = nullptr;
  EventHandlerRef installed_ = nullptr;
  int printsReached_ = 0;
};

TEST_F(PrintCheck, PrinterChoicePrintsWithEmptyFields) {
  ASSERT_TRUE(OpenPane());
  ClickChoice(0);
  EXPECT_TRUE(ClickPrint());
  EXPECT_TRUE(RecordedAlerts().empty());
}

TEST_F(PrintCheck, HeldChoicesNeedAUserName) {
  ASSERT_TRUE(OpenPane());
  for (int choice : {2, 3, 4}) {
    ClickChoice(choice);
    SetKeyboardFocus(window_, cancelButton_, kControlFocusNoPart);
    EXPECT_FALSE(ClickPrint()) << choice;
    EXPECT_EQ(RecordedAlerts(), std::vector<std::string>{"Please enter a user name."});
    EXPECT_EQ(PTGetLastAlertType(), kAlertStopAlert);
    EXPECT_EQ(Focused(), record_->UserNameFieldControl);
  }
  // Any user name, spaces only included, is enough whatever the PIN holds.
  Type(record_->UserNameFieldControl, "  ");
  EXPECT_TRUE(ClickPrint());
  EXPECT_TRUE(RecordedAlerts().empty());
}

TEST_F(PrintCheck, ConfidentialPrintChecksTheUserNameFirstThenThePIN) {
  ASSERT_TRUE(OpenPane());
  ClickChoice(1);
  EXPECT_FALSE(ClickPrint());
  EXPECT_EQ(RecordedAlerts(), std::vector<std::string>{"Please enter a user name."});

  Type(record_->UserNameFieldControl, "carol");
  for (const char* pin : {"", "123"}) {
    SetKeyboardFocus(window_, record_->UserNameFieldControl, kControlEditTextPart);
    Type(record_->PrivateCodeFieldControl, pin);
    SetKeyboardFocus(window_, record_->UserNameFieldControl, kControlEditTextPart);
    EXPECT_FALSE(ClickPrint()) << "PIN " << pin;
    EXPECT_EQ(RecordedAlerts(),
              std::vector<std::string>{"Please enter a 4-digit PIN, using the numbers 1-6."});
    EXPECT_EQ(Focused(), record_->PrivateCodeFieldControl);
    CFStringRef empty = CFSTR("");
    SetControlData(record_->PrivateCodeFieldControl, 0, kControlEditTextCFStringTag, sizeof empty, &empty);
  }
  Type(record_->PrivateCodeFieldControl, "1234");
  EXPECT_TRUE(ClickPrint());
  EXPECT_TRUE(RecordedAlerts().empty());
}

TEST_F(PrintCheck, PINAlertFollowsTheRulesAndTheLanguage) {
  const void* languages[] = {CFSTR("French")};
  auto list =
      cf::CFRef<CFArrayRef>::adopt(CFArrayCreate(kCFAllocatorDefault, languages, 1, &kCFTypeArrayCallBacks));
  HostSetPreferredLanguages(list.get());
  ASSERT_TRUE(OpenPane("KorvaneSixDigit.ppd"));
  ClickChoice(1);
  Type(record_->UserNameFieldControl, "dan");
  Type(record_->PrivateCodeFieldControl, "1234");
  EXPECT_FALSE(ClickPrint());
  EXPECT_EQ(RecordedAlerts(),
            std::vector<std::string>{"Veuillez saisir un code PIN de 6 chiffres, avec les chiffres 1 à 9."});
}

// The field to complete has the focus by the time the alert is shown, not only after it.
TEST_F(PrintCheck, FocusMovesBeforeTheAlertIsShown) {
  struct Seen {
    WindowRef window;
    std::vector<ControlRef> focusAtAlert;
  } seen{window_, {}};
  HostSetAlertPresenter(
      [](AlertType, CFStringRef, CFStringRef, void* context) -> DialogItemIndex {
        auto* self = static_cast<Seen*>(context);
        ControlRef focus = nullptr;
        GetKeyboardFocus(self->window, &focus);
        self->focusAtAlert.push_back(focus);
        return kAlertStdAlertOKButton;
      },
      &seen);
  struct PresenterReset {
    ~PresenterReset() { HostSetAlertPresenter(nullptr, nullptr); }
  } reset;
  ASSERT_TRUE(OpenPane());
  ClickChoice(1);
  SetKeyboardFocus(window_, cancelButton_, kControlFocusNoPart);
  EXPECT_FALSE(ClickPrint());
  Type(record_->UserNameFieldControl, "erin");
  SetKeyboardFocus(window_, record_->UserNameFieldControl, kControlEditTextPart);
  EXPECT_FALSE(ClickPrint());
  EXPECT_EQ(seen.focusAtAlert,
            (std::vector<ControlRef>{record_->UserNameFieldControl, record_->PrivateCodeFieldControl}));
}

TEST_F(PrintCheck, OtherButtonsAreNeverExamined) {
  ASSERT_TRUE(OpenPane());
  ClickChoice(1);
  PTResetRecorded();
  Click(cancelButton_);
  EXPECT_TRUE(RecordedAlerts().empty());
}

TEST_F(PrintCheck, HandlerLetsOtherEventsAndMissingStateThrough) {
  ASSERT_TRUE(OpenPane());
  ClickChoice(2);
  EventRef event = nullptr;
  ASSERT_EQ(CreateEvent(nullptr, kEventClassCommand, kEventCommandProcess, 0, 0, &event), noErr);
  EXPECT_EQ(printButtonEventHandler(nullptr, event, record_), eventNotHandledErr);
  ReleaseEvent(event);
  ASSERT_EQ(CreateEvent(nullptr, kEventClassControl, kEventControlHit, 0, 0, &event), noErr);
  EXPECT_EQ(printButtonEventHandler(nullptr, event, record_), eventNotHandledErr) << "no control parameter";
  ControlRef hit = printButton_;
  SetEventParameter(event, kEventParamDirectObject, typeControlRef, sizeof hit, &hit);
  CFNumberRef held = record_->ptDefault;
  record_->ptDefault = nullptr;
  EXPECT_EQ(printButtonEventHandler(nullptr, event, record_), eventNotHandledErr) << "no routing index";
  record_->ptDefault = held;
  EXPECT_EQ(printButtonEventHandler(nullptr, event, record_), noErr) << "user name missing";
  ReleaseEvent(event);
}

}  // namespace
}  // namespace panetest
