// FocusRing.cpp - the dialog's keyboard focus: the window's for fields, the host's for the rest.
#include "FocusRing.h"

#include <algorithm>

namespace host {

// The host's focus is forgotten because its control belonged to the window worked on before.
void FocusRing::attach(WindowRef window) {
  window_ = window;
  hostFocus_ = nullptr;
}

// The window's focus is asked first. When it names a hidden or disabled field the answer is null,
// and the host's focus is not consulted.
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
    // Cleared only once the window has accepted the field, so that a refusal leaves the host's
    // focus where it was.
    hostFocus_ = nullptr;
    return "";
  }
  // Without this the old field would still win in focused(), which looks at the window before the
  // host's focus.
  ClearKeyboardFocus(window_);
  hostFocus_ = control;
  // The cursor starts on the selected button: value 3 gives index 2, and value 0 (none selected)
  // gives index 0.
  if (ControlKindOf(control) == kControlKindRadioGroup)
    radioCursor_ = std::max(0, GetControlValue(control) - 1);
  return "";
}

void FocusRing::clear() {
  if (window_) ClearKeyboardFocus(window_);
  hostFocus_ = nullptr;
}

// Asks the window itself, because focused() already answers null for a hidden field and would not
// show that there is something to clear.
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
  // The dialog's own controls are tested only for null, not for being shown or enabled; Step
  // applies the same rule.
  for (ControlRef control : dialogControls)
    if (control) ring.push_back(control);
  return ring;
}

// Hidden controls count too, so a control's place doesn't shift when another is shown or hidden.
int FocusRing::PaneCount(const PaneControls& pane) {
  return (pane.radioGroup ? 1 : 0) + static_cast<int>(pane.fields.size() + pane.options.size());
}

ControlRef FocusRing::Step(const PaneControls& pane, const std::vector<ControlRef>& dialogControls,
                           int position, int step) {
  const int radios = pane.radioGroup ? 1 : 0;
  const int fields = static_cast<int>(pane.fields.size());
  const int paneCount = PaneCount(pane);
  const int total = paneCount + static_cast<int>(dialogControls.size());
  // With a group, two fields and three options, place 0 is the group, 1-2 the fields, 3-5 the
  // options, and 6 the first dialog control. The index must be from 0 to total - 1.
  auto at = [&](int i) -> ControlRef {
    if (i < radios) return pane.radioGroup;
    if (i < radios + fields) return pane.fields[static_cast<size_t>(i - radios)].field;
    if (i < paneCount) return pane.options[static_cast<size_t>(i - radios - fields)].control;
    return dialogControls[static_cast<size_t>(i - paneCount)];
  };
  auto inRing = [&](int i) { return i >= paneCount ? at(i) != nullptr : IsShownAndEnabled(at(i)); };
  // Tries each place once, wrapping round. The second modulo is needed since % keeps the sign:
  // with total 7, place -1 becomes 6.
  auto first = [&](int from, int direction) {
    for (int k = 0; k < total; ++k) {
      int i = ((from + direction * k) % total + total) % total;
      if (inRing(i)) return i;
    }
    return -1;
  };
  if (total == 0) return nullptr;
  if (position >= total || (position >= 0 && !inRing(position))) position = -1;
  // The search starts one step past position, so the present control comes last and is returned
  // only when no other can take the focus.
  int next = position >= 0 ? first(position + step, step > 0 ? 1 : -1)
             : step > 0    ? first(0, 1)
                           : first(total - 1, -1);
  return next >= 0 ? at(next) : nullptr;
}

// With three buttons, a step down from index 2 stays at 2. The inner max keeps the upper bound at
// 0 for an empty group, as std::clamp needs low <= high.
void FocusRing::moveRadioCursor(int step, int count) {
  radioCursor_ = std::clamp(radioCursor_ + step, 0, std::max(0, count - 1));
}

}  // namespace host
