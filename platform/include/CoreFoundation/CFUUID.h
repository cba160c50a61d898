/*
 * CFUUID.h - 128-bit identifiers.
 */
#ifndef PLATFORM_CFUUID_H
#define PLATFORM_CFUUID_H

#include <CoreFoundation/CFBase.h>

/* Converts 128-bit identifiers between opaque CF objects, sixteen raw bytes and canonical text.
   The Create calls hand the caller a reference to release, while the constant lookup hands out one
   that must not be released. */
CF_EXTERN_C_BEGIN

typedef const struct __CFUUID* CFUUIDRef;

/* Bytes stand in text order, whatever the machine's endianness: for "BDB091F4-E57F-...", byte0 is
   0xBD, byte3 is 0xF4 and byte4 is 0xE5. With only UInt8 members there is no padding, so the
   struct is exactly 16 bytes. */
typedef struct {
  UInt8 byte0, byte1, byte2, byte3, byte4, byte5, byte6, byte7;
  UInt8 byte8, byte9, byte10, byte11, byte12, byte13, byte14, byte15;
} CFUUIDBytes;

CF_EXPORT CFTypeID CFUUIDGetTypeID(void);
/* 'CFUUIDCreateFromString()' - From "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX"; null when malformed. */
CF_EXPORT CFUUIDRef CFUUIDCreateFromString(CFAllocatorRef alloc, CFStringRef uuidStr);
CF_EXPORT CFUUIDRef CFUUIDCreateFromUUIDBytes(CFAllocatorRef alloc, CFUUIDBytes bytes);
/* All sixteen arguments share one type, so a swapped pair compiles silently and yields a different
   identifier. */
CF_EXPORT CFUUIDRef CFUUIDCreateWithBytes(CFAllocatorRef alloc, UInt8 byte0, UInt8 byte1, UInt8 byte2,
                                          UInt8 byte3, UInt8 byte4, UInt8 byte5, UInt8 byte6, UInt8 byte7,
                                          UInt8 byte8, UInt8 byte9, UInt8 byte10, UInt8 byte11, UInt8 byte12,
                                          UInt8 byte13, UInt8 byte14, UInt8 byte15);
/* 'CFUUIDGetConstantUUIDWithBytes()' - One immortal object per byte pattern; never released. */
CF_EXPORT CFUUIDRef CFUUIDGetConstantUUIDWithBytes(CFAllocatorRef alloc, UInt8 byte0, UInt8 byte1,
                                                   UInt8 byte2, UInt8 byte3, UInt8 byte4, UInt8 byte5,
                                                   UInt8 byte6, UInt8 byte7, UInt8 byte8, UInt8 byte9,
                                                   UInt8 byte10, UInt8 byte11, UInt8 byte12, UInt8 byte13,
                                                   UInt8 byte14, UInt8 byte15);
/* Returned by value, so the bytes stay usable after uuid is released. */
CF_EXPORT CFUUIDBytes CFUUIDGetUUIDBytes(CFUUIDRef uuid);
/* Upper-case canonical text (new string). */
CF_EXPORT CFStringRef CFUUIDCreateString(CFAllocatorRef alloc, CFUUIDRef uuid);

CF_EXTERN_C_END

#endif
