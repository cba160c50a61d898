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

  // Put text into a field as a ticket would, past its key filter.
  void SetFieldText(ControlRef field, const char* text) {
    cf::CFRef<CFStringRef> string = Str(text);
    CFStringRef raw = string.get();
    ASSERT_EQ(SetControlData(field, 0, kControlEditTextCFStringTag, sizeof raw, &raw), noErr);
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
  // White space alone is no name the printer's panel could list the job by.
  for (const char* blank : {"  ", "\t", "\xC2\xA0", "\xE3\x80\x80 "}) {
    SetFieldText(record_->UserNameFieldControl, blank);
    EXPECT_FALSE(ClickPrint()) << "name of white space only";
    EXPECT_EQ(RecordedAlerts(), std::vector<std::string>{"Please enter a user name."});
  }
  // Any other name is enough, whatever the PIN holds.
  SetFieldText(record_->UserNameFieldControl, " a ");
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
  DisableControl(record_->printToGroupControl);
  EXPECT_EQ(printButtonEventHandler(nullptr, event, record_), eventNotHandledErr) << "no active choice";
  EnableControl(record_->printToGroupControl);
  EXPECT_EQ(printButtonEventHandler(nullptr, event, record_), noErr) << "user name missing";
  ReleaseEvent(event);
}

// The PIN that goes with the job keeps every rule, however it came into the field (a
// ticket can hold any text): its length exactly, and each character within the range.
TEST_F(PrintCheck, PINMustKeepTheLengthAndTheRange) {
  struct Case {
    const char* ppd;
    const char* pin;
    bool prints;
  } cases[] = {
      {"KorvaneSample.ppd", "1234", true},    {"KorvaneSample.ppd", "9z9z", false},
      {"KorvaneSample.ppd", "1237", false},   {"KorvaneSample.ppd", "0123", false},
      {"KorvaneSample.ppd", "123456", false},  // a 6-digit PIN in a 4-digit field
      {"KorvaneSample.ppd", "12345", false},  {"KorvaneSample.ppd", "123", false},
      {"KorvaneTildePIN.ppd", "a}~", true},   {"KorvaneTildePIN.ppd", "a`~", false},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(OpenPane(c.ppd));
    SetTicketString(session_, "PrintTo", "JRConf");
    SetTicketString(session_, "JRUSERNAME", "ann");
    SetTicketString(session_, "JRHOLDKEY", c.pin);
    ASSERT_EQ(table()->Sync(context_, session_, true), noErr);
    EXPECT_EQ(FieldText(record_->PrivateCodeFieldControl, kControlEditTextPasswordCFStringTag), c.pin);
    EXPECT_EQ(ClickPrint(), c.prints) << c.ppd << " PIN " << c.pin;
    if (!c.prints) {
      EXPECT_EQ(RecordedAlerts().size(), 1u) << c.pin;
      EXPECT_EQ(Focused(), record_->PrivateCodeFieldControl) << c.pin;
    }
    ClosePane();
    EmptyUserPane();
  }
}

// The highest printable character, "~", is a PIN character like any other.
TEST_F(PrintCheck, TildeRangeIsTypedAndPrints) {
  ASSERT_TRUE(OpenPane("KorvaneTildePIN.ppd"));
  ClickChoice(1);
  Type(record_->UserNameFieldControl, "ann");
  Type(record_->PrivateCodeFieldControl, "~a`|");
  EXPECT_EQ(FieldText(record_->PrivateCodeFieldControl, kControlEditTextPasswordCFStringTag), "~a|");
  EXPECT_TRUE(ClickPrint());
}

// A value set without an event leaves ptDefault behind the control: the check follows
// the control, as the ticket does.
TEST_F(PrintCheck, FollowsTheControlNotTheHeldIndex) {
  ASSERT_TRUE(OpenPane());
  ClickChoice(0);
  SetControlValue(record_->printToGroupControl, 3);  // Repeat Print, no event
  EXPECT_FALSE(ClickPrint()) << "Repeat Print needs a user name";
  EXPECT_EQ(RecordedAlerts(), std::vector<std::string>{"Please enter a user name."});
  ClickChoice(2);
  SetControlValue(record_->printToGroupControl, 1);  // Printer, no event
  EXPECT_TRUE(ClickPrint());
}

// The alert's status says whether the user saw it: 0 once it was shown, else why not.
TEST_F(PrintCheck, StopAlertReportsWhetherItWasShown) {
  ASSERT_TRUE(OpenPane());
  PTResetRecorded();
  EXPECT_EQ(PostStopAlert(CFSTR("Please enter a user name."), record_->theBundleRef), noErr);
  EXPECT_EQ(RecordedAlerts(), std::vector<std::string>{"Please enter a user name."});
  PTResetRecorded();
  EXPECT_NE(PostStopAlert(nullptr, record_->theBundleRef), noErr) << "no message: no alert";
  EXPECT_TRUE(RecordedAlerts().empty());
}

}  // namespace
}  // namespace panetest
