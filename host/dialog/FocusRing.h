// FocusRing.h - where the dialog's keyboard focus is, and the order Tab moves it in.
//
// An edit field holds the window's own keyboard focus (its key filter then judges the
// keys); any other control (the Print To group, a popup, a check box, a button) holds the
// host's focus, which the window knows nothing of. A field that its pane hid or disabled
// holds no focus, whatever the window says. Within the Print To group a cursor marks the
// radio button that the arrow keys have reached.
#pragma once

#include <Carbon/Carbon.h>

#include <string>
#include <vector>

#include "DialogControls.h"

namespace host {

class FocusRing {
 public:
  // 'attach()' - Work on window's keyboard focus (null: none, after the window went).
  void attach(WindowRef window);

  // 'focused()' - The window's focused field, else the host's focused control; null for none.
  ControlRef focused() const;
  // 'focus()' - Give control the focus: the window's for an edit field (it must be shown
  // and enabled), the host's for any other. "" or a one-line error (the focus is as it was).
  std::string focus(ControlRef control);
  // 'clear()' - Nothing holds the focus.
  void clear();
  // 'dropHidden()' - Take the window's focus from a field that its pane hid or disabled.
  void dropHidden();
  // 'keepOnly()' - Drop the host's focus unless one of keep holds it (a pane's control
  // when the pane leaves the view, say).
  void keepOnly(const std::vector<ControlRef>& keep);

  // 'Order()' - The ring in Tab order: the pane's Print To group, its shown fields, its
  // enabled popups and check boxes, then the dialog's own controls in the order given
  // (null ones left out).
  static std::vector<ControlRef> Order(const PaneControls& pane,
                                       const std::vector<ControlRef>& dialogControls);
  // 'PaneCount()' - How many places the pane's controls take in the order (shown or not).
  static int PaneCount(const PaneControls& pane);
  // 'Step()' - The control that step (1 forward, -1 back) reaches round the ring from the
  // one at position in Order's places (the pane's controls, shown or not, then the
  // dialog's; -1 or a control out of the ring: from before the first, or after the last).
  // Walked place by place, not made whole: a pane may have thousands of options. Null
  // when nothing can take the focus.
  static ControlRef Step(const PaneControls& pane, const std::vector<ControlRef>& dialogControls,
                         int position, int step);

  // The Print To group's cursor: the index of the radio button the arrows reached.
  int radioCursor() const { return radioCursor_; }
  void setRadioCursor(int index) { radioCursor_ = index; }
  // 'moveRadioCursor()' - One button up (-1) or down (1) among count, stopping at the ends.
  void moveRadioCursor(int step, int count);

 private:
  WindowRef window_ = nullptr;
  ControlRef hostFocus_ = nullptr;
  int radioCursor_ = 0;
};

}  // namespace host
