// PPDControls.cpp - controls from PPD options: check boxes, popups with labels, and
// the column they are laid out in.
#include "PPDControls.h"

#include <algorithm>

#include "EmbedAndShowControl.h"
#include "PPDMarkSnapshot.h"
#include "PPDOptionLists.h"
#include "cfref/CFRef.h"

#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace {

using cf::CFRef;

// Keywords are converted as ASCII into 256-byte buffers, at most 255 bytes with the
// terminating zero: keywords of up to 254 characters.
constexpr CFIndex kKeywordBufferLimit = 255;
constexpr SInt16 kPopupMenuID = -12345;
constexpr SInt16 kMaxPopupValue = 32767;

SInt16 s16(int value) {
  return static_cast<SInt16>(value);
}

// 'copy_localized()' - The bundle's translation of key (key itself by default); null
// when there is no bundle or the lookup gives nothing.
CFRef<CFStringRef> copy_localized(CFBundleRef bundle, CFStringRef key) {
  if (!bundle || !key) return {};
  CFRef<CFStringRef> text = CFRef<CFStringRef>::adopt(CFBundleCopyLocalizedString(bundle, key, key, nullptr));
  if (text && CFStringGetLength(text.get()) == 0) text.reset();
  return text;
}

// 'copy_localized_or_key()' - The translation of key, else key itself.
CFRef<CFStringRef> copy_localized_or_key(CFBundleRef bundle, CFStringRef key) {
  CFRef<CFStringRef> text = copy_localized(bundle, key);
  return text ? text : CFRef<CFStringRef>::retain(key);
}

// 'default_value()' - The record's default as a control value (16-bit).
SInt16 default_value(CFNumberRef number) {
  SInt64 value = 0;
  if (number && CFGetTypeID(number) == CFNumberGetTypeID())
    CFNumberGetValue(number, kCFNumberSInt64Type, &value);
  return static_cast<SInt16>(value);
}

// 'adjust_rect()' - Place the rectangle by the previous control and this one's kind.
void adjust_rect(Rect& r, SInt16 last, bool checkBox) {
  if (checkBox) {
    if (last == kPPDLastControlPopup)
      r.top = s16(r.top + 6);
    else if (last != kPPDLastControlCheckBox)
      r.top = s16(r.top - 2);
    r.bottom = s16(r.top + 18);
  } else if (last == kPPDLastControlCheckBox) {
    r.top = s16(r.top + 12);
    r.bottom = s16(r.top + 20);
  }
}

// 'menu_item_text()' - A choice's menu text: its translation (else its keyword), with
// a blank in front of a leading "-" or "+" so it is not read as a menu meta-character.
CFRef<CFStringRef> menu_item_text(CFBundleRef bundle, const char* choice) {
  CFStringRef made = CFStringCreateWithCString(kCFAllocatorDefault, choice, kCFStringEncodingUTF8);
  if (!made) made = CFStringCreateWithCString(kCFAllocatorDefault, choice, kCFStringEncodingMacRoman);
  CFRef<CFStringRef> key = CFRef<CFStringRef>::adopt(made);
  if (!key) return {};
  CFRef<CFStringRef> text = copy_localized_or_key(bundle, key.get());
  if (!CFStringHasPrefix(text.get(), CFSTR("-")) && !CFStringHasPrefix(text.get(), CFSTR("+"))) return text;
  CFRef<CFMutableStringRef> padded =
      CFRef<CFMutableStringRef>::adopt(CFStringCreateMutable(kCFAllocatorDefault, 0));
  if (!padded) return text;
  CFStringAppend(padded.get(), CFSTR(" "));
  CFStringAppend(padded.get(), text.get());
  return CFRef<CFStringRef>::retain(padded.get());
}

// 'label_rect()' - A popup's label: 2 inside the popup's height, ending 4 left of it
// and 24 wider than it, but never outside the pane; where the pane has no room for
// that width (always so in a column from PositionControl), it starts at the pane's
// left edge.
Rect label_rect(const Rect& popup, ControlRef pane) {
  Rect bounds = {};
  GetControlBounds(pane, &bounds);
  int paneLeft = bounds.left, paneRight = std::max(bounds.left, bounds.right);
  int right = std::clamp(popup.left - 4, paneLeft, paneRight);
  int left = std::clamp(popup.left - (popup.right - popup.left) - 28, paneLeft, right);
  return Rect{s16(popup.top + 2), s16(left), s16(popup.bottom - 2), s16(right)};
}

// 'make_check_box()' - A Boolean option's check box; the embedding's status.
OSStatus make_check_box(WindowRef window, const Rect& r, CFBundleRef bundle, ControlRef pane,
                        KeySetInfoRef key, SInt32 controlID, SInt16 value) {
  static const unsigned char kNoTitle[1] = {0};
  ControlRef box = NewControl(window, &r, kNoTitle, true, 0, 0, 1, kControlCheckBoxProc, controlID);
  if (!box) return memFullErr;
  OSStatus status = EmbedAndShowControl(box, pane);
  KeySetInfoSetControlRef(key, box);
  KeySetInfoSetMenuRef(key, nullptr);
  CFRef<CFStringRef> title = copy_localized_or_key(bundle, key->keyStringRef);
  if (title) SetControlTitleWithCFString(box, title.get());
  SetControlValue(box, value);
  return status;
}

// 'make_popup()' - A pick-one or pick-many option's popup and its label; the menu's
// status when it cannot be made, else the label's embedding status.
OSStatus make_popup(ppd_file_t* ppd, ppd_option_t* option, WindowRef window, const Rect& r,
                    CFBundleRef bundle, ControlRef pane, KeySetInfoRef key, SInt32 controlID, SInt16 value) {
  ControlRef popup = nullptr;
  OSStatus status = CreatePopupButtonControl(window, &r, nullptr, kPopupMenuID, true, 0, 0, 0, &popup);
  if (status != noErr || !popup) return status != noErr ? status : memFullErr;

  MenuRef menu = nullptr;
  status = CreateNewMenu(s16(controlID + 1), 0, &menu);
  if (status != noErr || !menu) {
    // Nothing refers to a popup without a menu: dispose of it rather than leave it.
    DisposeControl(popup);
    return status != noErr ? status : memFullErr;
  }

  // One item per choice, in PPD order, so item n is choice n; conflicting ones disabled.
  {
    tools::ChoiceTrier trier(ppd, option);
    for (int i = 0; i < option->num_choices; ++i) {
      const char* choice = option->choices[i].choice;
      CFRef<CFStringRef> text = menu_item_text(bundle, choice);
      AppendMenuItemTextWithCFString(menu, text ? text.get() : CFSTR(" "), 0, 0, nullptr);
      if (CountMenuItems(menu) == i + 1 && trier.conflictedAt(i))
        DisableMenuItem(menu, static_cast<MenuItemIndex>(i + 1));
    }
  }

  SetControlPopupMenuHandle(popup, menu);
  SetControlMinimum(popup, 1);
  SetControlMaximum(popup, option->num_choices > kMaxPopupValue ? kMaxPopupValue : s16(option->num_choices));
  CFRef<CFStringRef> title = copy_localized(bundle, key->keyStringRef);
  if (title) SetControlTitleWithCFString(popup, title.get());
  SetControlValue(popup, value);
  EmbedAndShowControl(popup, pane);

  // The label: its text is the title and ":".
  CFRef<CFStringRef> name = title ? title : CFRef<CFStringRef>::retain(key->keyStringRef);
  CFRef<CFMutableStringRef> label =
      CFRef<CFMutableStringRef>::adopt(CFStringCreateMutable(kCFAllocatorDefault, 0));
  if (label) {
    CFStringAppend(label.get(), name.get());
    CFStringAppend(label.get(), CFSTR(":"));
  }
  Rect labelRect = label_rect(r, pane);
  ControlFontStyleRec style = {};
  style.flags = kControlUseJustMask;
  style.just = teFlushRight;
  ControlRef labelControl = nullptr;
  status = CreateStaticTextControl(window, &labelRect, label.get(), &style, &labelControl);
  if (status == noErr && labelControl)
    status = EmbedAndShowControl(labelControl, pane);
  else if (status == noErr)
    status = memFullErr;

  KeySetInfoSetControlRef(key, popup);
  KeySetInfoSetMenuRef(key, menu);
  return status;
}

}  // namespace

OSStatus CreateControlFromContext(ppd_file_t* ppd, RectPtr masterCtlRect, CFBundleRef theBundleRef,
                                  SInt16* lastControlType, ControlRef parentUserPane, KeySetInfoRef KeyRef,
                                  SInt32 ControlID) {
  if (!ppd || !masterCtlRect || !lastControlType || !parentUserPane || !KeyRef) return paramErr;
  if (!KeyRef->keyStringRef || !KeyRef->keyDefault) return paramErr;

  // The option named by the keyword; none (or a keyword too long to be one) makes nothing.
  char keyword[256];
  if (!CFStringGetCString(KeyRef->keyStringRef, keyword, kKeywordBufferLimit, kCFStringEncodingASCII))
    return noErr;
  ppd_option_t* option = nullptr;
  {
    tools::OptionCursorGuard cursor(ppd);
    option = ppdFindOption(ppd, keyword);
  }
  if (!option || option->num_choices <= 0) return noErr;
  if (option->ui == PPD_UI_PICKONE && option->num_choices == 1) return noErr;
  WindowRef window = GetControlOwner(parentUserPane);

  bool checkBox = IsCheckBoxOption(option);
  Rect& r = *masterCtlRect;
  adjust_rect(r, *lastControlType, checkBox);
  SInt16 value = default_value(KeyRef->keyDefault);

  OSStatus status;
  if (checkBox) {
    status = make_check_box(window, r, theBundleRef, parentUserPane, KeyRef, ControlID, value);
    *lastControlType = kPPDLastControlCheckBox;
  } else {
    status = make_popup(ppd, option, window, r, theBundleRef, parentUserPane, KeyRef, ControlID, value);
    *lastControlType = kPPDLastControlPopup;
  }

  // Move on to the next control's place.
  r.top = s16(r.bottom + (checkBox ? 4 : 12));
  r.bottom = s16(r.top + 20);
  return status;
}

void PositionControl(ControlRef parentUserPane, RectPtr rect) {
  if (!parentUserPane || !rect) return;
  Rect bounds = {};
  GetControlBounds(parentUserPane, &bounds);
  int h = (bounds.right - bounds.left) / 2;
  if (h < 0) h = 0;
  rect->top = s16(bounds.top + 20);
  rect->left = s16(h + 9);
  rect->right = s16(rect->left + h + 5);
  rect->bottom = s16(rect->top + 20);
}

void SetControlToDefault(KeySetInfoRef KeyRef) {
  ControlRef control = KeySetInfoGetControlRef(KeyRef);
  if (!control) return;
  SetControlValue(control, default_value(KeySetInfoGetDefaultRef(KeyRef)));
}
