// Window.h - private: a window, its root control, default button and keyboard focus.
#pragma once

#include <Carbon/Controls.h>

#include "Control.h"
#include "EventTarget.h"
#include "ToolboxObject.h"

namespace platform::toolbox {

class Window final : public ToolboxObject {
 public:
  static constexpr ObjectKind kKind = ObjectKind::Window;
  Window(WindowClass windowClass, const Rect& bounds);
  ~Window() override;

  EventTarget& target() { return target_; }
  Control* root() const { return root_; }
  WindowClass windowClass() const { return class_; }
  Rect bounds;

  Control* defaultButton = nullptr;
  Control* focus = nullptr;
  ControlFocusPart focusPart = kControlFocusNoPart;

  // The control is going away: forget it as default button or focus.
  void forget(const Control* control);

 private:
  WindowClass class_;
  EventTarget target_;
  Control* root_ = nullptr;
};

inline Window* findWindow(WindowRef ref) {
  return lookup<Window>(ref);
}
inline WindowRef windowRef(Window* window) {
  return handleOf<WindowRef>(window);
}

}  // namespace platform::toolbox
