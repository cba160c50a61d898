// DialogControls.h - finding a pane's controls in its user pane: the routing choices,
// the edit fields with their labels, and text of controls.
#pragma once

#include <Carbon/Carbon.h>

#include <string>
#include <vector>

namespace host {

struct FieldControl {
  ControlRef field = nullptr;
  ControlRef label = nullptr;  // the static text beside (or above) the field, or null
  bool password = false;
};

// A popup with its label, or a check box (its title is its label).
struct OptionControl {
  ControlRef control = nullptr;
  ControlRef label = nullptr;  // a popup's static text, or null
  bool popup = false;
};

struct PaneControls {
  ControlRef radioGroup = nullptr;
  std::vector<ControlRef> radios;        // the radio group's buttons, in order
  ControlRef radioGroupLabel = nullptr;  // the static text that titles the group, or null
  std::vector<FieldControl> fields;      // in reading order (top, then left)
  std::vector<ControlRef> staticTexts;   // every static text, labels included
  std::vector<ControlRef> others;        // push buttons, check boxes, popups
  std::vector<OptionControl> options;    // popups and check boxes, in reading order
};

// 'CollectPaneControls()' - Walk everything embedded in container.
PaneControls CollectPaneControls(ControlRef container);

// 'ControlKindOf()' - The control's kind ('rdio', 'eutx', ...), 0 when unknown.
OSType ControlKindOf(ControlRef control);
// 'ControlTitle()' - The control's title as UTF-8.
std::string ControlTitle(ControlRef control);
// 'ControlText()' - An edit field's or static text's text ('cfst': masked for passwords).
std::string ControlText(ControlRef control);
// 'OptionLabel()' - A popup's label text without its colon, or a check box's title.
std::string OptionLabel(const OptionControl& option);
// 'PopupItemText()' - Item (1-based) of a popup's menu, without the blank that guards a
// leading "-" or "+"; "" when there is none.
std::string PopupItemText(ControlRef popup, int item);
// 'PaneContentBottom()' - The lowest bottom edge of the pane's shown controls: how tall
// its column is (it may be taller than the user pane, and then scrolls).
int PaneContentBottom(const PaneControls& controls);
// 'ControlBounds()' - The control's bounds.
Rect ControlBounds(ControlRef control);
// 'IsEditField()' - An edit field, plain or password.
bool IsEditField(ControlRef control);
// 'IsFlushRightText()' - A static text drawn flush right against what it names: one
// whose style says so, a field's label, or a text ending in a colon.
bool IsFlushRightText(ControlRef text, const PaneControls& controls);
// 'IsShownAndEnabled()' - Visible (with every embedder) and enabled.
bool IsShownAndEnabled(ControlRef control);

}  // namespace host
