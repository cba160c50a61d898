// KeySetInfo.cpp - key set records, their array callbacks and field accessors.
#include "KeySetInfo.h"

#include <cstring>
#include <utility>

namespace {

// Callbacks and accessors receive const pointers, yet the setters write through this result, so
// the record itself must be writable.
KeySetInfo* record_of(const void* ptr) {
  return static_cast<KeySetInfo*>(const_cast<void*>(ptr));
}

// 'retain_if()' - Retain a field value that may be null.
void retain_if(CFTypeRef ref) {
  if (ref) CFRetain(ref);
}

// 'release_if()' - Release a field value that may be null.
void release_if(CFTypeRef ref) {
  if (ref) CFRelease(ref);
}

// 'set_held()' - Replace a held object: the same reference changes nothing; otherwise
// the new value is retained before the old one is released.
template <typename T>
void set_held(T& field, T value) {
  if (field == value) return;
  retain_if(value);
  // The old value gets released, so a new record's fields must be null or hold owned references
  // before the first set.
  T old = field;
  field = value;
  release_if(old);
}

// 'set_wrapped()' - Replace a wrapper with a new one holding the reference's bytes.
void set_wrapped(CFDataRef& field, const void* reference) {
  // The bytes copied are those of the pointer variable, not of what it points to, so a null
  // reference gives a wrapper full of zero bytes.
  CFDataRef wrapper = CFDataCreate(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(&reference),
                                   static_cast<CFIndex>(sizeof reference));
  CFDataRef old = field;
  // If creation failed, the field becomes null and get_wrapped() answers null; the old reference
  // is not kept.
  field = wrapper;
  release_if(old);
}

// 'get_wrapped()' - The reference inside a wrapper; null without one.
void* get_wrapped(CFDataRef wrapper) {
  if (!wrapper || CFDataGetLength(wrapper) != static_cast<CFIndex>(sizeof(void*))) return nullptr;
  void* reference = nullptr;
  // Copying avoids relying on the byte pointer being aligned for a pointer read.
  std::memcpy(&reference, CFDataGetBytePtr(wrapper), sizeof reference);
  return reference;
}

// These six fields must match release_fields(), the copying in KeySetInfoRetain() and the
// comparison in KeySetInfoEqual(); a field missing from one of them would leak, be over-released
// or go unnoticed.
void retain_fields(const KeySetInfo& r) {
  retain_if(r.keyStringRef);
  retain_if(r.PPDkeyInfoArrayRef);
  retain_if(r.PPDUISetRef);
  retain_if(r.keyControlRef);
  retain_if(r.keyMenuRef);
  retain_if(r.keyDefault);
}

// Each field is null before its object is released, so a second call on the same record releases
// nothing.
void release_fields(KeySetInfo& r) {
  release_if(std::exchange(r.keyStringRef, nullptr));
  release_if(std::exchange(r.PPDkeyInfoArrayRef, nullptr));
  release_if(std::exchange(r.PPDUISetRef, nullptr));
  release_if(std::exchange(r.keyControlRef, nullptr));
  release_if(std::exchange(r.keyMenuRef, nullptr));
  release_if(std::exchange(r.keyDefault, nullptr));
}

}  // namespace

const CFArrayCallBacks keyStructValueCallBacks = {0, KeySetInfoRetain, KeySetInfoReleasae, nullptr,
                                                  KeySetInfoEqual};

// The array stores the returned pointer, not the caller's. Later field changes in the caller's
// record do not reach the copy, but both still name the same mutable arrays, so edits inside those
// show in both.
const void* KeySetInfoRetain(CFAllocatorRef allocator, const void* ptr) {
  if (!ptr) return nullptr;
  void* memory = CFAllocatorAllocate(allocator, static_cast<CFIndex>(sizeof(KeySetInfo)), 0);
  if (!memory) return nullptr;
  // Field by field, so the copy is a plain record whatever the source's padding holds.
  const KeySetInfo* source = record_of(ptr);
  KeySetInfo* copy = static_cast<KeySetInfo*>(memory);
  copy->keyStringRef = source->keyStringRef;
  copy->PPDkeyInfoArrayRef = source->PPDkeyInfoArrayRef;
  copy->PPDUISetRef = source->PPDUISetRef;
  copy->keyControlRef = source->keyControlRef;
  copy->keyMenuRef = source->keyMenuRef;
  copy->keyDefault = source->keyDefault;
  retain_fields(*copy);
  return copy;
}

// Takes only memory from KeySetInfoRetain() with the same allocator; a record on the stack goes to
// KeySetInfoClear() instead.
void KeySetInfoReleasae(CFAllocatorRef allocator, const void* ptr) {
  if (!ptr) return;
  KeySetInfo* copy = record_of(ptr);
  release_fields(*copy);
  CFAllocatorDeallocate(allocator, copy);
}

Boolean KeySetInfoEqual(const void* ptr1, const void* ptr2) {
  if (ptr1 == ptr2) return true;
  if (!ptr1 || !ptr2) return false;
  const KeySetInfo* a = record_of(ptr1);
  const KeySetInfo* b = record_of(ptr2);
  // References are compared, not contents: two records given the same control separately hold
  // different wrappers and are unequal, while a fresh copy equals its source.
  return a->keyStringRef == b->keyStringRef && a->PPDkeyInfoArrayRef == b->PPDkeyInfoArrayRef &&
         a->PPDUISetRef == b->PPDUISetRef && a->keyControlRef == b->keyControlRef &&
         a->keyMenuRef == b->keyMenuRef && a->keyDefault == b->keyDefault;
}

void KeySetInfoClear(void* ptr) {
  // The record's own memory stays with its owner, who may fill it again.
  if (ptr) release_fields(*record_of(ptr));
}

CFStringRef KeySetInfoGetStringRef(const void* ptr) {
  return ptr ? record_of(ptr)->keyStringRef : nullptr;
}
void KeySetInfoSetStringRef(const void* ptr, CFStringRef sRef) {
  if (ptr) set_held(record_of(ptr)->keyStringRef, sRef);
}

CFMutableArrayRef KeySetInfoGetInfoArrayRef(const void* ptr) {
  return ptr ? record_of(ptr)->PPDkeyInfoArrayRef : nullptr;
}
void KeySetInfoSetInfoArrayRef(const void* ptr, CFMutableArrayRef mRef) {
  if (ptr) set_held(record_of(ptr)->PPDkeyInfoArrayRef, mRef);
}

CFMutableArrayRef KeySetInfoGetUISetRef(const void* ptr) {
  return ptr ? record_of(ptr)->PPDUISetRef : nullptr;
}
void KeySetInfoSetUISetRef(const void* ptr, CFMutableArrayRef mRef) {
  if (ptr) set_held(record_of(ptr)->PPDUISetRef, mRef);
}

CFNumberRef KeySetInfoGetDefaultRef(const void* ptr) {
  return ptr ? record_of(ptr)->keyDefault : nullptr;
}
void KeySetInfoSetDefaultRef(const void* ptr, CFNumberRef nRef) {
  if (ptr) set_held(record_of(ptr)->keyDefault, nRef);
}

ControlRef KeySetInfoGetControlRef(const void* ptr) {
  // Null can mean no record, no wrapper or a wrapped null.
  return ptr ? static_cast<ControlRef>(get_wrapped(record_of(ptr)->keyControlRef)) : nullptr;
}
void KeySetInfoSetControlRef(const void* ptr, ControlRef ctlRef) {
  // Even setting the same control makes a new wrapper, after which the record no longer equals its
  // earlier copies.
  if (ptr) set_wrapped(record_of(ptr)->keyControlRef, ctlRef);
}

MenuRef KeySetInfoGetMenuRef(const void* ptr) {
  return ptr ? static_cast<MenuRef>(get_wrapped(record_of(ptr)->keyMenuRef)) : nullptr;
}
void KeySetInfoSetMenuRef(const void* ptr, MenuRef mRef) {
  // With a null menu, as for a check box, the field itself is still non-null; test the getter's
  // result, not the field.
  if (ptr) set_wrapped(record_of(ptr)->keyMenuRef, mRef);
}
