// Control.h - private: a control, its place in the window's hierarchy and its state.
#pragma once

#include <Carbon/Controls.h>
#include <cfref/CFRef.h>

#include <string>
#include <vector>

#include "EditText.h"
#include "EventTarget.h"
#include "ToolboxObject.h"

namespace platform::toolbox {

class Window;

class Control final : public ToolboxObject {
 public:
  static constexpr ObjectKind kKind = ObjectKind::Control;
  // Made in window and embedded in its root control (the root itself has no embedder).
  Control(Window* window, OSType kind, const Rect& bounds);
  ~Control() override;

  OSType kind() const { return kind_; }
  Window* window() const { return window_; }
  Control* super() const { return super_; }
  const std::vector<Control*>& children() const { return children_; }
  EventTarget& target() { return target_; }
  bool isEmbedder() const;
  bool isEditField() const {
    return kind_ == kControlKindEditUnicodeText || kind_ == kControlKindPasswordText;
  }
  bool isPassword() const { return kind_ == kControlKindPasswordText; }
  bool hasText() const { return isEditField() || kind_ == kControlKindStaticText; }
  // True when ancestor is this control or one of its embedders.
  bool isWithin(const Control* ancestor) const;

  // Move into container (null: detach only).
  void embedIn(Control* container);

  Rect bounds{};
  bool visible = true;
  bool enabled = true;
  SInt32 reference = 0;
  bool autoToggle = true;

  // Values; a radio group derives its value from its buttons (RadioGroup.cpp).
  SInt16 value() const;
  void setValue(SInt16 value);
  SInt16 minimum() const;
  SInt16 maximum() const;
  void setMinimum(SInt16 minimum);
  void setMaximum(SInt16 maximum);

  // Title: the bytes given through SetControlTitle are kept as they are; a CFString
  // title is kept as given and its bytes derived in the application's encoding.
  std::string titleBytes;
  cf::CFRef<CFStringRef> title;

  // Static text's text, or an edit field's (clear) text.
  std::u16string staticText;
  EditText edit;
  ControlKeyFilterUPP keyFilter = nullptr;
  ControlFontStyleRec style{};

  // Popup buttons: the menu is owned (one reference). Kept as its handle, so that a menu a
  // caller released too often is found gone rather than used.
  MenuRef menu = nullptr;
  SInt16 menuID = 0;

 private:
  void clampValue();

  OSType kind_;
  Window* window_;
  Control* super_ = nullptr;
  std::vector<Control*> children_;
  SInt16 value_ = 0;
  SInt16 minimum_ = 0;
  SInt16 maximum_ = 0;
  EventTarget target_;
};

ControlRef controlRef(Control* control);
inline Control* findControl(ControlRef ref) {
  return lookup<Control>(ref);
}

// 'noteLayoutChange()' - A control was made, embedded, moved, resized, shown, hidden,
// retitled, given a static text or disposed of: HostGetControlLayoutStamp changes.
void noteLayoutChange();

// Dispose of a control, what it embeds and their handlers; the window forgets it.
void disposeControl(Control* control);

// Make a control of a kind in a window (embedded in the root control).
// A new control in window; null with *status paramErr (no window or bounds) or memFullErr.
Control* makeControl(WindowRef window, OSType kind, const Rect* bounds, OSStatus* status = nullptr);

// Radio groups: the 1-based position of the selected button (0 none), and selection.
SInt16 radioGroupValue(const Control& group);
SInt16 radioButtonCount(const Control& group);
void radioGroupSelect(Control& group, SInt16 position);
// Select a button: its value becomes 1 and every other button of its group 0.
void radioButtonSelect(Control& button);

// UTF-16 conversions for CF strings; null string gives an empty text.
std::u16string textOf(CFStringRef string);
// The same into text; false (text unchanged) when memory runs out.
bool copyTextOf(CFStringRef string, std::u16string& text) noexcept;
// A new string (null when memory fails).
CFStringRef makeString(const std::u16string& text);

}  // namespace platform::toolbox
