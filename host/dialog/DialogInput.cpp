// DialogInput.cpp - the user's actions on the dialog: focus, clicks, keys, typing and pastes.
#include <algorithm>

#include "CFText.h"
#include "PrintDialog.h"
#include "UserMessages.h"

namespace host {

ControlRef PrintDialog::focusedControl() const {
  return ring_.focused();
}

void PrintDialog::dropHiddenFocus() {
  ring_.dropHidden();
}

std::vector<ControlRef> PrintDialog::focusRing() const {
  return FocusRing::Order(controls(),
                          {copiesField_, pagesField_, printButton_, cancelButton_, printerButton_});
}

std::string PrintDialog::focus(ControlRef control) {
  if (!window_ || !control) return "nothing to focus";
  // Leaving Copies or Pages by a click checks it, as Tab does: a bad value keeps the focus.
  ControlRef current = focusedControl();
  if (control != current && (current == copiesField_ || current == pagesField_) && !commitJobFields())
    return "";
  return ring_.focus(control);
}

void PrintDialog::moveFocus(int step) {
  static const PaneControls kNoPane;
  const PaneControls& pane = onView_ ? controlsCache_.controls(onView_->userPane) : kNoPane;
  std::vector<ControlRef> hosts;
  for (ControlRef control : {copiesField_, pagesField_, printButton_, cancelButton_, printerButton_})
    if (control) hosts.push_back(control);
  if (!FocusRing::Step(pane, hosts, -1, 1)) return;

  // Leaving Copies or Pages checks it: a bad value keeps the focus there.
  ControlRef current = focusedControl();
  if ((current == copiesField_ || current == pagesField_) && !commitJobFields()) return;
  int position = -1;
  const int paneCount = FocusRing::PaneCount(pane);
  for (size_t h = 0; h < hosts.size() && current; ++h)
    if (hosts[h] == current) position = paneCount + static_cast<int>(h);
  if (position < 0 && current && onView_) position = controlsCache_.focusPosition(onView_->userPane, current);
  if (ControlRef next = FocusRing::Step(pane, hosts, position, step)) focus(next);
}

std::string PrintDialog::clickControl(ControlRef control) {
  if (!control) return "no such control";
  if (!IsControlVisible(control)) return "\"" + ControlTitle(control) + "\" is not shown";
  if (!IsControlEnabled(control)) return "\"" + ControlTitle(control) + "\" is disabled";
  OSType kind = ControlKindOf(control);
  if (IsEditField(control)) return focus(control);
  ControlPartCode part = kind == kControlKindCheckBox      ? kControlCheckBoxPart
                         : kind == kControlKindPopupButton ? kControlMenuPart
                                                           : kControlButtonPart;
  OSStatus status = HIViewSimulateClick(control, part, 0, nullptr);
  dropHiddenFocus();
  if (status != noErr) return "the click was not delivered (status " + std::to_string(status) + ")";
  if (kind == kControlKindRadioButton) {
    PaneControls pane = controls();
    auto found = std::find(pane.radios.begin(), pane.radios.end(), control);
    if (found != pane.radios.end()) ring_.setRadioCursor(static_cast<int>(found - pane.radios.begin()));
  }
  return "";
}

std::string PrintDialog::choosePopupItem(ControlRef popup, int item) {
  if (ControlKindOf(popup) != kControlKindPopupButton) return "not a popup";
  MenuRef menu = GetControlPopupMenuHandle(popup);
  if (!menu || item < 1 || item > CountMenuItems(menu))
    return "the popup has no item " + std::to_string(item);
  if (!IsMenuItemEnabled(menu, static_cast<MenuItemIndex>(item)))
    return "item " + std::to_string(item) + " of the popup is disabled";
  if (!IsShownAndEnabled(popup)) return "\"" + ControlTitle(popup) + "\" is not available";
  // The popup's tracking keeps the item of its value; the click tells the pane.
  SInt16 previous = GetControlValue(popup);
  SetControlValue(popup, static_cast<SInt16>(item));
  if (HIViewSimulateClick(popup, kControlMenuPart, 0, nullptr) != noErr) {
    SetControlValue(popup, previous);
    return "the click was not delivered";
  }
  return "";
}

std::string PrintDialog::click(const std::string& title) {
  if (!window_) return "the dialog is closed";
  ControlRef root = nullptr;
  GetRootControl(window_, &root);
  PaneControls all = CollectPaneControls(root);
  std::vector<ControlRef> candidates = all.radios;
  for (ControlRef other : all.others) {
    OSType kind = ControlKindOf(other);
    if (kind == kControlKindPushButton || kind == kControlKindCheckBox) candidates.push_back(other);
  }
  ControlRef match = nullptr;
  for (ControlRef candidate : candidates) {
    if (ControlTitle(candidate) != title) continue;
    if (!match || (IsControlVisible(candidate) && !IsControlVisible(match))) match = candidate;
  }
  if (!match) return "no button titled \"" + title + "\"";
  return clickControl(match);
}

std::string PrintDialog::key(int code) {
  if (!window_) return "the dialog is closed";
  switch (code) {
    case kKeyTab:
      moveFocus(1);
      return "";
    case kKeyBacktab:
      moveFocus(-1);
      return "";
    case kKeyReturn:
    case kKeyEnter:
      return clickControl(printButton_);
    case kKeyEscape:
      return clickControl(cancelButton_);
    default:
      break;
  }
  ControlRef focused = focusedControl();
  if (!focused) return "";
  if (IsEditField(focused)) {
    HandleControlKey(focused, 0, static_cast<SInt16>(code), 0);
    return "";
  }
  OSType kind = ControlKindOf(focused);
  if (kind == kControlKindRadioGroup) {
    PaneControls pane = controls();
    int count = static_cast<int>(pane.radios.size());
    if (count == 0) return "";
    if (code == kKeyLeft || code == kKeyUp)
      ring_.moveRadioCursor(-1, count);
    else if (code == kKeyRight || code == kKeyDown)
      ring_.moveRadioCursor(1, count);
    else if (code == kKeySpace)
      return clickControl(pane.radios[static_cast<size_t>(std::clamp(ring_.radioCursor(), 0, count - 1))]);
    return "";
  }
  if ((kind == kControlKindPushButton || kind == kControlKindCheckBox) && code == kKeySpace)
    return clickControl(focused);
  if (kind == kControlKindPopupButton && (code == kKeyUp || code == kKeyDown))
    return stepPopup(focused, code == kKeyUp ? -1 : 1);
  return "";
}

namespace {

// 'ChoosePopupItem()' - Set the popup to item and deliver the click, as the user's
// choice from its menu.
OSStatus ChoosePopupItem(ControlRef popup, int item) {
  SetControlValue(popup, static_cast<SInt16>(item));
  return HIViewSimulateClick(popup, kControlMenuPart, 0, nullptr);
}

}  // namespace

std::string PrintDialog::stepPopup(ControlRef popup, int step) {
  MenuRef menu = GetControlPopupMenuHandle(popup);
  if (!menu || !IsShownAndEnabled(popup)) return "";
  int count = CountMenuItems(menu);
  for (int item = GetControlValue(popup) + step; item >= 1 && item <= count; item += step) {
    if (!IsMenuItemEnabled(menu, static_cast<MenuItemIndex>(item))) continue;
    OSStatus status = ChoosePopupItem(popup, item);
    if (status != noErr) return "the choice was not delivered (status " + std::to_string(status) + ")";
    return "";
  }
  presenter_.beep();
  return "";
}

std::string PrintDialog::select(const std::string& text) {
  if (!window_ || !onView_ || summaryOnView_) return "no pane is on view";
  // The label ends at one of the blanks: the first split that names a popup and its item.
  for (size_t blank = text.find(' '); blank != std::string::npos; blank = text.find(' ', blank + 1)) {
    std::string label = text.substr(0, blank), itemText = text.substr(blank + 1);
    const std::vector<size_t> labelled = controlsCache_.optionsLabelled(onView_->userPane, label);
    const PaneControls& pane = controlsCache_.controls(onView_->userPane);
    for (size_t index : labelled) {
      const OptionControl option = pane.options[index];
      if (!option.popup || !IsControlVisible(option.control)) continue;
      MenuRef menu = GetControlPopupMenuHandle(option.control);
      int count = menu ? CountMenuItems(menu) : 0;
      for (int item = 1; item <= count; ++item) {
        if (PopupItemText(option.control, item) != itemText) continue;
        if (!IsControlEnabled(option.control) || !IsMenuItemEnabled(menu, static_cast<MenuItemIndex>(item))) {
          presenter_.beep();
          return "";
        }
        ring_.focus(option.control);
        OSStatus status = ChoosePopupItem(option.control, item);
        if (status != noErr) return "the choice was not delivered (status " + std::to_string(status) + ")";
        return "";
      }
    }
  }
  return "no popup and item in \"" + text + "\"";
}

std::string PrintDialog::check(const std::string& title) {
  if (!window_ || !onView_ || summaryOnView_) return "no pane is on view";
  const std::vector<size_t> labelled = controlsCache_.optionsLabelled(onView_->userPane, title);
  for (size_t index : labelled) {
    const OptionControl option = controlsCache_.controls(onView_->userPane).options[index];
    if (option.popup || !IsControlVisible(option.control)) continue;
    if (!IsControlEnabled(option.control)) {
      presenter_.beep();
      return "";
    }
    focus(option.control);
    return clickControl(option.control);
  }
  return "no check box titled \"" + title + "\"";
}

std::string PrintDialog::typeText(const std::string& utf8) {
  if (!window_) return "the dialog is closed";
  ControlRef focused = focusedControl();
  if (!focused || !IsEditField(focused)) return "no text field has the keyboard focus";
  for (char16_t unit : ToUtf16(utf8)) {
    std::string problem = key(static_cast<int>(unit));
    if (!problem.empty()) return problem;
    if (outcome_ != DialogOutcome::Running) break;
  }
  return "";
}

std::string PrintDialog::paste(const std::string& utf8) {
  if (!window_) return "the dialog is closed";
  auto text = FromUtf8(utf8);
  if (!text) return IsValidUtf8(utf8) ? Describe(Failure::OutOfMemory) : "the text is not UTF-8";
  HostSetClipboardText(text.get());
  HICommand command{};
  command.commandID = kHICommandPaste;
  // The pane's paste guard may refuse the command (with a beep): that is its answer,
  // not an error of the script.
  ProcessHICommandInWindow(window_, &command);
  return "";
}

}  // namespace host
