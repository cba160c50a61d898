// EventDispatch.cpp - running an event through its chain of handlers.
//
// The chain is taken when the event is sent: the handlers of the target (last installed
// first), then those of each next target. A handler removed meanwhile (its control
// disposed of by an earlier handler, say) is skipped. A handler that calls
// CallNextEventHandler has run the rest of the chain itself, so its result is final.
#include <vector>

#include "Event.h"
#include "EventTarget.h"

namespace platform::toolbox {
namespace {

struct Dispatch {
  std::vector<std::shared_ptr<Handler>> chain;
};

// What an EventHandlerCallRef points to while its handler runs.
struct HandlerCall {
  Dispatch* dispatch;
  size_t index;
  bool calledNext;
};

std::vector<HandlerCall*>& activeCalls() {
  static cf::Lasting<std::vector<HandlerCall*>> calls;
  return calls.get();
}

class ActiveCall {
 public:
  explicit ActiveCall(HandlerCall* call) { activeCalls().push_back(call); }
  ~ActiveCall() { activeCalls().pop_back(); }
  ActiveCall(const ActiveCall&) = delete;
  ActiveCall& operator=(const ActiveCall&) = delete;
};

HandlerCall* findCall(EventHandlerCallRef ref) {
  for (HandlerCall* call : activeCalls()) {
    if (reinterpret_cast<EventHandlerCallRef>(call) == ref) return call;
  }
  return nullptr;
}

OSStatus runFrom(Dispatch& dispatch, size_t from, EventRef event) {
  const UInt32 eventClass = GetEventClass(event);
  const UInt32 eventKind = GetEventKind(event);
  for (size_t i = from; i < dispatch.chain.size(); ++i) {
    const Handler& handler = *dispatch.chain[i];
    if (handler.removed() || !handler.handles(eventClass, eventKind)) continue;
    HandlerCall call{&dispatch, i, false};
    OSStatus result;
    {
      ActiveCall active(&call);
      result = handler.call(reinterpret_cast<EventHandlerCallRef>(&call), event);
    }
    if (call.calledNext || result != eventNotHandledErr) return result;
  }
  return eventNotHandledErr;
}

}  // namespace

OSStatus dispatchEvent(EventRef event, EventTarget* target) {
  Dispatch dispatch;
  for (EventTarget* current = target; current; current = current->next()) {
    const auto& handlers = current->handlers();
    dispatch.chain.insert(dispatch.chain.end(), handlers.rbegin(), handlers.rend());
  }
  return runFrom(dispatch, 0, event);
}

}  // namespace platform::toolbox

using namespace platform::toolbox;

// 'CallNextEventHandler()' - Run the rest of the chain for the event inCallRef's handler
// is handling; paramErr outside of that handler.
OSStatus CallNextEventHandler(EventHandlerCallRef inCallRef, EventRef inEvent) {
  HandlerCall* call = findCall(inCallRef);
  if (!call || !lookup<Event>(inEvent)) return paramErr;
  call->calledNext = true;
  return cf::guarded(OSStatus{memFullErr},
                     [&] { return runFrom(*call->dispatch, call->index + 1, inEvent); });
}

// 'SendEventToEventTarget()' - Send an event to a target and on along its chain.
OSStatus SendEventToEventTarget(EventRef inEvent, EventTargetRef inTarget) {
  EventTarget* target = findTarget(inTarget);
  if (!target || !lookup<Event>(inEvent)) return paramErr;
  return cf::guarded(OSStatus{memFullErr}, [&] { return dispatchEvent(inEvent, target); });
}
