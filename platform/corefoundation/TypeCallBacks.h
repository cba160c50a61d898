// TypeCallBacks.h - private: the callbacks of collections that hold CF objects
// (kCFTypeArrayCallBacks, kCFTypeDictionary...CallBacks): retain and release the values
// (null passes through), describe and compare them as CF objects.
#pragma once

#include <CoreFoundation/CFBase.h>

#include <string>

namespace cf {

inline const void* typeRetain(CFAllocatorRef, const void* value) {
  return value ? CFRetain(value) : value;
}
inline void typeRelease(CFAllocatorRef, const void* value) {
  if (value) CFRelease(value);
}
inline CFStringRef typeCopyDescription(const void* value) {
  return CFCopyDescription(value);
}
inline Boolean typeEqual(const void* a, const void* b) {
  return CFEqual(a, b);
}

// An item of a collection for CFShow: what copyDescription says (UTF-8, "?" when it does
// not convert), or the item's address when there is no such callback.
std::string describeItem(CFStringRef (*copyDescription)(const void*), const void* item);

}  // namespace cf
