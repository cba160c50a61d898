// ControlHierarchy.cpp - making, embedding and disposing of controls.
#include <algorithm>

#include "HostServices.h"
#include "Menu.h"
#include "Window.h"

namespace platform::toolbox {
namespace {

// A control's events go on to its embedder, or to its window when it has none.
EventTarget* controlNextTarget(const EventTarget& self) {
  // The constructor gives the target this control as its owner, which makes the cast valid.
  auto* control = static_cast<Control*>(self.owner());
  // The embedder is read at each call, so a control moved by embedIn sends its events along the
  // new chain at once.
  if (control->super()) return &control->super()->target();
  return &control->window()->target();
}

}  // namespace

Control::Control(Window* window, OSType kind, const Rect& controlBounds)
    : ToolboxObject(kKind),
      bounds(controlBounds),
      kind_(kind),
      window_(window),
      target_(this, controlNextTarget) {
  // These kinds start with the range 0 to 1; every other kind starts with 0 to 0.
  if (kind_ == kControlKindCheckBox || kind_ == kControlKindRadioButton || kind_ == kControlKindPushButton)
    maximum_ = 1;
  // While the window's root is being made there is no root yet, so that control stays without an
  // embedder. The window must not be null.
  if (window_->root()) embedIn(window_->root());
}

Control::~Control() {
  // Leaving the embedder's list first keeps that list from holding a pointer to a deleted control.
  // Children are not handled here; disposeControl has removed them before the delete.
  embedIn(nullptr);
  // The menu may already be gone if a caller released the reference it handed over.
  if (Menu* held = findMenu(menu)) held->release();
}

bool Control::isEmbedder() const {
  return kind_ == kControlKindUserPane || kind_ == kControlKindRadioGroup;
}

bool Control::isWithin(const Control* ancestor) const {
  // The walk starts at the control itself, so a control counts as within itself.
  for (const Control* current = this; current; current = current->super_) {
    if (current == ancestor) return true;
  }
  return false;
}

namespace {

UInt32 layoutStamp = 0;

}  // namespace

void noteLayoutChange() {
  ++layoutStamp;
}

void Control::embedIn(Control* container) {
  // Room in the new embedder first (this throws when memory runs out): a control is never
  // left out of every embedder's list.
  if (container && container->children_.size() == container->children_.capacity())
    container->children_.reserve(std::max<size_t>(8, 2 * container->children_.capacity()));
  noteLayoutChange();
  if (super_) {
    auto& siblings = super_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  super_ = container;
  if (container) container->children_.push_back(this);
}

void disposeControl(Control* control) {
  // Children first, last made first, so that the list shrinks from its end.
  while (!control->children().empty()) disposeControl(control->children().back());
  // The window drops its own pointers to the control while the control still exists; only then is
  // it deleted.
  control->window()->forget(control);
  delete control;
}

Control* makeControl(WindowRef windowRef, OSType kind, const Rect* bounds, OSStatus* status) {
  Window* window = findWindow(windowRef);
  Control* control = window && bounds ? newObject<Control>(window, kind, *bounds) : nullptr;
  // With both a window and bounds given, a null control can only mean that memory failed;
  // otherwise an argument was bad.
  if (status) *status = control ? noErr : window && bounds ? memFullErr : paramErr;
  return control;
}

ControlRef controlRef(Control* control) {
  return handleOf<ControlRef>(control);
}

}  // namespace platform::toolbox

using namespace platform::toolbox;

UInt32 HostGetControlLayoutStamp(void) {
  return layoutStamp;
}

// 'EmbedControl()' - Move a control into an embedder of the same window.
OSErr EmbedControl(ControlRef inControl, ControlRef inContainer) {
  Control* control = findControl(inControl);
  Control* container = findControl(inContainer);
  if (!control || !container) return controlHandleInvalidErr;
  if (control == control->window()->root()) return errCantEmbedRoot;
  if (container->window() != control->window()) return paramErr;
  if (!container->isEmbedder()) return errControlIsNotEmbedder;
  if (container->isWithin(control)) return errCantEmbedIntoSelf;
  if (!cf::guarded(false, [&] {
        control->embedIn(container);
        return true;
      }))
    return memFullErr;
  if (container->kind() == kControlKindRadioGroup && control->kind() == kControlKindRadioButton &&
      control->value() != 0)
    radioButtonSelect(*control);
  return noErr;
}

// 'DisposeControl()' - The control, what it embeds, and the handlers installed on them.
// A window's root control goes only with its window.
void DisposeControl(ControlRef theControl) {
  Control* control = findControl(theControl);
  if (!control || control == control->window()->root()) return;
  disposeControl(control);
}

WindowRef GetControlOwner(ControlRef control) {
  Control* found = findControl(control);
  return found ? windowRef(found->window()) : nullptr;
}

EventTargetRef GetControlEventTarget(ControlRef inControl) {
  Control* control = findControl(inControl);
  return control ? targetRef(&control->target()) : nullptr;
}

OSErr GetSuperControl(ControlRef inControl, ControlRef* outParent) {
  if (!outParent) return paramErr;
  *outParent = nullptr;
  Control* control = findControl(inControl);
  // Having no embedder is not an error: the root gives noErr.
  if (!control) return controlHandleInvalidErr;
  *outParent = controlRef(control->super());
  return noErr;
}

OSErr CountSubControls(ControlRef inControl, UInt16* outNumChildren) {
  if (!outNumChildren) return paramErr;
  *outNumChildren = 0;
  Control* control = findControl(inControl);
  if (!control) return controlHandleInvalidErr;
  if (!control->isEmbedder()) return errControlIsNotEmbedder;
  *outNumChildren = static_cast<UInt16>(control->children().size());
  return noErr;
}

OSErr GetIndexedSubControl(ControlRef inControl, UInt16 inIndex, ControlRef* outSubControl) {
  if (!outSubControl) return paramErr;
  *outSubControl = nullptr;
  Control* control = findControl(inControl);
  if (!control) return controlHandleInvalidErr;
  // Indexes are 1-based: with three children, 3 reads children()[2], and 0 or 4 is refused. The
  // order is that of embedding, so a control embedded again moves to the last index.
  if (inIndex < 1 || inIndex > control->children().size()) return paramErr;
  *outSubControl = controlRef(control->children()[inIndex - 1]);
  return noErr;
}

OSStatus GetControlKind(ControlRef inControl, ControlKind* outControlKind) {
  if (!outControlKind) return paramErr;
  Control* control = findControl(inControl);
  if (!control) return controlHandleInvalidErr;
  *outControlKind = ControlKind{kControlKindSignatureApple, control->kind()};
  return noErr;
}
