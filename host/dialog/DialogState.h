// DialogState.h - the dialog as views and scripts read it: the Print To choice, the
// fields, the popups and check boxes, and each pane's Summary.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace host {

struct FieldState {
  std::string label;
  bool visible = false;
  bool enabled = false;
  std::string text;  // masked for password fields
};

// A popup or check box of the pane on view, as scripts and views read it.
struct OptionControlState {
  std::string label;  // the popup's label (without its colon) or the check box's title
  bool popup = false;
  bool enabled = false;
  std::string value;                  // the popup's item text, or "on" / "off"
  std::vector<std::string> disabled;  // a popup's disabled items
};

struct DialogState {
  int value = 0;       // the Print To control's value
  std::string choice;  // title of the selected routing choice ("" for none)
  bool hasFocusLabel = false;
  std::string focusLabel;  // label of the focused field
  std::vector<FieldState> fields;
  std::vector<OptionControlState> options;  // popups and check boxes, in reading order
};

// One pane's Summary pairs under its title.
struct PaneSummary {
  std::string title;
  std::vector<std::pair<std::string, std::string>> pairs;
};

}  // namespace host
