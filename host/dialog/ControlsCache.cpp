// ControlsCache.cpp - the pane's controls found once per layout.
#include "ControlsCache.h"

#include <HostServices.h>

#include <algorithm>

namespace host {

const PaneControls& ControlsCache::controls(ControlRef userPane) {
  UInt32 stamp = HostGetControlLayoutStamp();
  if (!valid_ || userPane_ != userPane || stamp_ != stamp) {
    controls_ = CollectPaneControls(userPane);
    userPane_ = userPane;
    stamp_ = stamp;
    valid_ = true;
    labelsMade_ = positionsMade_ = rowsMade_ = bottomMade_ = false;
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

ControlsCache::Middles ControlsCache::MiddlesOf(const std::vector<ControlRef>& controls) {
  Middles middles;
  middles.reserve(controls.size());
  for (size_t i = 0; i < controls.size(); ++i) {
    Rect bounds = ControlBounds(controls[i]);
    middles.emplace_back((bounds.top + bounds.bottom) / 2, i);
  }
  std::sort(middles.begin(), middles.end());
  return middles;
}

std::vector<ControlRef> ControlsCache::Between(const Middles& middles,
                                               const std::vector<ControlRef>& controls, int top, int bottom) {
  auto first = std::lower_bound(middles.begin(), middles.end(), std::make_pair(top, size_t{0}));
  std::vector<size_t> found;
  for (auto at = first; at != middles.end() && at->first < bottom; ++at) found.push_back(at->second);
  std::sort(found.begin(), found.end());
  std::vector<ControlRef> result;
  result.reserve(found.size());
  for (size_t i : found) result.push_back(controls[i]);
  return result;
}

PaneControls ControlsCache::inRows(ControlRef userPane, int top, int bottom) {
  const PaneControls& pane = controls(userPane);
  if (!rowsMade_) {
    optionControls_.clear();
    for (const OptionControl& option : pane.options) optionControls_.push_back(option.control);
    textMiddles_ = MiddlesOf(pane.staticTexts);
    optionMiddles_ = MiddlesOf(optionControls_);
    otherMiddles_ = MiddlesOf(pane.others);
    rowsMade_ = true;
  }
  PaneControls cut;
  cut.radioGroup = pane.radioGroup;
  cut.radios = pane.radios;
  cut.fields = pane.fields;
  cut.staticTexts = Between(textMiddles_, pane.staticTexts, top, bottom);
  cut.others = Between(otherMiddles_, pane.others, top, bottom);
  // The options by their positions, so that each keeps its label.
  auto first = std::lower_bound(optionMiddles_.begin(), optionMiddles_.end(), std::make_pair(top, size_t{0}));
  std::vector<size_t> found;
  for (auto at = first; at != optionMiddles_.end() && at->first < bottom; ++at) found.push_back(at->second);
  std::sort(found.begin(), found.end());
  for (size_t i : found) cut.options.push_back(pane.options[i]);
  return cut;
}

int ControlsCache::contentBottom(ControlRef userPane) {
  const PaneControls& pane = controls(userPane);
  if (!bottomMade_) {
    bottom_ = PaneContentBottom(pane);
    bottomMade_ = true;
  }
  return bottom_;
}

}  // namespace host
