// FocusRingTest.cpp - the dialog's focus ring on real platform controls, without a
// dialog: the Tab order, a field holding the window's focus and any other control the
// host's, and a field that its pane hid holding none.
#include <gtest/gtest.h>

#include "FocusRing.h"
#include "LiveObjects.h"

namespace {

class FocusRingTest : public LiveObjectsTest {
 protected:
  void SetUp() override {
    LiveObjectsTest::SetUp();
    Rect bounds{0, 0, 400, 600}, small{0, 0, 20, 100};
    ASSERT_EQ(CreateNewWindow(kMovableModalWindowClass, 0, &bounds, &window_), noErr);
    ASSERT_EQ(CreateUserPaneControl(window_, &bounds, 0, &pane_), noErr);
    for (ControlRef* field : {&name_, &pin_}) {
      ASSERT_EQ(CreateEditUnicodeTextControl(window_, &small, nullptr, false, nullptr, field), noErr);
      EmbedControl(*field, pane_);
    }
    ASSERT_EQ(CreatePushButtonControl(window_, &small, CFSTR("Print"), &print_), noErr);
    ASSERT_EQ(CreatePushButtonControl(window_, &small, CFSTR("Cancel"), &cancel_), noErr);
    paneControls_.fields = {{name_, nullptr}, {pin_, nullptr}};
    ring_.attach(window_);
  }
  void TearDown() override {
    ring_.attach(nullptr);
    DisposeWindow(window_);
    LiveObjectsTest::TearDown();
  }
  std::vector<ControlRef> Ring() const {
    return host::FocusRing::Order(paneControls_, {print_, nullptr, cancel_});
  }

  WindowRef window_ = nullptr;
  ControlRef pane_ = nullptr, name_ = nullptr, pin_ = nullptr, print_ = nullptr, cancel_ = nullptr;
  host::PaneControls paneControls_;
  host::FocusRing ring_;
};

TEST_F(FocusRingTest, TabGoesRoundTheShownFieldsThenTheDialogsControls) {
  EXPECT_EQ(Ring(), (std::vector<ControlRef>{name_, pin_, print_, cancel_}));
  // Places: the pane's two fields (0, 1), then Print (2) and Cancel (3).
  const std::vector<ControlRef> dialog = {print_, cancel_};
  EXPECT_EQ(host::FocusRing::PaneCount(paneControls_), 2);
  static const struct {
    int position, step;
    int expected;  // the place reached
  } kSteps[] = {
      {-1, 1, 0},   // from nothing: forward to the first
      {-1, -1, 3},  // back to the last
      {3, 1, 0},    // round from the last
      {0, -1, 3},   // round from the first
      {1, 1, 2},    // from the PIN field on to Print
      {9, 1, 0},    // a place past the end counts as none
  };
  const ControlRef places[] = {name_, pin_, print_, cancel_};
  for (const auto& c : kSteps)
    EXPECT_EQ(host::FocusRing::Step(paneControls_, dialog, c.position, c.step), places[c.expected])
        << "from " << c.position << " by " << c.step;
  // A hidden field is left out, and a step from it starts afresh.
  SetControlVisibility(pin_, false, false);
  EXPECT_EQ(Ring(), (std::vector<ControlRef>{name_, print_, cancel_}));
  EXPECT_EQ(host::FocusRing::Step(paneControls_, dialog, 0, 1), print_);
  EXPECT_EQ(host::FocusRing::Step(paneControls_, dialog, 1, 1), name_);
  EXPECT_EQ(host::FocusRing::Step({}, {}, -1, 1), nullptr);
}

TEST_F(FocusRingTest, FieldHoldsTheWindowsFocusAndButtonsTheHosts) {
  ASSERT_EQ(ring_.focus(pin_), "");
  ControlRef windowFocus = nullptr;
  EXPECT_EQ(GetKeyboardFocus(window_, &windowFocus), noErr);
  EXPECT_EQ(windowFocus, pin_);
  EXPECT_EQ(ring_.focused(), pin_);

  ASSERT_EQ(ring_.focus(print_), "");
  windowFocus = nullptr;
  GetKeyboardFocus(window_, &windowFocus);
  EXPECT_EQ(windowFocus, nullptr) << "the window's focus left the field";
  EXPECT_EQ(ring_.focused(), print_);
  ring_.keepOnly({cancel_});
  EXPECT_EQ(ring_.focused(), nullptr);
  EXPECT_NE(ring_.focus(nullptr), "");
}

TEST_F(FocusRingTest, HiddenFieldHoldsNoFocus) {
  ASSERT_EQ(ring_.focus(name_), "");
  SetControlVisibility(name_, false, false);
  EXPECT_EQ(ring_.focused(), nullptr) << "a hidden field takes no keys";
  EXPECT_NE(ring_.focus(name_), "") << "a hidden field is refused";
  ring_.dropHidden();
  ControlRef windowFocus = nullptr;
  GetKeyboardFocus(window_, &windowFocus);
  EXPECT_EQ(windowFocus, nullptr);
}

}  // namespace
