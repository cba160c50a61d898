// EventTargets.cpp - targets, handler routines, installation and removal.
#include <algorithm>
#include <unordered_set>

#include "EventTarget.h"

namespace platform::toolbox {
namespace {

std::unordered_set<const EventTarget*>& liveTargets() {
  static cf::Lasting<std::unordered_set<const EventTarget*>> targets;
  return targets.get();
}

// Ends the chain: dispatchEvent stops at a null next target.
EventTarget* noNextTarget(const EventTarget&) {
  return nullptr;
}

}  // namespace

// Class and kind must match within the same entry; a handler with an empty type list matches
// nothing.
bool Handler::handles(UInt32 eventClass, UInt32 eventKind) const {
  return std::any_of(types_.begin(), types_.end(), [&](const EventTypeSpec& eventType) {
    return eventType.eventClass == eventClass && eventType.eventKind == eventKind;
  });
}

EventTarget::EventTarget(void* owner, NextFunction next) : owner_(owner), next_(next) {
  liveTargets().insert(this);
}

// A dispatch in progress may still share ownership of these handlers. Detaching them makes
// removed() true, so the dispatch skips them, and clears their pointer to this dying target.
EventTarget::~EventTarget() {
  liveTargets().erase(this);
  for (auto& handler : handlers_) handler->detach();
}

Handler* EventTarget::install(EventHandlerProcPtr proc, std::vector<EventTypeSpec> types, void* userData) {
  // An installation is a toolbox object: the allocation-failure hook reaches it.
  if (!cf::allocationAllowed()) return nullptr;
  return cf::guarded<Handler*>(nullptr, [&] {
    handlers_.push_back(std::make_shared<Handler>(this, proc, std::move(types), userData));
    return handlers_.back().get();
  });
}

// Erasing drops only this target's reference, so a handler that removes itself while running stays
// alive through the dispatch chain's copy. A handler not installed here is ignored.
void EventTarget::remove(Handler* handler) {
  auto found = std::find_if(handlers_.begin(), handlers_.end(),
                            [&](const auto& held) { return held.get() == handler; });
  if (found == handlers_.end()) return;
  (*found)->detach();
  handlers_.erase(found);
}

// The address is only looked up in the live set, never dereferenced, so a stale or foreign handle
// yields null.
EventTarget* findTarget(EventTargetRef ref) {
  auto* target = reinterpret_cast<EventTarget*>(ref);
  return (target && liveTargets().count(target)) ? target : nullptr;
}

EventTargetRef targetRef(EventTarget* target) {
  return reinterpret_cast<EventTargetRef>(target);
}

// Has no owner and no next target, which makes it the last stop for events that reach it.
EventTarget& applicationTarget() {
  static auto* target = new EventTarget(nullptr, noNextTarget);
  return *target;
}

}  // namespace platform::toolbox

using namespace platform::toolbox;

// 'NewEventHandlerUPP()' - A handler routine for userRoutine; null for a null routine.
EventHandlerUPP NewEventHandlerUPP(EventHandlerProcPtr userRoutine) {
  if (!userRoutine) return nullptr;
  HandlerRoutine* routine = newObject<HandlerRoutine>(userRoutine);
  return routine ? handleOf<EventHandlerUPP>(routine) : nullptr;
}

// 'DisposeEventHandlerUPP()' - Give the routine back; handlers installed with it stay.
void DisposeEventHandlerUPP(EventHandlerUPP userUPP) {
  // An unknown handle gives a null lookup, and deleting null does nothing.
  delete lookup<HandlerRoutine>(userUPP);
}

// 'GetApplicationEventTarget()' - The application's target; null only when memory runs
// out at its first use.
EventTargetRef GetApplicationEventTarget(void) {
  return cf::guarded(EventTargetRef{nullptr}, [] { return targetRef(&applicationTarget()); });
}

// 'InstallEventHandler()' - Install a handler for the listed event types on a target.
OSStatus InstallEventHandler(EventTargetRef inTarget, EventHandlerUPP inHandler, ItemCount inNumTypes,
                             const EventTypeSpec* inList, void* inUserData, EventHandlerRef* outRef) {
  if (outRef) *outRef = nullptr;
  EventTarget* target = findTarget(inTarget);
  auto* routine = lookup<HandlerRoutine>(inHandler);
  if (!target || !routine || (inNumTypes > 0 && !inList)) return paramErr;
  Handler* handler = cf::guarded<Handler*>(nullptr, [&] {
    return target->install(routine->proc(), std::vector<EventTypeSpec>(inList, inList + inNumTypes),
                           inUserData);
  });
  if (!handler) return memFullErr;
  if (outRef) *outRef = handleOf<EventHandlerRef>(handler);
  return noErr;
}

// 'RemoveEventHandler()' - End an installation; paramErr when it is not (or no longer) installed.
OSStatus RemoveEventHandler(EventHandlerRef inHandlerRef) {
  auto* handler = lookup<Handler>(inHandlerRef);
  // A detached handler has a null target, so this check must come before target() is used below.
  if (!handler || handler->removed()) return paramErr;
  handler->target()->remove(handler);
  return noErr;
}
