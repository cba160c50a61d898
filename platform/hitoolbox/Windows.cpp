// Windows.cpp - windows: root control, default button and keyboard focus.
#include "Window.h"

using namespace platform::toolbox;

namespace platform::toolbox {
namespace {

EventTarget* windowNextTarget(const EventTarget&) {
  return &applicationTarget();
}

}  // namespace

Window::Window(WindowClass windowClass, const Rect& contentBounds)
    : ToolboxObject(kKind), bounds(contentBounds), class_(windowClass), target_(this, windowNextTarget) {
  const Rect rootBounds{0, 0, static_cast<SInt16>(bounds.bottom - bounds.top),
                        static_cast<SInt16>(bounds.right - bounds.left)};
  root_ = new Control(this, kControlKindUserPane, rootBounds);
}

Window::~Window() {
  disposeControl(root_);
  root_ = nullptr;
}

void Window::forget(const Control* control) {
  if (defaultButton && defaultButton->isWithin(control)) defaultButton = nullptr;
  if (focus && focus->isWithin(control)) {
    focus = nullptr;
    focusPart = kControlFocusNoPart;
  }
}

}  // namespace platform::toolbox

// 'CreateNewWindow()' - A window with an empty root control.
OSStatus CreateNewWindow(WindowClass windowClass, WindowAttributes, const Rect* contentBounds,
                         WindowRef* outWindow) {
  if (!outWindow) return paramErr;
  *outWindow = nullptr;
  if (!contentBounds) return paramErr;
  Window* window = newObject<Window>(windowClass, *contentBounds);
  if (!window) return memFullErr;
  *outWindow = windowRef(window);
  return noErr;
}

// 'DisposeWindow()' - The window, its controls and every handler installed on them.
void DisposeWindow(WindowRef window) {
  delete findWindow(window);
}

EventTargetRef GetWindowEventTarget(WindowRef inWindow) {
  Window* window = findWindow(inWindow);
  return window ? targetRef(&window->target()) : nullptr;
}

OSErr GetRootControl(WindowRef inWindow, ControlRef* outControl) {
  if (!outControl) return paramErr;
  *outControl = nullptr;
  Window* window = findWindow(inWindow);
  if (!window) return paramErr;
  *outControl = controlRef(window->root());
  return noErr;
}

// 'SetWindowDefaultButton()' - A push button of the window, or null for none.
OSStatus SetWindowDefaultButton(WindowRef inWindow, ControlRef inControl) {
  Window* window = findWindow(inWindow);
  if (!window) return paramErr;
  Control* control = findControl(inControl);
  if (inControl && (!control || control->window() != window)) return paramErr;
  window->defaultButton = control;
  return noErr;
}

// 'GetWindowDefaultButton()' - The default button; null (and noErr) when there is none.
OSStatus GetWindowDefaultButton(WindowRef inWindow, ControlRef* outControl) {
  if (!outControl) return paramErr;
  *outControl = nullptr;
  Window* window = findWindow(inWindow);
  if (!window) return paramErr;
  *outControl = controlRef(window->defaultButton);
  return noErr;
}

// 'SetKeyboardFocus()' - Typing goes to an edit field of the window (part 5); a null
// control or kControlFocusNoPart clears the focus.
OSErr SetKeyboardFocus(WindowRef inWindow, ControlRef inControl, ControlFocusPart inPart) {
  Window* window = findWindow(inWindow);
  if (!window) return paramErr;
  if (!inControl || inPart == kControlFocusNoPart) {
    window->focus = nullptr;
    window->focusPart = kControlFocusNoPart;
    return noErr;
  }
  Control* control = findControl(inControl);
  if (!control || control->window() != window) return paramErr;
  if (!control->isEditField()) return errControlDoesntSupportFocus;
  window->focus = control;
  window->focusPart = kControlEditTextPart;
  return noErr;
}

OSErr GetKeyboardFocus(WindowRef inWindow, ControlRef* outControl) {
  if (!outControl) return paramErr;
  *outControl = nullptr;
  Window* window = findWindow(inWindow);
  if (!window) return paramErr;
  *outControl = controlRef(window->focus);
  return noErr;
}

OSErr ClearKeyboardFocus(WindowRef inWindow) {
  return SetKeyboardFocus(inWindow, nullptr, kControlFocusNoPart);
}
