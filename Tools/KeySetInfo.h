// KeySetInfo.h - key set records: one PPD main keyword shown as a control.
//
// A record is kept by value in platform arrays created with keyStructValueCallBacks.
// Every record, the caller's own and each copy an array holds, owns one reference to
// each object its fields name: the copy callback retains them, the free callback
// releases them. So replacing a field of one record can never free an object that
// another copy still names, and nothing is left behind once every copy is gone.
#pragma once

#include <Carbon/Carbon.h>
#include <CoreFoundation/CoreFoundation.h>

typedef struct KeySetInfo {
  CFStringRef keyStringRef;              // the PPD main keyword; key of its localized title
  CFMutableArrayRef PPDkeyInfoArrayRef;  // key info list of the keyword's choices
  CFMutableArrayRef PPDUISetRef;         // the keyword's UI header set
  CFDataRef keyControlRef;               // wrapper: the ControlRef's own bytes
  CFDataRef keyMenuRef;                  // wrapper: the MenuRef's own bytes (may wrap null)
  CFNumberRef keyDefault;                // the control's starting value
} KeySetInfo, *KeySetInfoRef;

// Array callbacks for records kept by value (retain copies, release frees the copy).
extern const CFArrayCallBacks keyStructValueCallBacks;

// 'KeySetInfoRetain()' - New copy of the record from allocator, holding its own
// references to the same objects; null when memory runs out.
const void* KeySetInfoRetain(CFAllocatorRef allocator, const void* ptr);
// 'KeySetInfoReleasae()' - Give up a copy's references and its memory.
void KeySetInfoReleasae(CFAllocatorRef allocator, const void* ptr);
// 'KeySetInfoEqual()' - True when all six fields are the same references.
Boolean KeySetInfoEqual(const void* ptr1, const void* ptr2);

// 'KeySetInfoClear()' - Release every field of a caller-owned record and null it. The
// owner of a record that is not an array's copy calls it when done with the record.
void KeySetInfoClear(void* ptr);

// Held objects. Getters borrow; setters retain the new value and release the old one
// (null clears the field). A null record gives null and ignores a set.
CFStringRef KeySetInfoGetStringRef(const void* ptr);
void KeySetInfoSetStringRef(const void* ptr, CFStringRef sRef);
CFMutableArrayRef KeySetInfoGetInfoArrayRef(const void* ptr);
void KeySetInfoSetInfoArrayRef(const void* ptr, CFMutableArrayRef mRef);
CFMutableArrayRef KeySetInfoGetUISetRef(const void* ptr);
void KeySetInfoSetUISetRef(const void* ptr, CFMutableArrayRef mRef);
CFNumberRef KeySetInfoGetDefaultRef(const void* ptr);
void KeySetInfoSetDefaultRef(const void* ptr, CFNumberRef nRef);

// Wrapped references. Each set makes a new wrapper (null is wrapped too) and releases
// the record's previous one; the control and menu themselves are not retained.
ControlRef KeySetInfoGetControlRef(const void* ptr);
void KeySetInfoSetControlRef(const void* ptr, ControlRef ctlRef);
MenuRef KeySetInfoGetMenuRef(const void* ptr);
void KeySetInfoSetMenuRef(const void* ptr, MenuRef mRef);
