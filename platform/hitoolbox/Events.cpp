// Events.cpp - events and their parameters.
#include <cstring>

#include "Event.h"

using platform::toolbox::Event;
using platform::toolbox::handleOf;
using platform::toolbox::lookup;

void Event::setParameter(EventParamName name, EventParamType type, const void* data, ByteCount size) {
  const auto* bytes = static_cast<const UInt8*>(data);
  parameters_[name] = Parameter{type, std::vector<UInt8>(bytes, bytes + size)};
}

const Event::Parameter* Event::parameter(EventParamName name) const {
  auto found = parameters_.find(name);
  return found == parameters_.end() ? nullptr : &found->second;
}

EventRef platform::toolbox::makeEvent(UInt32 eventClass, UInt32 eventKind) {
  Event* event = cf::guarded<Event*>(nullptr, [&] { return new Event(eventClass, eventKind, 0); });
  return event ? handleOf<EventRef>(event) : nullptr;
}

// 'CreateEvent()' - A new event of a class and kind, without parameters.
OSStatus CreateEvent(CFAllocatorRef, UInt32 inClassID, UInt32 inKind, EventTime inWhen, EventAttributes,
                     EventRef* outEvent) {
  if (!outEvent) return paramErr;
  Event* event = platform::toolbox::newObject<Event>(inClassID, inKind, inWhen);
  *outEvent = event ? handleOf<EventRef>(event) : nullptr;
  return event ? noErr : memFullErr;
}

// 'RetainEvent()' - One more holder; the event itself is returned.
EventRef RetainEvent(EventRef inEvent) {
  if (auto* event = lookup<Event>(inEvent)) event->retain();
  return inEvent;
}

// 'ReleaseEvent()' - One holder less; the last one frees the event.
void ReleaseEvent(EventRef inEvent) {
  auto* event = lookup<Event>(inEvent);
  if (event && event->release()) delete event;
}

UInt32 GetEventClass(EventRef inEvent) {
  auto* event = lookup<Event>(inEvent);
  return event ? event->eventClass() : 0;
}

UInt32 GetEventKind(EventRef inEvent) {
  auto* event = lookup<Event>(inEvent);
  return event ? event->eventKind() : 0;
}

// 'SetEventParameter()' - Store a copy of inSize bytes under inName, replacing an older value.
OSStatus SetEventParameter(EventRef inEvent, EventParamName inName, EventParamType inType, ByteCount inSize,
                           const void* inDataPtr) {
  auto* event = lookup<Event>(inEvent);
  if (!event || (inSize > 0 && !inDataPtr)) return paramErr;
  return cf::guarded(OSStatus{memFullErr}, [&] {
    event->setParameter(inName, inType, inDataPtr, inSize);
    return OSStatus{noErr};
  });
}

// 'GetEventParameter()' - Copy a parameter out. The buffer must hold the whole value: a
// shorter one would cut a reference in half, so it fails with errAEBufferTooSmall and the
// needed size in outActualSize. A null outData only asks for the type and size.
OSStatus GetEventParameter(EventRef inEvent, EventParamName inName, EventParamType inDesiredType,
                           EventParamType* outActualType, ByteCount inBufferSize, ByteCount* outActualSize,
                           void* outData) {
  auto* event = lookup<Event>(inEvent);
  if (!event) return paramErr;
  const Event::Parameter* parameter = event->parameter(inName);
  if (!parameter || (inDesiredType != typeWildCard && parameter->type != inDesiredType))
    return eventParameterNotFoundErr;
  if (outActualType) *outActualType = parameter->type;
  if (outActualSize) *outActualSize = parameter->bytes.size();
  if (!outData) return noErr;
  if (inBufferSize < parameter->bytes.size()) return errAEBufferTooSmall;
  if (!parameter->bytes.empty()) std::memcpy(outData, parameter->bytes.data(), parameter->bytes.size());
  return noErr;
}
