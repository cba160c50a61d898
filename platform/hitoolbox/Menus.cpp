// Menus.cpp - menus and their items (1-based; item 0 stands for the whole menu).
#include "Menu.h"

using namespace platform::toolbox;

namespace {

// Maps a 1-based item number to its entry: in a menu of three, 1 gives items[0], 3 gives items[2],
// and 0 or 4 gives null. A null menu is accepted, so callers can pass on a failed lookup
// unchecked. The pointer goes into the vector, so an append may invalidate it.
Menu::Item* itemAt(Menu* menu, MenuItemIndex item) {
  if (!menu || item < 1 || item > menu->items.size()) return nullptr;
  return &menu->items[item - 1];
}

}  // namespace

// 'CreateNewMenu()' - A new, empty menu holding one reference for the caller.
OSStatus CreateNewMenu(MenuID inMenuID, MenuAttributes, MenuRef* outMenuRef) {
  if (!outMenuRef) return paramErr;
  Menu* menu = newObject<Menu>(inMenuID);
  *outMenuRef = menu ? handleOf<MenuRef>(menu) : nullptr;
  return menu ? noErr : memFullErr;
}

OSStatus RetainMenu(MenuRef inMenu) {
  Menu* menu = findMenu(inMenu);
  if (!menu) return paramErr;
  menu->retain();
  return noErr;
}

OSStatus ReleaseMenu(MenuRef inMenu) {
  Menu* menu = findMenu(inMenu);
  if (!menu) return paramErr;
  // If this was the last reference, the menu is deleted here and its destructor takes it out of
  // the registry, so menu must not be touched afterwards.
  menu->release();
  return noErr;
}

// Gives up one reference only; the menu lives on while others hold it.
void DisposeMenu(MenuRef theMenu) {
  ReleaseMenu(theMenu);
}

// 0 answers a bad handle, but is also what a menu created with ID 0 reports.
MenuID GetMenuID(MenuRef menu) {
  Menu* found = findMenu(menu);
  return found ? found->id() : 0;
}

// 'AppendMenuItemTextWithCFString()' - Add an item with a copy of the text; outNewItem
// (may be null) receives its index.
OSStatus AppendMenuItemTextWithCFString(MenuRef inMenu, CFStringRef inString, MenuItemAttributes inAttributes,
                                        MenuCommand inCommandID, MenuItemIndex* outNewItem) {
  Menu* menu = findMenu(inMenu);
  if (!menu || !inString || CFGetTypeID(inString) != CFStringGetTypeID()) return paramErr;
  auto text = cf::CFRef<CFStringRef>::adopt(CFStringCreateCopy(kCFAllocatorDefault, inString));
  if (!text) return memFullErr;
  return cf::guarded(OSStatus{memFullErr}, [&] {
    menu->items.push_back(
        Menu::Item{std::move(text), (inAttributes & kMenuItemAttrDisabled) == 0, inCommandID});
    if (outNewItem) *outNewItem = static_cast<MenuItemIndex>(menu->items.size());
    return OSStatus{noErr};
  });
}

UInt16 CountMenuItems(MenuRef theMenu) {
  Menu* menu = findMenu(theMenu);
  return menu ? static_cast<UInt16>(menu->items.size()) : 0;
}

void DisableMenuItem(MenuRef theMenu, MenuItemIndex item) {
  Menu* menu = findMenu(theMenu);
  // Only the menu's own flag changes; the items keep theirs. If item 2 was disabled beforehand, it
  // is still disabled once the whole menu is enabled again.
  if (menu && item == 0) menu->enabled = false;
  if (Menu::Item* found = itemAt(menu, item)) found->enabled = false;
}

void EnableMenuItem(MenuRef theMenu, MenuItemIndex item) {
  Menu* menu = findMenu(theMenu);
  if (menu && item == 0) menu->enabled = true;
  if (Menu::Item* found = itemAt(menu, item)) found->enabled = true;
}

// 'IsMenuItemEnabled()' - The item and its menu are enabled; false for items it lacks.
Boolean IsMenuItemEnabled(MenuRef theMenu, MenuItemIndex item) {
  Menu* menu = findMenu(theMenu);
  if (!menu || !menu->enabled) return false;
  if (item == 0) return true;
  Menu::Item* found = itemAt(menu, item);
  return found && found->enabled;
}

// 'CopyMenuItemTextAsCFString()' - The item's text (new reference).
OSStatus CopyMenuItemTextAsCFString(MenuRef inMenu, MenuItemIndex inItem, CFStringRef* outString) {
  if (!outString) return paramErr;
  *outString = nullptr;
  Menu* menu = findMenu(inMenu);
  if (!menu) return paramErr;
  Menu::Item* found = itemAt(menu, inItem);
  if (!found) return menuItemNotFoundErr;
  *outString = static_cast<CFStringRef>(CFRetain(found->text.get()));
  return noErr;
}

OSStatus SetMenuItemTextWithCFString(MenuRef inMenu, MenuItemIndex inItem, CFStringRef inString) {
  Menu* menu = findMenu(inMenu);
  if (!menu || !inString || CFGetTypeID(inString) != CFStringGetTypeID()) return paramErr;
  Menu::Item* found = itemAt(menu, inItem);
  if (!found) return menuItemNotFoundErr;
  auto text = cf::CFRef<CFStringRef>::adopt(CFStringCreateCopy(kCFAllocatorDefault, inString));
  if (!text) return memFullErr;
  // Releases the menu's reference to the old text; strings already handed out by
  // CopyMenuItemTextAsCFString hold their own and stay valid.
  found->text = std::move(text);
  return noErr;
}
