// ToolboxFixture.h - a window to put controls in, host settings back to their defaults,
// and the check that every test gives back each CF and toolbox object it made.
#pragma once

#include <Carbon/Carbon.h>
#include <HostServices.h>
#include <PlatformTesting.h>
#include <cfref/CFRef.h>
#include <gtest/gtest.h>

#include <string>

#include "CFStringText.h"

// Gives each test a window with its root control, helpers that put controls in it, and a leak
// check at the end. SetUp counts the live CF and toolbox objects before it creates the window;
// TearDown disposes the window, resets the host settings and compares the counts. A derived
// fixture therefore calls this SetUp first and this TearDown last, after releasing what it holds.
// Controls from the helpers go with the window, so tests need not dispose them.
class ToolboxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cfObjects_ = PTGetLiveObjectCount();
    toolboxObjects_ = PTGetLiveToolboxObjectCount();
    PTResetRecorded();
    const Rect bounds{0, 0, 400, 600};
    ASSERT_EQ(noErr, CreateNewWindow(kMovableModalWindowClass, 0, &bounds, &window));
    ASSERT_EQ(noErr, GetRootControl(window, &root));
  }

  void TearDown() override {
    DisposeWindow(window);
    // The host calls take no window or session, so a setting would carry over into the next test
    // if it were not reset here.
    HostSetAlertPresenter(nullptr, nullptr);
    HostSetBeepPresenter(nullptr, nullptr);
    HostSetClipboardText(nullptr);
    HostSetSystemVersion(0x1049);
    HostSetApplicationTextEncoding(0);
    PTResetRecorded();
    EXPECT_EQ(toolboxObjects_, PTGetLiveToolboxObjectCount()) << "toolbox objects leaked";
    EXPECT_EQ(cfObjects_, PTGetLiveObjectCount()) << "CF objects leaked";
  }

  // A field's text through a tag ('cfst' or 'pwcf').
  static std::string textOf(ControlRef control, ResType tag = kControlEditTextCFStringTag) {
    CFStringRef text = nullptr;
    OSErr status = GetControlData(control, 0, tag, sizeof text, &text, nullptr);
    // A failed read comes back as text such as <status -50>, so the comparison in the test fails
    // and shows the error code.
    if (status != noErr) return "<status " + std::to_string(status) + ">";
    std::string result = TextOf(text);
    CFRelease(text);
    return result;
  }

  static OSErr setText(ControlRef control, const char* text, ResType tag = kControlEditTextCFStringTag) {
    auto string = StringOf(text);
    // The string object keeps its reference until the call returns; SetControlData gets the
    // address of the raw reference, not the reference itself.
    CFStringRef raw = string.get();
    return SetControlData(control, 0, tag, sizeof raw, &raw);
  }

  ControlRef makeEditField(bool password = false, const Rect& bounds = Rect{10, 250, 30, 400}) {
    ControlRef field = nullptr;
    EXPECT_EQ(noErr, CreateEditUnicodeTextControl(window, &bounds, nullptr, password, nullptr, &field));
    return field;
  }

  // A user pane in the window, to embed controls in.
  ControlRef makeUserPane() {
    const Rect bounds{0, 0, 100, 100};
    ControlRef pane = nullptr;
    EXPECT_EQ(noErr, CreateUserPaneControl(window, &bounds, 0, &pane));
    return pane;
  }

  ControlRef makePushButton(const char* title = "OK") {
    const Rect bounds{300, 400, 320, 480};
    ControlRef button = nullptr;
    EXPECT_EQ(noErr, CreatePushButtonControl(window, &bounds, StringOf(title).get(), &button));
    return button;
  }

  // A radio group embedded in the root with count buttons.
  ControlRef makeRadioGroup(int count, ControlRef* buttons) {
    // The caller's array must have room for count buttons.
    const Rect bounds{10, 10, 110, 200};
    ControlRef group = nullptr;
    EXPECT_EQ(noErr, CreateRadioGroupControl(window, &bounds, &group));
    for (int i = 0; i < count; ++i) {
      // Buttons are 18 high and 20 apart: number 2 spans 50 to 68. Five fit into the group, since
      // number 4 ends at 108 and the group at 110.
      const Rect buttonBounds{static_cast<SInt16>(10 + 20 * i), 10, static_cast<SInt16>(28 + 20 * i), 200};
      EXPECT_EQ(noErr, CreateRadioButtonControl(window, &buttonBounds, StringOf("choice").get(), 0, true,
                                                &buttons[i]));
      // Each button is created in the window and then moved under the group.
      EXPECT_EQ(noErr, EmbedControl(buttons[i], group));
    }
    return group;
  }

  WindowRef window = nullptr;
  ControlRef root = nullptr;

 private:
  CFIndex cfObjects_ = 0;
  CFIndex toolboxObjects_ = 0;
};
