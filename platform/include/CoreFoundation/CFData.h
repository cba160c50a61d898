/*
 * CFData.h - immutable byte buffers.
 */
#ifndef PLATFORM_CFDATA_H
#define PLATFORM_CFDATA_H

#include <CoreFoundation/CFBase.h>

CF_EXTERN_C_BEGIN

typedef const struct __CFData* CFDataRef;

CF_EXPORT CFTypeID CFDataGetTypeID(void);
/* 'CFDataCreate()' - New data holding a copy of length bytes (bytes may be null when length is 0). */
CF_EXPORT CFDataRef CFDataCreate(CFAllocatorRef allocator, const UInt8* bytes, CFIndex length);
CF_EXPORT const UInt8* CFDataGetBytePtr(CFDataRef theData);
CF_EXPORT CFIndex CFDataGetLength(CFDataRef theData);

CF_EXTERN_C_END

#endif
