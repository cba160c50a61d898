// StringObject.h - private: the string object behind CFStringRef and CFMutableStringRef.
//
// Text is kept as UTF-16 units. A mutable string may carry a capacity limit
// (maxLength > 0): a change that would make it longer is refused and leaves it as it was.
#pragma once

#include <CoreFoundation/CFString.h>

#include <string>
#include <vector>

#include "Runtime.h"
#include "UnitBuffer.h"

namespace cf {

using Units = UnitBuffer;

class String final : public Object {
 public:
  String(CFAllocatorRef allocator, Units units, bool isMutable, CFIndex maxLength)
      : Object(kTypeString, allocator),
        units_(std::move(units)),
        mutable_(isMutable),
        maxLength_(maxLength) {}

  const Units& units() const { return units_; }
  Units& units() { return units_; }
  CFIndex length() const { return static_cast<CFIndex>(units_.size()); }
  bool isMutable() const { return mutable_; }
  CFIndex maxLength() const { return maxLength_; }
  // Whether a text of newLength units stays within the capacity limit.
  bool fits(size_t newLength) const {
    return maxLength_ <= 0 || newLength <= static_cast<size_t>(maxLength_);
  }

  bool equal(const Object& other) const override {
    return units_ == static_cast<const String&>(other).units_;
  }
  CFHashCode hash() const override;
  // The text itself, as UTF-8 (unpaired surrogates become U+FFFD).
  std::string describe() const override;

 private:
  Units units_;
  bool mutable_;
  CFIndex maxLength_;
};

// The string behind ref, or null when ref is null or not a string.
inline String* asString(CFTypeRef ref) {
  return as<String>(ref, kTypeString);
}
// The mutable string behind ref, or null when ref is null, not a string, or immutable.
inline String* asMutableString(CFTypeRef ref) {
  String* string = asString(ref);
  return string && string->isMutable() ? string : nullptr;
}

// New immutable string holding units; null when memory runs out.
CFStringRef createString(CFAllocatorRef allocator, Units units);
// New mutable string; null when memory runs out or units exceed maxLength.
CFMutableStringRef createMutableString(CFAllocatorRef allocator, Units units, CFIndex maxLength);

// The units of s as UTF-8 (unpaired surrogates become U+FFFD).
std::string toUtf8(const Units& units);

}  // namespace cf
