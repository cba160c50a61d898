// ToolboxObject.h - private: the registry behind every toolbox handle.
//
// Windows, controls, menus, events, handler routines, installed handlers and alerts are
// plain C++ objects. Each registers itself while it lives, so that a handle coming in
// through the C API is checked against the registry before use: a null, stale or
// wrongly typed handle is answered with a status instead of a crash. The registry's
// size is the live toolbox object count that tests read.
#pragma once

#include <CoreFoundation/CFBase.h>

#include <new>
#include <utility>

#include "corefoundation/Runtime.h"

namespace platform::toolbox {

enum class ObjectKind { Window, Control, Menu, Event, HandlerRoutine, Handler, Alert };

class ToolboxObject {
 public:
  explicit ToolboxObject(ObjectKind kind);
  virtual ~ToolboxObject();
  ToolboxObject(const ToolboxObject&) = delete;
  ToolboxObject& operator=(const ToolboxObject&) = delete;

  ObjectKind objectKind() const { return kind_; }
  // Leave the registry before destruction (an installed handler removed while an event
  // that holds it is still being dispatched).
  void retire();

 private:
  ObjectKind kind_;
  bool registered_ = true;
};

// The live object of that kind behind handle, or null.
ToolboxObject* findObject(const void* handle, ObjectKind kind);
CFIndex liveObjectCount();

// Typed lookup: T declares `static constexpr ObjectKind kKind`.
template <typename T>
T* lookup(const void* handle) {
  return static_cast<T*>(findObject(handle, T::kKind));
}

// 'newObject()' - A new T, or null when the allocation-failure hook refuses it or memory
// runs out (also inside T's constructor, which registers it): every toolbox object that
// the C API hands out is made through it.
template <typename T, typename... Args>
T* newObject(Args&&... args) noexcept {
  if (!cf::allocationAllowed()) return nullptr;
  return cf::guarded<T*>(nullptr, [&] { return new T(std::forward<Args>(args)...); });
}

// The C handle of an object.
template <typename Handle, typename T>
Handle handleOf(T* object) {
  return reinterpret_cast<Handle>(static_cast<ToolboxObject*>(object));
}

}  // namespace platform::toolbox
