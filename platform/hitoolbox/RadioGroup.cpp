// RadioGroup.cpp - radio exclusivity, kept in this one place: a group's value is the
// 1-based position of its selected button among its radio buttons, 0 for none.
#include "Control.h"

namespace platform::toolbox {
namespace {

bool isRadioButton(const Control* control) {
  return control->kind() == kControlKindRadioButton;
}

}  // namespace

SInt16 radioButtonCount(const Control& group) {
  SInt16 count = 0;
  for (const Control* child : group.children()) count += isRadioButton(child) ? 1 : 0;
  return count;
}

SInt16 radioGroupValue(const Control& group) {
  SInt16 position = 0;
  for (const Control* child : group.children()) {
    if (!isRadioButton(child)) continue;
    ++position;
    if (child->value() != 0) return position;
  }
  return 0;
}

void radioGroupSelect(Control& group, SInt16 position) {
  SInt16 current = 0;
  for (Control* child : group.children()) {
    if (!isRadioButton(child)) continue;
    ++current;
    child->setValue(current == position ? 1 : 0);
  }
}

void radioButtonSelect(Control& button) {
  Control* group = button.super();
  if (group && group->kind() == kControlKindRadioGroup) {
    for (Control* child : group->children()) {
      if (child != &button && isRadioButton(child)) child->setValue(0);
    }
  }
  button.setValue(1);
}

// Control values: the group's are derived from its buttons; every other control keeps its
// value within its minimum and maximum.
SInt16 Control::value() const {
  return kind_ == kControlKindRadioGroup ? radioGroupValue(*this) : value_;
}

SInt16 Control::minimum() const {
  return kind_ == kControlKindRadioGroup ? 0 : minimum_;
}

SInt16 Control::maximum() const {
  return kind_ == kControlKindRadioGroup ? radioButtonCount(*this) : maximum_;
}

void Control::setValue(SInt16 newValue) {
  if (kind_ == kControlKindRadioGroup) {
    if (newValue < 0 || newValue > radioButtonCount(*this)) return;
    radioGroupSelect(*this, newValue);
    return;
  }
  value_ = newValue;
  clampValue();
}

void Control::setMinimum(SInt16 newMinimum) {
  minimum_ = newMinimum;
  clampValue();
}

void Control::setMaximum(SInt16 newMaximum) {
  maximum_ = newMaximum;
  clampValue();
}

void Control::clampValue() {
  if (value_ > maximum_) value_ = maximum_;
  if (value_ < minimum_) value_ = minimum_;
}

}  // namespace platform::toolbox
