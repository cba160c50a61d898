// ChoicesPaneTest.cpp - the Printer Features pane sends only what the user chose, on a
// PPD of ours with the awkward cases of real ones: defaults that name no choice, a
// one-choice option, a three-choice Boolean and a page size that a tray forbids through
// PageRegion.
#include "FeaturesHarness.h"

#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace featurestest {
namespace {

const std::string kChoices = std::string(TEST_FIXTURES_DIR) + "/ppd/KorvaneChoices.ppd";
enum { kPageSize, kPaperSource, kColorMode, kToner, kStaple };

using ChoicesPane = FeaturesPaneTest;

TEST_F(ChoicesPane, OnlyOptionsWithSomethingToChooseAreControlsAndEveryChoiceHasAnItem) {
  ASSERT_TRUE(OpenPane(kChoices));
  std::vector<PaneOption> options = Options();
  std::vector<std::string> labels;
  for (const PaneOption& option : options) labels.push_back(option.label);
  // Collate has one choice: nothing to choose, no control.
  EXPECT_EQ(labels,
            (std::vector<std::string>{"Page Size:", "Paper Source:", "Color Mode:", "Toner:", "Staple"}));
  ASSERT_EQ(options.size(), 5u);
  // A Boolean of three choices is a popup of three items, on its default.
  ASSERT_NE(options[kToner].menu, nullptr);
  EXPECT_EQ(CountMenuItems(options[kToner].menu), 3);
  EXPECT_EQ(ItemText(options[kToner], 3), "All Colors");
  EXPECT_EQ(GetControlValue(options[kToner].control), 2);  // Black Only
  // A Boolean of two choices stays a check box.
  EXPECT_EQ(options[kStaple].menu, nullptr);
}

TEST_F(ChoicesPane, AnUntouchedOptionWhoseDefaultNamesNoChoiceShowsNoneAndIsNotSent) {
  ASSERT_TRUE(OpenPane(kChoices));
  std::vector<PaneOption> options = Options();
  ASSERT_EQ(options.size(), 5u);
  EXPECT_EQ(GetControlValue(options[kPaperSource].control), 0) << "no tray is shown as chosen";
  EXPECT_EQ(GetControlValue(options[kStaple].control), 0);
  ASSERT_EQ(table()->Sync(context_, session_, false), noErr);
  for (const char* keyword : {"InputSlot", "KVStaple", "KVToner", "Collate", "PageSize"})
    EXPECT_EQ(TicketString(keyword), "<none>") << keyword << " was sent though nobody chose it";

  // What the user chooses is sent.
  Choose(options[kPaperSource], 2);
  Click(options[kStaple]);
  Choose(options[kToner], 3);
  ASSERT_EQ(table()->Sync(context_, session_, false), noErr);
  EXPECT_EQ(TicketString("InputSlot"), "Tray2");
  EXPECT_EQ(TicketString("KVStaple"), "True");
  EXPECT_EQ(TicketString("KVToner"), "KCMY");
  ASSERT_EQ(table()->Sync(context_, session_, true), noErr);
  EXPECT_EQ(GetControlValue(options[kToner].control), 3);
}

TEST_F(ChoicesPane, APageSizeThatATrayForbidsThroughPageRegionIsDisabled) {
  ASSERT_TRUE(OpenPane(kChoices));
  std::vector<PaneOption> options = Options();
  ASSERT_EQ(options.size(), 5u);
  EXPECT_TRUE(DisabledItems(options[kPageSize]).empty());
  Choose(options[kPaperSource], 2);  // the small tray: no A5
  EXPECT_EQ(DisabledItems(options[kPageSize]), std::vector<int>{2});
  Choose(options[kPaperSource], 1);
  EXPECT_TRUE(DisabledItems(options[kPageSize]).empty());
  Choose(options[kPageSize], 2);  // A5: the small tray is disabled in turn
  EXPECT_EQ(DisabledItems(options[kPaperSource]), std::vector<int>{2});
}

}  // namespace
}  // namespace featurestest
