// ClicksTest.cpp - clicks: the control's own tracking first, then the control-hit event.
#include <vector>

#include "ToolboxFixture.h"

namespace {

// Seen by a control-hit handler: the control hit, the group's value at that moment.
struct Hit {
  // Grows in step with groupValues, one entry per hit, so equal indexes belong to the same event.
  // The pointers are only compared, since a control may be gone by then.
  std::vector<ControlRef> controls;
  std::vector<SInt16> groupValues;
  // Stays null in the tests without a radio group, which do not look at groupValues.
  ControlRef group = nullptr;
  // By default the handler passes the event on to the next one; noErr ends its journey here.
  OSStatus answer = eventNotHandledErr;
  // When set, the handler disposes of this window in the middle of the click.
  WindowRef disposeWindow = nullptr;
};

OSStatus hitHandler(EventHandlerCallRef, EventRef event, void* data) {
  auto* hit = static_cast<Hit*>(data);
  if (GetEventClass(event) != kEventClassControl || GetEventKind(event) != kEventControlHit)
    return eventNotHandledErr;
  ControlRef control = nullptr;
  if (GetEventParameter(event, kEventParamDirectObject, typeControlRef, nullptr, sizeof control, nullptr,
                        &control) != noErr)
    return eventNotHandledErr;
  hit->controls.push_back(control);
  // Read while the event is being handled, because the value after the click would not show
  // whether the selection came before or after the hit.
  hit->groupValues.push_back(GetControlValue(hit->group));
  // Comes after the control and value are noted, as the control may go with its window.
  if (hit->disposeWindow) DisposeWindow(hit->disposeWindow);
  return hit->answer;
}

class ClicksTest : public ToolboxTest {
 protected:
  void SetUp() override {
    ToolboxTest::SetUp();
    upp = NewEventHandlerUPP(hitHandler);
  }
  void TearDown() override {
    // The application's target is not tied to the test window, so its handler must be taken off by
    // hand, or it would keep a pointer to a finished test's Hit. This comes before the UPP it uses
    // is disposed of.
    if (appHandler) RemoveEventHandler(appHandler);
    DisposeEventHandlerUPP(upp);
    ToolboxTest::TearDown();
  }
  void installOn(ControlRef control, Hit* hit) {
    const EventTypeSpec eventType{kEventClassControl, kEventControlHit};
    ASSERT_EQ(noErr, InstallEventHandler(GetControlEventTarget(control), upp, 1, &eventType, hit, nullptr));
  }
  // A radio group of count buttons whose hits go to hit.
  ControlRef makeWatchedRadioGroup(int count, ControlRef* buttons, Hit* hit) {
    // The handler sits on the group, not on the buttons: a click on a button reaches it by
    // travelling upwards, with the button still named as the control hit.
    ControlRef group = makeRadioGroup(count, buttons);
    hit->group = group;
    installOn(group, hit);
    return group;
  }
  void installOnApplication(Hit* hit) {
    const EventTypeSpec eventType{kEventClassControl, kEventControlHit};
    ASSERT_EQ(noErr, InstallEventHandler(GetApplicationEventTarget(), upp, 1, &eventType, hit, &appHandler));
  }
  EventHandlerUPP upp = nullptr;
  EventHandlerRef appHandler = nullptr;
};

}  // namespace

TEST_F(ClicksTest, RadioButtonSelectsItselfBeforeTheGroupHearsOfIt) {
  ControlRef buttons[5];
  Hit hit;
  makeWatchedRadioGroup(5, buttons, &hit);
  ControlPartCode part = 0;
  ASSERT_EQ(noErr, HIViewSimulateClick(buttons[1], kControlNoPart, 0, &part));
  EXPECT_EQ(kControlRadioButtonPart, part);
  ASSERT_EQ(noErr, HIViewSimulateClick(buttons[3], kControlNoPart, 0, nullptr));
  EXPECT_EQ((std::vector<ControlRef>{buttons[1], buttons[3]}), hit.controls);
  // The group's value is the selected button's position counted from 1: buttons[1] gives 2 and
  // buttons[3] gives 4, already in place when the handler ran.
  EXPECT_EQ((std::vector<SInt16>{2, 4}), hit.groupValues);
  EXPECT_EQ(0, GetControlValue(buttons[1]));
  EXPECT_EQ(1, GetControlValue(buttons[3]));
}

TEST_F(ClicksTest, CheckBoxToggles) {
  const Rect bounds{0, 0, 18, 100};
  ControlRef box = NewControl(window, &bounds, nullptr, true, 0, 0, 1, kControlCheckBoxProc, 0);
  // The box starts at 0, so three clicks lead to 1, 0 and 1.
  for (SInt16 expected : {1, 0, 1}) {
    ASSERT_EQ(noErr, HIViewSimulateClick(box, kControlCheckBoxPart, 0, nullptr));
    EXPECT_EQ(expected, GetControlValue(box));
  }
  ControlRef manual = nullptr;
  // The false turns automatic toggling off: the click still succeeds, but the value stays 0 until
  // the program sets it.
  ASSERT_EQ(noErr, CreateCheckBoxControl(window, &bounds, nullptr, 0, false, &manual));
  ASSERT_EQ(noErr, HIViewSimulateClick(manual, kControlCheckBoxPart, 0, nullptr));
  EXPECT_EQ(0, GetControlValue(manual));
}

TEST_F(ClicksTest, HitTravelsToTheApplicationUnlessAHandlerEndsIt) {
  ControlRef print = makePushButton("Print");
  Hit onButton, onApplication;
  installOnApplication(&onApplication);
  installOn(print, &onButton);
  ASSERT_EQ(noErr, HIViewSimulateClick(print, kControlButtonPart, 0, nullptr));
  // The button's handler declines the first click, so both handlers hear of it. After the second,
  // the button's count is 2 and the application's is still 1.
  EXPECT_EQ(1u, onButton.controls.size());
  EXPECT_EQ((std::vector<ControlRef>{print}), onApplication.controls);  // the host's own handling comes last
  onButton.answer = noErr;                                              // the check consumes the click
  ASSERT_EQ(noErr, HIViewSimulateClick(print, kControlButtonPart, 0, nullptr));
  EXPECT_EQ(2u, onButton.controls.size());
  EXPECT_EQ(1u, onApplication.controls.size());
}

TEST_F(ClicksTest, DisabledOrHiddenControlsAreNotClicked) {
  ControlRef buttons[2];
  Hit hit;
  ControlRef group = makeWatchedRadioGroup(2, buttons, &hit);
  ASSERT_EQ(noErr, DisableControl(group));
  // A value no click here reports, so the check below proves that part is written even when
  // nothing was hit.
  ControlPartCode part = 99;
  ASSERT_EQ(noErr, HIViewSimulateClick(buttons[0], kControlNoPart, 0, &part));
  EXPECT_EQ(kControlNoPart, part);
  // Enabled again first, so that only being hidden can stop the second click.
  ASSERT_EQ(noErr, EnableControl(group));
  ASSERT_EQ(noErr, SetControlVisibility(buttons[0], false, true));
  ASSERT_EQ(noErr, HIViewSimulateClick(buttons[0], kControlNoPart, 0, &part));
  EXPECT_TRUE(hit.controls.empty());
  // The control's own tracking was held back too, not just the event: no button got selected.
  EXPECT_EQ(0, GetControlValue(group));
  EXPECT_EQ(controlHandleInvalidErr, HIViewSimulateClick(nullptr, kControlNoPart, 0, &part));
}

TEST_F(ClicksTest, AHandlerMayDisposeOfTheWindowDuringTheClick) {
  WindowRef dialog = nullptr;
  const Rect bounds{0, 0, 100, 100};
  ASSERT_EQ(noErr, CreateNewWindow(kDocumentWindowClass, 0, &bounds, &dialog));
  ControlRef print = nullptr;
  ASSERT_EQ(noErr, CreatePushButtonControl(dialog, &bounds, nullptr, &print));
  Hit closing, later, onApplication;
  installOn(print, &later);
  installOn(print, &closing);  // runs first and closes the dialog
  installOnApplication(&onApplication);
  closing.disposeWindow = dialog;
  ASSERT_EQ(noErr, HIViewSimulateClick(print, kControlButtonPart, 0, nullptr));
  EXPECT_EQ(1u, closing.controls.size());
  EXPECT_TRUE(later.controls.empty());  // went with its control
  // The closing handler answered that it had not handled the event, so it still travels on to the
  // application although the control is gone.
  EXPECT_EQ(1u, onApplication.controls.size());
  // print is a stale pointer by now, and the toolbox must answer null for it rather than follow
  // it.
  EXPECT_EQ(nullptr, GetControlOwner(print));
}
