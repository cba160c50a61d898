// ControlsTest.cpp - control kinds, hierarchy, disposal, visibility, enabling and values.
#include <HostServices.h>

#include <functional>
#include <vector>

#include "ToolboxFixture.h"

namespace {

// Tests the toolbox's controls through its own calls: a test makes controls in the fixture's
// window, where they start out under root, changes them and reads the result back. ASSERT_EQ
// guards the steps that later ones build on, and EXPECT_EQ the results in question. Wrong input is
// tested along with right input, and must give a status, a null reference or 0 instead of a crash.
// Several tests keep using a reference after its control is disposed, so the toolbox has to
// recognise such references. kindOf() turns a failed call into 0, which the comparison with a real
// kind then reports.
OSType kindOf(ControlRef control) {
  ControlKind kind{};
  return GetControlKind(control, &kind) == noErr ? kind.kind : 0;
}

}  // namespace

TEST_F(ToolboxTest, EveryKindIsMadeInItsWindowAndRoot) {
  const Rect bounds{5, 6, 25, 106};
  ControlRef pane, group, radio, check, push, text, edit, password, popup;
  ASSERT_EQ(noErr, CreateUserPaneControl(window, &bounds, 0, &pane));
  ASSERT_EQ(noErr, CreateRadioGroupControl(window, &bounds, &group));
  ASSERT_EQ(noErr, CreateRadioButtonControl(window, &bounds, StringOf("r").get(), 0, true, &radio));
  ASSERT_EQ(noErr, CreateCheckBoxControl(window, &bounds, StringOf("c").get(), 0, true, &check));
  ASSERT_EQ(noErr, CreatePushButtonControl(window, &bounds, StringOf("p").get(), &push));
  ASSERT_EQ(noErr, CreateStaticTextControl(window, &bounds, StringOf("s").get(), nullptr, &text));
  ASSERT_EQ(noErr, CreateEditUnicodeTextControl(window, &bounds, StringOf("e").get(), false, nullptr, &edit));
  // The same call as for the plain edit field; the true alone makes it a password field, which has
  // a kind of its own.
  ASSERT_EQ(noErr,
            CreateEditUnicodeTextControl(window, &bounds, StringOf("w").get(), true, nullptr, &password));
  ASSERT_EQ(noErr, CreatePopupButtonControl(window, &bounds, nullptr, -12345, true, 0, 0, 0, &popup));
  // The older call returns the control instead of a status. Its maximum of 1 and reference of 77
  // are read back at the end, and its kind must equal that of the check box made above.
  ControlRef box = NewControl(window, &bounds, nullptr, true, 0, 0, 1, kControlCheckBoxProc, 77);

  const std::vector<std::pair<ControlRef, OSType>> cases{
      {pane, kControlKindUserPane},        {group, kControlKindRadioGroup},
      {radio, kControlKindRadioButton},    {check, kControlKindCheckBox},
      {push, kControlKindPushButton},      {text, kControlKindStaticText},
      {edit, kControlKindEditUnicodeText}, {password, kControlKindPasswordText},
      {popup, kControlKindPopupButton},    {box, kControlKindCheckBox}};
  for (const auto& [control, kind] : cases) {
    EXPECT_EQ(kind, kindOf(control));
    EXPECT_EQ(window, GetControlOwner(control));
    ControlRef parent = nullptr;
    EXPECT_EQ(noErr, GetSuperControl(control, &parent));
    EXPECT_EQ(root, parent);
    Rect got{};
    // The call returns the rectangle it was given, so the address is compared first.
    EXPECT_EQ(&got, GetControlBounds(control, &got));
    // A Rect is top, left, bottom, right, so left is 6 and bottom is 25. The four numbers differ,
    // so a mixed-up order would show.
    EXPECT_EQ(bounds.left, got.left);
    EXPECT_EQ(bounds.bottom, got.bottom);
  }
  EXPECT_EQ(77, GetControlReference(box));
  EXPECT_EQ(1, GetControlMaximum(box));
}

TEST_F(ToolboxTest, StaticTextKeepsItsJustification) {
  ControlFontStyleRec style{};
  // The flags tell which fields of the style count; this one makes just take effect. Reading back
  // the same flag alone shows that no other field was marked as set.
  style.flags = kControlUseJustMask;
  style.just = teFlushRight;
  const Rect bounds{10, 50, 30, 242};
  ControlRef label = nullptr;
  ASSERT_EQ(noErr, CreateStaticTextControl(window, &bounds, StringOf("User Name:").get(), &style, &label));
  ControlFontStyleRec got{};
  ASSERT_EQ(noErr, GetControlData(label, 0, kControlFontStyleTag, sizeof got, &got, nullptr));
  EXPECT_EQ(kControlUseJustMask, got.flags);
  EXPECT_EQ(teFlushRight, got.just);
  EXPECT_EQ("User Name:", textOf(label));
}

TEST_F(ToolboxTest, EmbedMovesAControlAndRefusesBadContainers) {
  ControlRef pane = makeUserPane();
  ControlRef inner = makeUserPane();
  const Rect bounds{0, 0, 100, 100};
  ControlRef button = makePushButton();
  // The two calls build the chain root, pane, inner, button, which the refusals below rely on.
  ASSERT_EQ(noErr, EmbedControl(inner, pane));
  ASSERT_EQ(noErr, EmbedControl(button, inner));
  ControlRef parent = nullptr;
  ASSERT_EQ(noErr, GetSuperControl(button, &parent));
  EXPECT_EQ(inner, parent);
  UInt16 count = 0;
  ASSERT_EQ(noErr, CountSubControls(root, &count));
  EXPECT_EQ(1, count);  // only the outer pane is left in the root

  WindowRef other = nullptr;
  ASSERT_EQ(noErr, CreateNewWindow(kDocumentWindowClass, 0, &bounds, &other));
  ControlRef otherPane = nullptr;
  // A valid container, but in another window: a control cannot be moved across windows.
  ASSERT_EQ(noErr, CreateUserPaneControl(other, &bounds, 0, &otherPane));

  // inner is already inside pane, so this would close a ring in the tree. The next line tries the
  // shortest ring, a control in itself.
  EXPECT_EQ(errCantEmbedIntoSelf, EmbedControl(pane, inner));
  EXPECT_EQ(errCantEmbedIntoSelf, EmbedControl(pane, pane));
  EXPECT_EQ(errControlIsNotEmbedder, EmbedControl(inner, button));
  EXPECT_EQ(errCantEmbedRoot, EmbedControl(root, pane));
  EXPECT_EQ(paramErr, EmbedControl(button, otherPane));
  EXPECT_EQ(controlHandleInvalidErr, EmbedControl(nullptr, pane));
  EXPECT_EQ(controlHandleInvalidErr, EmbedControl(button, nullptr));
  // None of the refused calls may have moved the button.
  ASSERT_EQ(noErr, GetSuperControl(button, &parent));
  EXPECT_EQ(inner, parent);
  DisposeWindow(other);
}

TEST_F(ToolboxTest, DisposeTakesEmbeddedControlsAndTheirHandlersAlong) {
  // Taken before anything is made, so that the panes, the text, the title and the handler all have
  // to be gone for the count to come back.
  const CFIndex before = PTGetLiveToolboxObjectCount();
  ControlRef pane = makeUserPane();
  ControlRef field = makeEditField();
  ASSERT_EQ(noErr, EmbedControl(field, pane));
  ASSERT_EQ(noErr, setText(field, "kept until disposed"));
  ASSERT_EQ(noErr, SetControlTitleWithCFString(field, StringOf("title").get()));
  EventHandlerUPP upp =
      NewEventHandlerUPP([](EventHandlerCallRef, EventRef, void*) -> OSStatus { return noErr; });
  const EventTypeSpec eventType{kEventClassCommand, kEventCommandProcess};
  EventHandlerRef installed = nullptr;
  ASSERT_EQ(noErr,
            InstallEventHandler(GetControlEventTarget(field), upp, 1, &eventType, nullptr, &installed));
  // The focus is one more tie to the field that disposal must undo.
  ASSERT_EQ(noErr, SetKeyboardFocus(window, field, kControlEditTextPart));

  // Only the outer pane is disposed. The field goes with it, and the lines below use its old
  // reference on purpose.
  DisposeControl(pane);
  EXPECT_EQ(before + 1, PTGetLiveToolboxObjectCount());  // only the routine is left
  EXPECT_FALSE(IsControlActive(field));
  // The handler went with its target, so its reference is no longer valid.
  EXPECT_EQ(paramErr, RemoveEventHandler(installed));
  // Starts as a real control, so that nullptr afterwards proves the call wrote its result.
  ControlRef focus = root;
  ASSERT_EQ(noErr, GetKeyboardFocus(window, &focus));
  EXPECT_EQ(nullptr, focus);
  DisposeControl(pane);  // a second time: nothing happens
  // The routine belongs to the test, not to the control, and is the one object still counted
  // above.
  DisposeEventHandlerUPP(upp);
}

TEST_F(ToolboxTest, DisposingTheDefaultButtonClearsIt) {
  ControlRef button = makePushButton("Print");
  ASSERT_EQ(noErr, SetWindowDefaultButton(window, button));
  ControlRef got = nullptr;
  ASSERT_EQ(noErr, GetWindowDefaultButton(window, &got));
  EXPECT_EQ(button, got);
  DisposeControl(button);
  // got still holds the old button here, so nullptr can only come from this call.
  ASSERT_EQ(noErr, GetWindowDefaultButton(window, &got));
  EXPECT_EQ(nullptr, got);
  EXPECT_EQ(paramErr, GetWindowDefaultButton(nullptr, &got));
  EXPECT_EQ(paramErr, GetWindowDefaultButton(window, nullptr));
}

TEST_F(ToolboxTest, AControlIsShownOnlyWhileItAndEveryEmbedderAreVisible) {
  ControlRef outer = makeUserPane();
  ControlRef inner = makeUserPane();
  ControlRef field = makeEditField();
  ASSERT_EQ(noErr, EmbedControl(inner, outer));
  ASSERT_EQ(noErr, EmbedControl(field, inner));
  struct Case {
    bool outer, inner, field, shown;
  };
  // The field's own flag is not enough: in the second row it is true, yet the hidden outer pane
  // makes the result false.
  const Case cases[] = {{true, true, true, true},
                        {false, true, true, false},
                        {true, false, true, false},
                        {true, true, false, false},
                        {false, false, false, false}};
  for (const Case& c : cases) {
    // All three are set for each row, so no row depends on the one before.
    ASSERT_EQ(noErr, SetControlVisibility(outer, c.outer, true));
    ASSERT_EQ(noErr, SetControlVisibility(inner, c.inner, true));
    ASSERT_EQ(noErr, SetControlVisibility(field, c.field, true));
    EXPECT_EQ(c.shown, IsControlVisible(field) != 0) << c.outer << c.inner << c.field;
  }
  EXPECT_EQ(controlHandleInvalidErr, SetControlVisibility(nullptr, true, true));
  EXPECT_FALSE(IsControlVisible(nullptr));
}

TEST_F(ToolboxTest, ActiveMeansCreatedAndEnabledThroughTheChain) {
  ControlRef pane = makeUserPane();
  ControlRef button = makePushButton();
  ASSERT_EQ(noErr, EmbedControl(button, pane));
  EXPECT_TRUE(IsControlActive(button));
  ASSERT_EQ(noErr, DisableControl(button));
  EXPECT_FALSE(IsControlActive(button));
  EXPECT_FALSE(IsControlEnabled(button));
  // The button is enabled again before the pane is disabled, so that the pane alone can be the
  // reason it is inactive.
  ASSERT_EQ(noErr, EnableControl(button));
  ASSERT_EQ(noErr, DisableControl(pane));
  EXPECT_FALSE(IsControlActive(button));
  // Enabling the pane is enough, as the button's own state was kept meanwhile.
  ASSERT_EQ(noErr, EnableControl(pane));
  EXPECT_TRUE(IsControlActive(button));
  // Never created, or gone.
  EXPECT_FALSE(IsControlActive(nullptr));
  DisposeControl(pane);
  // The button went with its pane. Asking about it gives false, while trying to change it gives an
  // error status.
  EXPECT_FALSE(IsControlActive(button));
  EXPECT_EQ(controlHandleInvalidErr, EnableControl(button));
  EXPECT_EQ(controlHandleInvalidErr, DisableControl(nullptr));
}

TEST_F(ToolboxTest, ValuesStayWithinMinimumAndMaximum) {
  const Rect bounds{0, 0, 20, 100};
  ControlRef popup = nullptr;
  ASSERT_EQ(noErr, CreatePopupButtonControl(window, &bounds, nullptr, -12345, true, 0, 0, 0, &popup));
  SetControlMinimum(popup, 1);
  SetControlMaximum(popup, 5);
  struct Case {
    SInt16 set, expected;
  };
  // Values outside 1 to 5 are moved to the nearer end. The 0 comes while the value is 5, so
  // reading 1 shows that it was clamped and not ignored.
  for (const Case& c : {Case{3, 3}, Case{5, 5}, Case{6, 5}, Case{0, 1}, Case{-40, 1}, Case{1, 1}}) {
    SetControlValue(popup, c.set);
    EXPECT_EQ(c.expected, GetControlValue(popup)) << c.set;
  }
  SetControlValue(popup, 5);
  // Lowering the maximum pulls the present value of 5 down with it and leaves the minimum alone.
  SetControlMaximum(popup, 2);
  EXPECT_EQ(2, GetControlValue(popup));
  EXPECT_EQ(1, GetControlMinimum(popup));
  EXPECT_EQ(2, GetControlMaximum(popup));
  EXPECT_EQ(0, GetControlValue(nullptr));
  SetControlValue(nullptr, 3);  // no crash
}

TEST_F(ToolboxTest, RadioGroupValueIsThePositionOfTheSelectedButton) {
  ControlRef buttons[5];
  ControlRef group = makeRadioGroup(5, buttons);
  EXPECT_EQ(0, GetControlValue(group));
  EXPECT_EQ(5, GetControlMaximum(group));
  // Positions count from 1, so 3 selects buttons[2] and the other four must read 0. The order goes
  // both down and up.
  for (SInt16 position : {3, 1, 5}) {
    SetControlValue(group, position);
    EXPECT_EQ(position, GetControlValue(group));
    for (int i = 0; i < 5; ++i)
      EXPECT_EQ(i + 1 == position ? 1 : 0, GetControlValue(buttons[i])) << position << " " << i;
  }
  // buttons[1] is position 2. Position 5 was selected last, so buttons[4] is the one that has to
  // be cleared.
  SetControlValue(buttons[1], 1);  // selecting a button deselects the others
  EXPECT_EQ(2, GetControlValue(group));
  EXPECT_EQ(0, GetControlValue(buttons[4]));
  // Unlike the popup's value, this is not clamped to 5: the call is ignored and the selection
  // stays.
  SetControlValue(group, 9);  // a position the group does not have
  EXPECT_EQ(2, GetControlValue(group));
  // 0 is accepted, though no button has that position, and means that none is selected.
  SetControlValue(group, 0);
  EXPECT_EQ(0, GetControlValue(group));
  for (ControlRef button : buttons) EXPECT_EQ(0, GetControlValue(button));
}

TEST_F(ToolboxTest, SubControlsAreCountedAndIndexedFromOne) {
  ControlRef buttons[3];
  ControlRef group = makeRadioGroup(3, buttons);
  UInt16 count = 0;
  ASSERT_EQ(noErr, CountSubControls(group, &count));
  EXPECT_EQ(3, count);
  ControlRef child = nullptr;
  ASSERT_EQ(noErr, GetIndexedSubControl(group, 3, &child));
  EXPECT_EQ(buttons[2], child);
  // 0 and 4 lie just outside the valid range of 1 to 3.
  EXPECT_EQ(paramErr, GetIndexedSubControl(group, 0, &child));
  EXPECT_EQ(paramErr, GetIndexedSubControl(group, 4, &child));
  // A button cannot hold controls, so the answer is an error and not a count of 0.
  EXPECT_EQ(errControlIsNotEmbedder, CountSubControls(buttons[0], &count));
}

TEST_F(ToolboxTest, BadHandlesAndMissingArgumentsGiveStatuses) {
  const Rect bounds{0, 0, 10, 10};
  // Starts as a valid control, to show that a failed call clears its output and leaves no old
  // reference behind.
  ControlRef out = root;
  EXPECT_EQ(paramErr, CreateUserPaneControl(nullptr, &bounds, 0, &out));
  EXPECT_EQ(nullptr, out);
  EXPECT_EQ(paramErr, CreatePushButtonControl(window, nullptr, nullptr, &out));
  EXPECT_EQ(paramErr, CreateRadioGroupControl(window, &bounds, nullptr));
  // Not null, but the address of a local variable: the toolbox must check that a handle is one of
  // its own.
  auto bogusWindow = reinterpret_cast<WindowRef>(&out);
  EXPECT_EQ(paramErr, CreateStaticTextControl(bogusWindow, &bounds, nullptr, nullptr, &out));
  // 99 is no known kind of control. NewControl has no status to return, so nullptr is the only
  // sign of failure.
  EXPECT_EQ(nullptr, NewControl(window, &bounds, nullptr, true, 0, 0, 1, 99, 0));
  EXPECT_EQ(nullptr, GetControlOwner(nullptr));
  EXPECT_EQ(nullptr, GetControlOwner(reinterpret_cast<ControlRef>(&out)));
  Rect got{};
  EXPECT_EQ(nullptr, GetControlBounds(nullptr, &got));
  EXPECT_EQ(paramErr, CreateNewWindow(kDocumentWindowClass, 0, nullptr, nullptr));
  WindowRef newWindow = window;
  EXPECT_EQ(paramErr, CreateNewWindow(kDocumentWindowClass, 0, nullptr, &newWindow));
  EXPECT_EQ(nullptr, newWindow);
  DisposeWindow(nullptr);
  DisposeControl(nullptr);
  DisposeControl(root);  // the root goes only with its window
  EXPECT_TRUE(IsControlActive(root));
  EXPECT_EQ(paramErr, GetRootControl(nullptr, &out));
}

// The layout stamp changes with what a host's view of the controls depends on (which
// controls there are, where they are embedded and placed, whether shown, their titles
// and static texts), and with nothing else.
TEST_F(ToolboxTest, LayoutStampChangesWithTheControlsAndTheirPlaces) {
  const Rect bounds{5, 6, 25, 106};
  ControlRef pane = nullptr, text = nullptr;
  ASSERT_EQ(noErr, CreateUserPaneControl(window, &bounds, 0, &pane));
  ASSERT_EQ(noErr, CreateStaticTextControl(window, &bounds, StringOf("s").get(), nullptr, &text));
  struct Step {
    const char* what;
    std::function<void()> act;
    bool changes;
  };
  // The same size 25 lower, so only the place changes.
  const Rect moved{30, 6, 50, 106};
  // The steps run in this order and build on each other: "same bounds" repeats "moved", and
  // "hidden again" repeats "hidden", to show that a call without effect leaves the stamp alone.
  // "disposed" is last because it ends text.
  const std::vector<Step> steps{
      {"made", [&] { NewControl(window, &bounds, nullptr, true, 0, 0, 1, kControlCheckBoxProc, 1); }, true},
      {"embedded", [&] { EmbedControl(text, pane); }, true},
      {"moved", [&] { SetControlBounds(text, &moved); }, true},
      {"same bounds", [&] { SetControlBounds(text, &moved); }, false},
      {"value", [&] { SetControlValue(pane, 1); }, false},
      {"hidden", [&] { SetControlVisibility(text, false, false); }, true},
      {"hidden again", [&] { SetControlVisibility(text, false, false); }, false},
      {"disabled", [&] { DisableControl(text); }, false},
      {"retitled", [&] { SetControlTitleWithCFString(pane, StringOf("t").get()); }, true},
      {"new text",
       [&] {
         // Held in a variable so that the string outlives the call; raw is only a reference to it,
         // and SetControlData takes the address of that reference.
         auto string = StringOf("u");
         CFStringRef raw = string.get();
         SetControlData(text, kControlNoPart, kControlStaticTextCFStringTag, sizeof raw, &raw);
       },
       true},
      {"disposed", [&] { DisposeControl(text); }, true},
  };
  for (const Step& step : steps) {
    // Read anew for each step. Only whether the stamp differs is tested, not by how much.
    UInt32 before = HostGetControlLayoutStamp();
    step.act();
    EXPECT_EQ(HostGetControlLayoutStamp() != before, step.changes) << step.what;
  }
}
