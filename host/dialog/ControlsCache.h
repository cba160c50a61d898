// ControlsCache.h - what CollectPaneControls found in a user pane, kept until a control
// is made, moved, retitled or disposed of (the platform's layout stamp): every key and
// every frame asks, and a pane may have thousands of controls. The options' labels and
// the places in the focus order are made when first asked.
#pragma once

#include <Carbon/Carbon.h>

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "DialogControls.h"

namespace host {

class ControlsCache {
 public:
  // The pane's controls, found again when userPane or the layout changed.
  const PaneControls& controls(ControlRef userPane);
  // Positions in controls().options of the options whose OptionLabel is label, in
  // reading order.
  const std::vector<size_t>& optionsLabelled(ControlRef userPane, const std::string& label);
  // The control's place in the pane's part of the focus order (the radio group, then
  // the fields, then the options), or -1.
  int focusPosition(ControlRef userPane, ControlRef control);
  // The pane's controls with the static texts, options and other controls cut down to
  // those whose middle ((top + bottom) / 2) lies in [top, bottom), in their lists' order;
  // the radio group, its buttons and the fields stay whole.
  PaneControls inRows(ControlRef userPane, int top, int bottom);
  // PaneContentBottom(controls()), kept with the layout (which counts visibility).
  int contentBottom(ControlRef userPane);

 private:
  // One list's controls by their middles, ascending.
  using Middles = std::vector<std::pair<int, size_t>>;
  static Middles MiddlesOf(const std::vector<ControlRef>& controls);
  static std::vector<ControlRef> Between(const Middles& middles, const std::vector<ControlRef>& controls,
                                         int top, int bottom);

  bool valid_ = false;
  ControlRef userPane_ = nullptr;
  UInt32 stamp_ = 0;
  PaneControls controls_;
  bool labelsMade_ = false;
  std::unordered_map<std::string, std::vector<size_t>> labels_;
  bool positionsMade_ = false;
  std::unordered_map<ControlRef, int> positions_;
  bool rowsMade_ = false;
  std::vector<ControlRef> optionControls_;
  Middles textMiddles_, optionMiddles_, otherMiddles_;
  bool bottomMade_ = false;
  int bottom_ = 0;
};

}  // namespace host
