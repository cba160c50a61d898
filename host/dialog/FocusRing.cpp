// FocusRing.cpp - the dialog's keyboard focus: the window's for fields, the host's for the rest.
#include "FocusRing.h"

#include <algorithm>

namespace host {

void FocusRing::attach(WindowRef window) {
  window_ = window;
  hostFocus_ = nullptr;
}

ControlRef FocusRing::focused() const {
  ControlRef focused = nullptr;
  if (window_ && GetKeyboardFocus(window_, &focused) == noErr && focused) {
    // A field that the pane hid (or disabled) takes no keys, whatever the window says.
    return IsShownAndEnabled(focused) ? focused : nullptr;
  }
  return hostFocus_;
}

std::string FocusRing::focus(ControlRef control) {
  if (!window_ || !control) return "nothing to focus";
  if (IsEditField(control)) {
    if (!IsShownAndEnabled(control)) return "the field is not shown";
    OSErr status = SetKeyboardFocus(window_, control, kControlEditTextPart);
    if (status != noErr) return "the field takes no focus (status " + std::to_string(status) + ")";
    hostFocus_ = nullptr;
    return "";
  }
  ClearKeyboardFocus(window_);
  hostFocus_ = control;
  if (ControlKindOf(control) == kControlKindRadioGroup)
    radioCursor_ = std::max(0, GetControlValue(control) - 1);
  return "";
}

void FocusRing::clear() {
  if (window_) ClearKeyboardFocus(window_);
  hostFocus_ = nullptr;
}

void FocusRing::dropHidden() {
  ControlRef focused = nullptr;
  if (window_ && GetKeyboardFocus(window_, &focused) == noErr && focused && !IsShownAndEnabled(focused))
    ClearKeyboardFocus(window_);
}

void FocusRing::keepOnly(const std::vector<ControlRef>& keep) {
  if (hostFocus_ && std::find(keep.begin(), keep.end(), hostFocus_) == keep.end()) hostFocus_ = nullptr;
}

std::vector<ControlRef> FocusRing::Order(const PaneControls& pane,
                                         const std::vector<ControlRef>& dialogControls) {
  std::vector<ControlRef> ring;
  if (pane.radioGroup && IsShownAndEnabled(pane.radioGroup)) ring.push_back(pane.radioGroup);
  for (const FieldControl& field : pane.fields)
    if (IsShownAndEnabled(field.field)) ring.push_back(field.field);
  for (const OptionControl& option : pane.options)
    if (IsShownAndEnabled(option.control)) ring.push_back(option.control);
  for (ControlRef control : dialogControls)
    if (control) ring.push_back(control);
  return ring;
}

ControlRef FocusRing::stepFrom(const std::vector<ControlRef>& ring, int step) const {
  if (ring.empty()) return nullptr;
  int n = static_cast<int>(ring.size());
  auto found = std::find(ring.begin(), ring.end(), focused());
  int index = found == ring.end() ? (step > 0 ? -1 : 0) : static_cast<int>(found - ring.begin());
  return ring[static_cast<size_t>(((index + step) % n + n) % n)];
}

void FocusRing::moveRadioCursor(int step, int count) {
  radioCursor_ = std::clamp(radioCursor_ + step, 0, std::max(0, count - 1));
}

}  // namespace host
