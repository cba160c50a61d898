// EventTarget.h - private: event targets, installed handlers and the dispatch chain.
//
// Every control, every window and the application own one target. An event sent to a
// target runs that target's handlers (the one installed last first), then those of the
// next target: a control's embedder (up to the root control), then the window, then
// the application. eventNotHandledErr lets the event go on; any other result ends it.
#pragma once

#include <Carbon/CarbonEvents.h>

#include <memory>
#include <vector>

#include "ToolboxObject.h"

namespace platform::toolbox {

class EventTarget;

// A handler routine made by NewEventHandlerUPP.
class HandlerRoutine final : public ToolboxObject {
 public:
  static constexpr ObjectKind kKind = ObjectKind::HandlerRoutine;
  explicit HandlerRoutine(EventHandlerProcPtr proc) : ToolboxObject(kKind), proc_(proc) {}
  EventHandlerProcPtr proc() const { return proc_; }

 private:
  EventHandlerProcPtr proc_;
};

// One InstallEventHandler. It copies the procedure, so disposing of the routine while the
// handler is installed leaves nothing dangling.
class Handler final : public ToolboxObject {
 public:
  static constexpr ObjectKind kKind = ObjectKind::Handler;
  Handler(EventTarget* target, EventHandlerProcPtr proc, std::vector<EventTypeSpec> types, void* userData)
      : ToolboxObject(kKind), target_(target), proc_(proc), types_(std::move(types)), userData_(userData) {}

  bool handles(UInt32 eventClass, UInt32 eventKind) const;
  bool removed() const { return target_ == nullptr; }
  EventTarget* target() const { return target_; }
  // Take the handler out of service; an event being dispatched skips it from now on.
  void detach() {
    target_ = nullptr;
    retire();
  }
  OSStatus call(EventHandlerCallRef callRef, EventRef event) const {
    return proc_(callRef, event, userData_);
  }

 private:
  EventTarget* target_;
  EventHandlerProcPtr proc_;
  std::vector<EventTypeSpec> types_;
  void* userData_;
};

class EventTarget {
 public:
  // next: the target that an event not ended here goes on to (resolved at send time).
  using NextFunction = EventTarget* (*)(const EventTarget& self);
  EventTarget(void* owner, NextFunction next);
  ~EventTarget();
  EventTarget(const EventTarget&) = delete;
  EventTarget& operator=(const EventTarget&) = delete;

  void* owner() const { return owner_; }
  EventTarget* next() const { return next_(*this); }

  Handler* install(EventHandlerProcPtr proc, std::vector<EventTypeSpec> types, void* userData);
  void remove(Handler* handler);
  const std::vector<std::shared_ptr<Handler>>& handlers() const { return handlers_; }

 private:
  void* owner_;
  NextFunction next_;
  std::vector<std::shared_ptr<Handler>> handlers_;  // in installation order
};

// The live target behind a handle, or null.
EventTarget* findTarget(EventTargetRef ref);
EventTargetRef targetRef(EventTarget* target);
EventTarget& applicationTarget();

// Send event to target and on along the chain; the final result.
OSStatus dispatchEvent(EventRef event, EventTarget* target);

}  // namespace platform::toolbox
