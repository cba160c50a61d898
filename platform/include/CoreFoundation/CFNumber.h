/*
 * CFNumber.h - immutable number objects.
 */
#ifndef PLATFORM_CFNUMBER_H
#define PLATFORM_CFNUMBER_H

#include <CoreFoundation/CFBase.h>

CF_EXTERN_C_BEGIN

typedef const struct __CFNumber* CFNumberRef;

typedef CFIndex CFNumberType;
enum {
  kCFNumberSInt8Type = 1,
  kCFNumberSInt16Type = 2,
  kCFNumberSInt32Type = 3,
  kCFNumberSInt64Type = 4,
  kCFNumberFloat32Type = 5,
  kCFNumberFloat64Type = 6,
  kCFNumberCharType = 7,
  kCFNumberShortType = 8,
  kCFNumberIntType = 9,
  kCFNumberLongType = 10,
  kCFNumberLongLongType = 11,
  kCFNumberFloatType = 12,
  kCFNumberDoubleType = 13,
  kCFNumberCFIndexType = 14
};

CF_EXPORT CFTypeID CFNumberGetTypeID(void);
/* 'CFNumberCreate()' - New number of theType read from valuePtr; null for an unknown type. */
CF_EXPORT CFNumberRef CFNumberCreate(CFAllocatorRef allocator, CFNumberType theType, const void* valuePtr);
/* 'CFNumberGetType()' - The type the number was created with. */
CF_EXPORT CFNumberType CFNumberGetType(CFNumberRef number);
/* 'CFNumberGetValue()' - Writes the value as theType; false when the conversion was lossy. */
CF_EXPORT Boolean CFNumberGetValue(CFNumberRef number, CFNumberType theType, void* valuePtr);
CF_EXPORT Boolean CFNumberIsFloatType(CFNumberRef number);

CF_EXTERN_C_END

#endif
