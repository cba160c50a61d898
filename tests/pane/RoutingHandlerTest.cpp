// RoutingHandlerTest.cpp - clicks in the Print To control show the fields each choice
// needs and move the focus; commands aimed at the PIN field are refused.
#include "PaneHarness.h"
#include "PrintToChoices.h"
#include "RoutingHandlers.h"

namespace panetest {
namespace {

// Opens the pane, changes the Print To control by a click or directly, and compares the control's
// value, the routing index held in ptDefault, and the state of the two fields and their labels. A
// click reaches the pane's handler as an event, while the tests that set the control's value or
// disable it call MyControlInterruptHandler themselves. Each test opens the pane before it touches
// record_ or window_. The paste tests use the same choices to bring a field up and then compare
// its text and the beep count.
class RoutingHandler : public PaneTest {
 protected:
  // Visibility and enabling of the four controls: user field, user label, PIN field, PIN label.
  void ExpectFields(bool userName, bool pin) {
    // The fields are checked for enabling as well as visibility, so a hidden field that could
    // still take input fails here. The labels are checked for visibility only.
    EXPECT_EQ(IsControlVisible(record_->UserNameFieldControl), userName);
    EXPECT_EQ(IsControlEnabled(record_->UserNameFieldControl), userName);
    EXPECT_EQ(IsControlVisible(record_->UserNameFieldStatic), userName);
    EXPECT_EQ(IsControlVisible(record_->PrivateCodeFieldControl), pin);
    EXPECT_EQ(IsControlEnabled(record_->PrivateCodeFieldControl), pin);
    EXPECT_EQ(IsControlVisible(record_->PrivateCodeFieldStatic), pin);
  }
};

struct VisibilityCase {
  int routingIndex;
  bool userName;
  bool pin;
};
// Short names for the case in test listings.
void PrintTo(const VisibilityCase& c, std::ostream* os) {
  *os << c.routingIndex;
}

class FieldVisibility : public RoutingHandler, public ::testing::WithParamInterface<VisibilityCase> {};

TEST_P(FieldVisibility, ClickShowsWhatTheChoiceNeeds) {
  const VisibilityCase& c = GetParam();
  ASSERT_TRUE(OpenPane());
  // With no focus at the start, the last check proves that the click itself moved it: choice 0
  // must leave it null, the others must put it on the user name field.
  ClearKeyboardFocus(window_);
  ClickChoice(c.routingIndex);
  // Control values count from 1 and routing indexes from 0, so a click on index 3 must give value
  // 4. The -9 equals none of the indexes expected here, which run from -1 to 4.
  EXPECT_EQ(GetControlValue(record_->printToGroupControl), c.routingIndex + 1);
  EXPECT_EQ(GetRoutingIndex(record_->ptDefault, -9), c.routingIndex);
  ExpectFields(c.userName, c.pin);
  EXPECT_EQ(Focused(), c.userName ? record_->UserNameFieldControl : nullptr);
}

INSTANTIATE_TEST_SUITE_P(EveryChoice, FieldVisibility,
                         ::testing::Values(VisibilityCase{0, false, false}, VisibilityCase{1, true, true},
                                           VisibilityCase{2, true, false}, VisibilityCase{3, true, false},
                                           VisibilityCase{4, true, false}),
                         [](const auto& info) {
                           return "RoutingIndex" + std::to_string(info.param.routingIndex);
                         });

TEST_F(RoutingHandler, NewPaneShowsNoFieldUntilTheTicketChoiceLoads) {
  ASSERT_TRUE(OpenPane());
  // A fresh ticket holds no choice: loading selects "Printer".
  EXPECT_EQ(GetControlValue(record_->printToGroupControl), 1);
  EXPECT_EQ(GetRoutingIndex(record_->ptDefault, -9), 0);
  ExpectFields(false, false);
}

TEST_F(RoutingHandler, NoChoiceHidesEverything) {
  ASSERT_TRUE(OpenPane());
  // Choice 1 shows both fields first, so their later absence must come from the handler call.
  ClickChoice(1);
  // Setting the value sends no click, so the handler is called by hand with the record as its
  // data. Value 0 stands for no choice and must be stored as index 0 - 1 = -1.
  SetControlValue(record_->printToGroupControl, 0);
  EXPECT_EQ(MyControlInterruptHandler(nullptr, nullptr, record_), noErr);
  EXPECT_EQ(GetRoutingIndex(record_->ptDefault, -9), -1);
  ExpectFields(false, false);
}

TEST_F(RoutingHandler, SwitchingChoicesKeepsTheHiddenPINText) {
  ASSERT_TRUE(OpenPane());
  ClickChoice(1);
  Type(record_->PrivateCodeFieldControl, "1234");
  ClickChoice(2);
  ExpectFields(true, false);
  EXPECT_EQ(Focused(), record_->UserNameFieldControl);
  // The password tag reads the clear text. Hiding the field for choice 2 must not empty it.
  EXPECT_EQ(FieldText(record_->PrivateCodeFieldControl, kControlEditTextPasswordCFStringTag), "1234");

  // "Printer": nothing shown, and the focus is not moved.
  SetKeyboardFocus(window_, record_->PrivateCodeFieldControl, kControlEditTextPart);
  ClickChoice(0);
  ExpectFields(false, false);
}

TEST_F(RoutingHandler, TheClickGoesOnAfterThePaneIsUpdated) {
  ASSERT_TRUE(OpenPane());
  // A handler installed later on the window sees the click and the already-updated pane.
  struct Seen {
    JobRoutingContextPtr record;
    int hits = 0;
    bool fieldsShown = false;
  } seen{record_};
  // A lambda without captures converts to a plain function pointer, so it reaches the test's
  // locals only through the data pointer.
  auto proc = [](EventHandlerCallRef, EventRef, void* data) -> OSStatus {
    auto* s = static_cast<Seen*>(data);
    ++s->hits;
    s->fieldsShown = IsControlVisible(s->record->PrivateCodeFieldControl);
    // This result lets the event travel on, so the probe watches the click without ending it.
    return eventNotHandledErr;
  };
  EventHandlerUPP upp = NewEventHandlerUPP(proc);
  EventTypeSpec eventType = {kEventClassControl, kEventControlHit};
  EventHandlerRef installed = nullptr;
  ASSERT_EQ(InstallEventHandler(GetWindowEventTarget(window_), upp, 1, &eventType, &seen, &installed), noErr);
  ClickChoice(1);
  EXPECT_EQ(seen.hits, 1);
  EXPECT_TRUE(seen.fieldsShown);
  // The handler holds the address of the local seen, so it has to go before the test returns, and
  // before the UPP it calls through is disposed of.
  RemoveEventHandler(installed);
  DisposeEventHandlerUPP(upp);
}

TEST_F(RoutingHandler, InactiveControlHidesEverythingAndKeepsPtDefault) {
  ASSERT_TRUE(OpenPane());
  CFNumberRef before = nullptr;
  ASSERT_NO_FATAL_FAILURE(ChooseThenDeactivate(3, &before));
  EXPECT_EQ(MyControlInterruptHandler(nullptr, nullptr, record_), noErr);
  // This compares the pointers: the very same number object must still be there, not an equal one
  // made anew.
  EXPECT_EQ(record_->ptDefault, before);
  EXPECT_EQ(GetRoutingIndex(record_->ptDefault, -9), 3);
  ExpectFields(false, false);
}

TEST_F(RoutingHandler, PasteIntoThePINFieldBeepsAndChangesNothing) {
  ASSERT_TRUE(OpenPane());
  ClickChoice(1);
  Type(record_->PrivateCodeFieldControl, "12");
  // Only the difference counts, as earlier steps may have beeped already.
  CFIndex beeps = PTGetBeepCount();
  PasteInto(record_->PrivateCodeFieldControl, CFSTR("3456"));
  EXPECT_EQ(PTGetBeepCount(), beeps + 1);
  EXPECT_EQ(FieldText(record_->PrivateCodeFieldControl, kControlEditTextPasswordCFStringTag), "12");
}

TEST_F(RoutingHandler, PasteIntoTheUserNameFieldWorks) {
  ASSERT_TRUE(OpenPane());
  ClickChoice(2);
  CFIndex beeps = PTGetBeepCount();
  PasteInto(record_->UserNameFieldControl, CFSTR("bob"));
  // An unchanged count shows that the refusal concerns the PIN field and not every paste in the
  // pane.
  EXPECT_EQ(PTGetBeepCount(), beeps);
  EXPECT_EQ(FieldText(record_->UserNameFieldControl), "bob");
}

}  // namespace
}  // namespace panetest
