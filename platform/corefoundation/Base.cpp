// Base.cpp - reference counting, equality, hashing and descriptions of every CF type.
#include <CoreFoundation/CFBase.h>
#include <CoreFoundation/CFString.h>

#include <cstdio>

#include "Runtime.h"

namespace {

cf::Object* object(CFTypeRef ref) {
  return const_cast<cf::Object*>(static_cast<const cf::Object*>(ref));
}

}  // namespace

// 'CFRangeMake()' - Make a range from a location and a length.
CFRange CFRangeMake(CFIndex location, CFIndex length) {
  return CFRange{location, length};
}

// 'CFRetain()' - Add a holder and return cf; null stays null.
CFTypeRef CFRetain(CFTypeRef cf) {
  if (cf) object(cf)->retain();
  return cf;
}

// 'CFRelease()' - Remove a holder; the last one frees the object. Null is ignored.
void CFRelease(CFTypeRef cf) {
  if (!cf) return;
  cf::Object* target = object(cf);
  if (target->release()) cf::destroy(target);
}

// 'CFGetRetainCount()' - Number of holders; 0 for null.
CFIndex CFGetRetainCount(CFTypeRef cf) {
  return cf ? object(cf)->retainCount() : 0;
}

// 'CFEqual()' - Same type and same content; false when either is null.
Boolean CFEqual(CFTypeRef cf1, CFTypeRef cf2) {
  if (!cf1 || !cf2) return false;
  if (cf1 == cf2) return true;
  const cf::Object* a = object(cf1);
  const cf::Object* b = object(cf2);
  if (a->typeID() != b->typeID()) return false;
  return cf::guarded(false, [&] { return a->equal(*b); });
}

// 'CFHash()' - Hash consistent with CFEqual; 0 for null.
CFHashCode CFHash(CFTypeRef cf) {
  if (!cf) return 0;
  return cf::guarded(CFHashCode{0}, [&] { return object(cf)->hash(); });
}

// 'CFGetTypeID()' - The object's type identifier; 0 for null.
CFTypeID CFGetTypeID(CFTypeRef cf) {
  return cf ? object(cf)->typeID() : 0;
}

// 'CFCopyDescription()' - A new string with the object's readable description; null for null.
CFStringRef CFCopyDescription(CFTypeRef cf) {
  if (!cf) return nullptr;
  return cf::guarded(CFStringRef{nullptr}, [&] {
    std::string text = object(cf)->describe();
    return CFStringCreateWithBytes(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(text.data()),
                                   static_cast<CFIndex>(text.size()), kCFStringEncodingUTF8, false);
  });
}

// 'CFShow()' - Write the object's description and a newline to standard error.
void CFShow(CFTypeRef obj) {
  cf::guarded([&] {
    std::string text = obj ? object(obj)->describe() : std::string("(null)");
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
  });
}
