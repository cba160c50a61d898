// Event.h - private: a reference-counted event with a class, a kind and typed parameters.
#pragma once

#include <Carbon/CarbonEvents.h>

#include <map>
#include <vector>

#include "ToolboxObject.h"

namespace platform::toolbox {

class Event final : public ToolboxObject {
 public:
  static constexpr ObjectKind kKind = ObjectKind::Event;
  Event(UInt32 eventClass, UInt32 eventKind, EventTime when)
      : ToolboxObject(kKind), class_(eventClass), kind_(eventKind), when_(when) {}

  UInt32 eventClass() const { return class_; }
  UInt32 eventKind() const { return kind_; }
  EventTime when() const { return when_; }

  void retain() { ++refCount_; }
  // True when this was the last holder.
  bool release() { return --refCount_ == 0; }

  struct Parameter {
    EventParamType type;
    std::vector<UInt8> bytes;
  };
  void setParameter(EventParamName name, EventParamType type, const void* data, ByteCount size);
  const Parameter* parameter(EventParamName name) const;

 private:
  UInt32 class_;
  UInt32 kind_;
  EventTime when_;
  CFIndex refCount_ = 1;
  std::map<EventParamName, Parameter> parameters_;
};

// A new event (one reference), null when memory runs out; the caller gives it up with
// ReleaseEvent.
EventRef makeEvent(UInt32 eventClass, UInt32 eventKind);

}  // namespace platform::toolbox
