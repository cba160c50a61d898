// Runtime.h - private: the object model behind every CF reference.
//
// Every CF object is a cf::Object subclass allocated through its CFAllocator (so that
// the allocation-failure hook reaches it) and counted in the live-object count while it
// lives. Constants (CFSTR strings, booleans, constant UUIDs) are immortal: retain and
// release leave them alone and they are not counted.
#pragma once

#include <CoreFoundation/CoreFoundation.h>

#include <new>
#include <string>
#include <utility>

namespace cf {

// Type identifiers, one per CF type.
enum TypeID : CFTypeID {
  kTypeString = 1,
  kTypeNumber,
  kTypeBoolean,
  kTypeArray,
  kTypeDictionary,
  kTypeData,
  kTypeUUID,
  kTypeDate,
  kTypeURL,
  kTypeBundle,
  kTypeAllocator,
};

class Object {
 public:
  explicit Object(CFTypeID type, CFAllocatorRef allocator);
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  CFTypeID typeID() const { return type_; }
  CFAllocatorRef allocator() const { return allocator_; }
  bool immortal() const { return immortal_; }
  // Marks the object as a constant: never freed, not counted as live.
  void makeImmortal();

  void retain() {
    if (!immortal_) ++refCount_;
  }
  // Returns true when this was the last holder (the caller then destroys the object).
  bool release() { return !immortal_ && --refCount_ == 0; }
  CFIndex retainCount() const;

  virtual bool equal(const Object& other) const { return this == &other; }
  virtual CFHashCode hash() const { return reinterpret_cast<CFHashCode>(this); }
  // Readable description for CFShow and %@ (UTF-8).
  virtual std::string describe() const;

 private:
  CFTypeID type_;
  CFAllocatorRef allocator_;
  CFIndex refCount_ = 1;
  bool immortal_ = false;
};

// Allocate and construct T through allocator; null (no exception) when memory fails,
// including when T's constructor runs out of memory.
template <typename T, typename... Args>
T* make(CFAllocatorRef allocator, Args&&... args) {
  void* memory = CFAllocatorAllocate(allocator, sizeof(T), 0);
  if (!memory) return nullptr;
  try {
    return ::new (memory) T(allocator, std::forward<Args>(args)...);
  } catch (...) {
    CFAllocatorDeallocate(allocator, memory);
    return nullptr;
  }
}

// Construct an immortal constant (CFSTR strings, constant UUIDs): outside the failure
// hook, never freed, not counted. Null when memory runs out.
template <typename T, typename... Args>
T* makeConstant(Args&&... args) {
  T* object = nullptr;
  try {
    object = new T(kCFAllocatorDefault, std::forward<Args>(args)...);
  } catch (...) {
    return nullptr;
  }
  object->makeImmortal();
  return object;
}

// The CF reference of an object (the address of its Object part).
inline CFTypeRef ref(const Object* object) {
  return static_cast<const void*>(object);
}

// Destroy an object made with make() and give its memory back.
void destroy(Object* object);

// Cast a CF reference to its object, checked against the expected type; null on mismatch.
template <typename T>
T* as(CFTypeRef ref, CFTypeID type) {
  auto* object = const_cast<Object*>(static_cast<const Object*>(ref));
  return (object && object->typeID() == type) ? static_cast<T*>(object) : nullptr;
}

// Record an allocation for the failure hook; false means this one must fail.
bool allocationAllowed();

// Number of live (non-immortal) objects; PTGetLiveObjectCount reads it.
CFIndex liveObjectCount();

// The one guard at the C boundary: an exported function whose body can throw (a std
// container or string that grows, an object of ours made with new, a plug-in's code
// called back) runs that body through guarded(), which turns std::bad_alloc, and anything
// else thrown, into fallback (null, false, 0 or the function's error status).
template <typename R, typename F>
R guarded(R fallback, F&& body) noexcept {
  try {
    return body();
  } catch (...) {
    return fallback;
  }
}
template <typename F>
void guarded(F&& body) noexcept {
  try {
    body();
  } catch (...) {
  }
}

// A process-wide T (a registry, a table of settings) made in place on first use and never
// destroyed: making it allocates nothing, so a getter that only reads it cannot throw, and
// code that runs at exit may still use it. Declare it as a function-local static.
template <typename T>
class Lasting {
 public:
  Lasting() noexcept { ::new (static_cast<void*>(storage_)) T(); }
  T& get() noexcept { return *std::launder(reinterpret_cast<T*>(storage_)); }

 private:
  alignas(T) unsigned char storage_[sizeof(T)];
};

}  // namespace cf
