// CFRef.h - an owning holder for CF references (C++ only).
//
// Ownership is decided once, when the reference enters the holder: CFRef<T>::adopt takes
// over a +1 reference from a Create or Copy call; CFRef<T>::retain retains a borrowed
// one (from a Get call). The holder releases on destruction. get() hands out the raw
// reference without changing ownership; release() hands the reference back to the
// caller, who then owns it.
#pragma once

#include <CoreFoundation/CFBase.h>

#include <utility>

namespace cf {

template <typename T>
class CFRef {
 public:
  CFRef() = default;
  ~CFRef() { reset(); }

  // Take over a +1 reference (Create/Copy result). Null is allowed.
  [[nodiscard]] static CFRef adopt(T ref) { return CFRef(ref); }
  // Retain a borrowed reference (Get result). Null is allowed.
  [[nodiscard]] static CFRef retain(T ref) {
    if (ref) CFRetain(ref);
    return CFRef(ref);
  }

  CFRef(const CFRef& other) : ref_(other.ref_) {
    if (ref_) CFRetain(ref_);
  }
  CFRef(CFRef&& other) noexcept : ref_(std::exchange(other.ref_, nullptr)) {}
  CFRef& operator=(CFRef other) noexcept {
    std::swap(ref_, other.ref_);
    return *this;
  }

  T get() const { return ref_; }
  explicit operator bool() const { return ref_ != nullptr; }
  // Give up ownership without releasing: the caller now owns the reference.
  [[nodiscard]] T release() { return std::exchange(ref_, nullptr); }
  // Release the held reference (if any) and adopt ref.
  void reset(T ref = nullptr) {
    T old = std::exchange(ref_, ref);
    if (old) CFRelease(old);
  }
  // For Create calls that return through an out-parameter: releases the held reference
  // and gives the address to write the new +1 reference to.
  T* initializeInto() {
    reset();
    return &ref_;
  }

 private:
  explicit CFRef(T ref) : ref_(ref) {}
  T ref_ = nullptr;
};

}  // namespace cf
