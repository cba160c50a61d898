// ControlsCacheTest.cpp - what the dialog keeps of a pane's controls on real platform
// controls: the same as finding them anew, before and after the pane moves, hides or
// retitles one, and the controls in a band of rows as a view draws them.
#include <cfref/CFRef.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ControlsCache.h"
#include "LiveObjects.h"

namespace {

class ControlsCacheTest : public LiveObjectsTest {
 protected:
  void SetUp() override {
    LiveObjectsTest::SetUp();
    Rect bounds{0, 0, 400, 600};
    ASSERT_EQ(CreateNewWindow(kMovableModalWindowClass, 0, &bounds, &window_), noErr);
    ASSERT_EQ(CreateUserPaneControl(window_, &bounds, 0, &pane_), noErr);
    // A column of popups with their labels, 30 pixels apart, made bottom first.
    for (int row = kRows - 1; row >= 0; --row) {
      Rect popup{static_cast<SInt16>(10 + 30 * row), 200, static_cast<SInt16>(30 + 30 * row), 400};
      Rect label{static_cast<SInt16>(12 + 30 * row), 20, static_cast<SInt16>(28 + 30 * row), 196};
      ControlRef made = nullptr, text = nullptr;
      ASSERT_EQ(CreatePopupButtonControl(window_, &popup, nullptr, -12345, true, 0, 0, 0, &made), noErr);
      std::string title = "Option " + std::to_string(row) + ":";
      auto string = cf::CFRef<CFStringRef>::adopt(
          CFStringCreateWithCString(nullptr, title.c_str(), kCFStringEncodingUTF8));
      ASSERT_EQ(CreateStaticTextControl(window_, &label, string.get(), nullptr, &text), noErr);
      EmbedControl(made, pane_);
      EmbedControl(text, pane_);
      popups_.insert(popups_.begin(), made);
      labels_.insert(labels_.begin(), text);
    }
  }
  void TearDown() override {
    DisposeWindow(window_);
    LiveObjectsTest::TearDown();
  }
  // What the cache gives and what finding the controls anew gives, as labels in order.
  static std::vector<std::string> Labels(const host::PaneControls& controls) {
    std::vector<std::string> labels;
    for (const host::OptionControl& option : controls.options) labels.push_back(host::OptionLabel(option));
    return labels;
  }

  static constexpr int kRows = 12;
  WindowRef window_ = nullptr;
  ControlRef pane_ = nullptr;
  std::vector<ControlRef> popups_, labels_;
};

TEST_F(ControlsCacheTest, KeptControlsAreFoundAnewAfterEachChange) {
  host::ControlsCache cache;
  const Rect moved{500, 200, 520, 400};
  const std::vector<std::pair<const char*, std::function<void()>>> changes{
      {"none", [] {}},
      {"moved to the end", [&] { SetControlBounds(popups_[2], &moved); }},
      {"label moved with it",
       [&] {
         Rect label{502, 20, 518, 196};
         SetControlBounds(labels_[2], &label);
       }},
      {"retitled",
       [&] {
         auto string = cf::CFRef<CFStringRef>::adopt(
             CFStringCreateWithCString(nullptr, "Renamed:", kCFStringEncodingUTF8));
         CFStringRef raw = string.get();
         SetControlData(labels_[5], kControlNoPart, kControlStaticTextCFStringTag, sizeof raw, &raw);
       }},
      {"disposed", [&] { DisposeControl(popups_[7]); }},
  };
  for (const auto& [what, change] : changes) {
    change();
    host::PaneControls fresh = host::CollectPaneControls(pane_);
    EXPECT_EQ(Labels(cache.controls(pane_)), Labels(fresh)) << what;
    EXPECT_EQ(cache.contentBottom(pane_), host::PaneContentBottom(fresh)) << what;
    for (size_t i = 0; i < fresh.options.size(); ++i) {
      const std::vector<size_t>& labelled = cache.optionsLabelled(pane_, host::OptionLabel(fresh.options[i]));
      ASSERT_FALSE(labelled.empty()) << what;
      EXPECT_EQ(labelled.front(), i) << what;
    }
  }
  EXPECT_EQ(Labels(cache.controls(pane_)).back(), "Option 2");
  EXPECT_EQ(Labels(cache.controls(pane_))[4], "Renamed");
}

TEST_F(ControlsCacheTest, HidingAControlChangesTheContentBottom) {
  host::ControlsCache cache;
  EXPECT_EQ(cache.contentBottom(pane_), 30 + 30 * (kRows - 1));
  SetControlVisibility(popups_[kRows - 1], false, false);
  EXPECT_EQ(cache.contentBottom(pane_), host::PaneContentBottom(host::CollectPaneControls(pane_)));
  EXPECT_EQ(cache.contentBottom(pane_), 28 + 30 * (kRows - 1));  // the label is still shown
}

// A band of rows holds the controls whose middle lies in it, in the lists' order.
TEST_F(ControlsCacheTest, RowsHoldTheControlsWhoseMiddleLiesInThem) {
  host::ControlsCache cache;
  const struct {
    int top, bottom;
    std::vector<std::string> labels;
  } kBands[] = {
      {0, 20, {}},
      {0, 21, {"Option 0"}},
      {20, 80, {"Option 0", "Option 1"}},
      {21, 81, {"Option 1", "Option 2"}},
      {300, 1000, {"Option 10", "Option 11"}},
      {-100, 0, {}},
  };
  for (const auto& band : kBands) {
    host::PaneControls rows = cache.inRows(pane_, band.top, band.bottom);
    EXPECT_EQ(Labels(rows), band.labels) << band.top << ".." << band.bottom;
    EXPECT_EQ(rows.staticTexts.size(), band.labels.size()) << band.top << ".." << band.bottom;
  }
}

}  // namespace
