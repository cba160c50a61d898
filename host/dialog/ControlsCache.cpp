// ControlsCache.cpp - the pane's controls found once per layout.
#include "ControlsCache.h"

#include <HostServices.h>

namespace host {

const PaneControls& ControlsCache::controls(ControlRef userPane) {
  UInt32 stamp = HostGetControlLayoutStamp();
  if (!valid_ || userPane_ != userPane || stamp_ != stamp) {
    controls_ = CollectPaneControls(userPane);
    userPane_ = userPane;
    stamp_ = stamp;
    valid_ = true;
    labelsMade_ = positionsMade_ = false;
    labels_.clear();
    positions_.clear();
  }
  return controls_;
}

const std::vector<size_t>& ControlsCache::optionsLabelled(ControlRef userPane, const std::string& label) {
  static const std::vector<size_t> kNone;
  const PaneControls& pane = controls(userPane);
  if (!labelsMade_) {
    for (size_t i = 0; i < pane.options.size(); ++i) labels_[OptionLabel(pane.options[i])].push_back(i);
    labelsMade_ = true;
  }
  auto found = labels_.find(label);
  return found == labels_.end() ? kNone : found->second;
}

int ControlsCache::focusPosition(ControlRef userPane, ControlRef control) {
  const PaneControls& pane = controls(userPane);
  if (!positionsMade_) {
    int next = 0;
    if (pane.radioGroup) positions_.emplace(pane.radioGroup, next++);
    for (const FieldControl& field : pane.fields) positions_.emplace(field.field, next++);
    for (const OptionControl& option : pane.options) positions_.emplace(option.control, next++);
    positionsMade_ = true;
  }
  auto found = positions_.find(control);
  return found == positions_.end() ? -1 : found->second;
}

}  // namespace host
