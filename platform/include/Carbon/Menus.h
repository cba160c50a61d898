/* Menus.h - menus for popup buttons. Item indexes are 1-based. */
#ifndef PLATFORM_MENUS_H
#define PLATFORM_MENUS_H

#include <Carbon/MacTypes.h>
#include <CoreFoundation/CFString.h>

CF_EXTERN_C_BEGIN

typedef SInt16 MenuID;
typedef UInt16 MenuItemIndex;
typedef UInt32 MenuAttributes;
typedef UInt32 MenuItemAttributes;
typedef UInt32 MenuCommand;

enum { kMenuItemAttrDisabled = 1 << 0 };
enum { menuItemNotFoundErr = -5622 };

/* 'CreateNewMenu()' - A new menu (the caller holds one reference; ReleaseMenu gives it up). */
CF_EXPORT OSStatus CreateNewMenu(MenuID inMenuID, MenuAttributes inMenuAttributes, MenuRef* outMenuRef);
CF_EXPORT OSStatus RetainMenu(MenuRef inMenu);
CF_EXPORT OSStatus ReleaseMenu(MenuRef inMenu);
CF_EXPORT void DisposeMenu(MenuRef theMenu);
CF_EXPORT MenuID GetMenuID(MenuRef menu);
CF_EXPORT OSStatus AppendMenuItemTextWithCFString(MenuRef inMenu, CFStringRef inString,
                                                  MenuItemAttributes inAttributes, MenuCommand inCommandID,
                                                  MenuItemIndex* outNewItem);
CF_EXPORT UInt16 CountMenuItems(MenuRef theMenu);
CF_EXPORT void DisableMenuItem(MenuRef theMenu, MenuItemIndex item);
CF_EXPORT void EnableMenuItem(MenuRef theMenu, MenuItemIndex item);
CF_EXPORT Boolean IsMenuItemEnabled(MenuRef menu, MenuItemIndex item);
/* 'SetMenuItemTextWithCFString()' - Replace an item's text with a copy of inString. */
CF_EXPORT OSStatus SetMenuItemTextWithCFString(MenuRef inMenu, MenuItemIndex inItem, CFStringRef inString);
/* New string. */
CF_EXPORT OSStatus CopyMenuItemTextAsCFString(MenuRef inMenu, MenuItemIndex inItem, CFStringRef* outString);

CF_EXTERN_C_END

#endif
