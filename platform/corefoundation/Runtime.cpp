// Runtime.cpp - the object model: live-object count, immortal constants, destruction.
#include "Runtime.h"

#include <atomic>
#include <cstdio>
#include <limits>

namespace cf {
namespace {

// Constant-initialised, so objects made during static initialisation are counted too.
std::atomic<CFIndex> gLiveObjects{0};

}  // namespace

Object::Object(CFTypeID type, CFAllocatorRef allocator) : type_(type), allocator_(allocator) {
  // If a subclass constructor throws after this, ~Object still runs and takes the count back.
  gLiveObjects.fetch_add(1, std::memory_order_relaxed);
}

Object::~Object() {
  // An immortal object already left the count in makeImmortal; subtracting again would make the
  // total too low.
  if (!immortal_) gLiveObjects.fetch_sub(1, std::memory_order_relaxed);
}

void Object::makeImmortal() {
  if (immortal_) return;
  immortal_ = true;
  gLiveObjects.fetch_sub(1, std::memory_order_relaxed);
}

CFIndex Object::retainCount() const {
  return immortal_ ? std::numeric_limits<CFIndex>::max() : refCount_;
}

std::string Object::describe() const {
  char text[64];
  std::snprintf(text, sizeof text, "<CFType %p [type %lu]>", static_cast<const void*>(this), type_);
  return text;
}

void destroy(Object* object) {
  if (!object || object->immortal()) return;
  // Fetched before the destructor runs, because the field's lifetime ends with the object.
  CFAllocatorRef allocator = object->allocator();
  object->~Object();
  // Hands back the Object address as the block that make() allocated, so Object must sit at the
  // very start of every subclass.
  CFAllocatorDeallocate(allocator, object);
}

CFIndex liveObjectCount() {
  return gLiveObjects.load(std::memory_order_relaxed);
}

}  // namespace cf
