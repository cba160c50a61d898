// MenusTest.cpp - menus and popup buttons.
#include "ToolboxFixture.h"

// Checks menus built item by item and the popup buttons that hold them. Items count from 1, and
// enabling or disabling item 0 acts on the whole menu. A menu has to be released by its creator
// unless a popup has accepted it; the popup then owns that reference and drops it when it gets
// another menu or is disposed. The fixture's count of live toolbox objects shows a reference that
// was never given back.
TEST_F(ToolboxTest, MenuItemsKeepTextAndEnabledState) {
  MenuRef menu = nullptr;
  ASSERT_EQ(noErr, CreateNewMenu(1001, 0, &menu));
  EXPECT_EQ(1001, GetMenuID(menu));
  MenuItemIndex index = 0;
  for (const char* text : {"Letter", "A4", " -Legal"}) {
    ASSERT_EQ(noErr, AppendMenuItemTextWithCFString(menu, StringOf(text).get(), 0, 0, &index));
  }
  // Each append writes the new item's number, so after three appends index holds 3.
  EXPECT_EQ(3, index);
  EXPECT_EQ(3, CountMenuItems(menu));
  DisableMenuItem(menu, 2);
  const bool enabled[] = {true, false, true};
  for (MenuItemIndex item = 1; item <= 3; ++item)
    EXPECT_EQ(enabled[item - 1], IsMenuItemEnabled(menu, item) != 0) << item;
  CFStringRef text = nullptr;
  ASSERT_EQ(noErr, CopyMenuItemTextAsCFString(menu, 3, &text));
  EXPECT_EQ(" -Legal", TextOf(text));
  CFRelease(text);
  EXPECT_EQ(menuItemNotFoundErr, CopyMenuItemTextAsCFString(menu, 4, &text));
  // Item 0 means the whole menu when enabling, but it has no text, so reading it fails just like
  // reading past the end.
  EXPECT_EQ(menuItemNotFoundErr, CopyMenuItemTextAsCFString(menu, 0, &text));
  EXPECT_FALSE(IsMenuItemEnabled(menu, 4));
  EnableMenuItem(menu, 2);
  EXPECT_TRUE(IsMenuItemEnabled(menu, 2));
  DisableMenuItem(menu, 0);  // the whole menu
  EXPECT_FALSE(IsMenuItemEnabled(menu, 1));
  // Item 4 is added disabled while the whole menu is off. Enabling the menu must not enable the
  // item, because the two states are kept apart.
  ASSERT_EQ(noErr,
            AppendMenuItemTextWithCFString(menu, StringOf("off").get(), kMenuItemAttrDisabled, 0, nullptr));
  EnableMenuItem(menu, 0);
  EXPECT_FALSE(IsMenuItemEnabled(menu, 4));
  ReleaseMenu(menu);
}

TEST_F(ToolboxTest, MenuItemTextIsReplacedByACopy) {
  MenuRef menu = nullptr;
  ASSERT_EQ(noErr, CreateNewMenu(1002, 0, &menu));
  ASSERT_EQ(noErr, AppendMenuItemTextWithCFString(menu, StringOf("DuplexTumble").get(), 0, 0, nullptr));
  DisableMenuItem(menu, 1);
  // The temporary string gives up its reference at the end of the statement, so the menu has to
  // hold the text itself for the read below to work.
  ASSERT_EQ(noErr, SetMenuItemTextWithCFString(menu, 1, StringOf("Short Edge").get()));
  CFStringRef text = nullptr;
  ASSERT_EQ(noErr, CopyMenuItemTextAsCFString(menu, 1, &text));
  EXPECT_EQ("Short Edge", TextOf(text));
  CFRelease(text);
  EXPECT_FALSE(IsMenuItemEnabled(menu, 1));  // the text alone changes
  EXPECT_EQ(menuItemNotFoundErr, SetMenuItemTextWithCFString(menu, 2, StringOf("x").get()));
  EXPECT_EQ(paramErr, SetMenuItemTextWithCFString(menu, 1, nullptr));
  ReleaseMenu(menu);
}

TEST_F(ToolboxTest, PopupTakesOverItsMenu) {
  const Rect bounds{0, 150, 20, 300};
  ControlRef popup = nullptr;
  // Created with -12345, the popup starts without a menu, as the next check shows.
  ASSERT_EQ(noErr, CreatePopupButtonControl(window, &bounds, nullptr, -12345, true, 0, 0, 0, &popup));
  EXPECT_EQ(nullptr, GetControlPopupMenuHandle(popup));
  MenuRef menu = nullptr, replacement = nullptr;
  ASSERT_EQ(noErr, CreateNewMenu(2, 0, &menu));
  ASSERT_EQ(noErr, CreateNewMenu(3, 0, &replacement));
  ASSERT_EQ(noErr, AppendMenuItemTextWithCFString(menu, StringOf("One").get(), 0, 0, nullptr));
  ASSERT_EQ(noErr, SetControlPopupMenuHandle(popup, menu));
  EXPECT_EQ(menu, GetControlPopupMenuHandle(popup));
  ASSERT_EQ(noErr, SetControlPopupMenuHandle(popup, menu));         // again: still held once
  ASSERT_EQ(noErr, SetControlPopupMenuHandle(popup, replacement));  // the first menu is released
  // A released menu answers 0 to both calls, which shows that the popup gave up the only reference
  // when it took the replacement.
  EXPECT_EQ(0, CountMenuItems(menu));
  EXPECT_EQ(0, GetMenuID(menu));
  ControlRef button = makePushButton();
  MenuRef other = nullptr;
  ASSERT_EQ(noErr, CreateNewMenu(4, 0, &other));
  // A refused menu stays with the caller, so this test releases it itself.
  EXPECT_EQ(errDataNotSupported, SetControlPopupMenuHandle(button, other));
  EXPECT_EQ(controlHandleInvalidErr, SetControlPopupMenuHandle(nullptr, other));
  ReleaseMenu(other);
  // The replacement goes with the popup (the fixture checks the count).
}

TEST_F(ToolboxTest, MenuCallsRefuseBadArguments) {
  EXPECT_EQ(paramErr, CreateNewMenu(1, 0, nullptr));
  MenuRef menu = nullptr;
  ASSERT_EQ(noErr, CreateNewMenu(1, 0, &menu));
  EXPECT_EQ(paramErr, AppendMenuItemTextWithCFString(menu, nullptr, 0, 0, nullptr));
  EXPECT_EQ(paramErr, AppendMenuItemTextWithCFString(nullptr, StringOf("x").get(), 0, 0, nullptr));
  EXPECT_EQ(0, CountMenuItems(nullptr));
  DisableMenuItem(nullptr, 1);
  EXPECT_EQ(paramErr, CopyMenuItemTextAsCFString(menu, 1, nullptr));
  // Creating gives one reference and retaining a second; the release and the dispose each drop
  // one, so the last release finds no live menu and fails.
  EXPECT_EQ(noErr, RetainMenu(menu));
  EXPECT_EQ(noErr, ReleaseMenu(menu));
  DisposeMenu(menu);
  EXPECT_EQ(paramErr, ReleaseMenu(menu));
}

// The popup took over the only reference, so the caller's release frees the menu. The popup then
// has to report null, and its disposal must leave the freed menu alone.
TEST_F(ToolboxTest, PopupSurvivesACallerReleasingTheMenuItHandedOver) {
  const Rect bounds{0, 150, 20, 300};
  ControlRef popup = nullptr;
  ASSERT_EQ(noErr, CreatePopupButtonControl(window, &bounds, nullptr, -12345, true, 0, 0, 0, &popup));
  MenuRef menu = nullptr;
  ASSERT_EQ(noErr, CreateNewMenu(2, 0, &menu));
  ASSERT_EQ(noErr, SetControlPopupMenuHandle(popup, menu));
  ReleaseMenu(menu);  // wrong: the popup owned that reference
  EXPECT_EQ(nullptr, GetControlPopupMenuHandle(popup));
  DisposeControl(popup);  // no second release of the freed menu
}
