/*
 * CFBase.h - base types, reference counting and allocators of the platform layer.
 *
 * Ownership follows the create-or-copy rule: a function whose name holds "Create" or
 * "Copy" returns a new reference that the caller releases; "Get" functions return a
 * borrowed reference.
 */
#ifndef PLATFORM_CFBASE_H
#define PLATFORM_CFBASE_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define CF_EXTERN_C_BEGIN extern "C" {
#define CF_EXTERN_C_END }
#else
#define CF_EXTERN_C_BEGIN
#define CF_EXTERN_C_END
#endif

#define CF_EXPORT __attribute__((visibility("default")))

CF_EXTERN_C_BEGIN

typedef uint8_t UInt8;
typedef int8_t SInt8;
typedef uint16_t UInt16;
typedef int16_t SInt16;
typedef uint32_t UInt32;
typedef int32_t SInt32;
typedef uint64_t UInt64;
typedef int64_t SInt64;
typedef float Float32;
typedef double Float64;
typedef unsigned char Boolean;
typedef UInt16 UniChar;
typedef UInt32 UTF32Char;
typedef SInt32 OSStatus;
typedef SInt16 OSErr;
typedef UInt32 OSType;
typedef UInt32 FourCharCode;
typedef OSType ResType;
typedef unsigned char Str255[256];
typedef unsigned char* StringPtr;
typedef const unsigned char* ConstStringPtr;
typedef const unsigned char* ConstStr255Param;
typedef UInt32 ItemCount;
typedef unsigned long ByteCount;
typedef long Size;
typedef void* LPVOID;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

enum { noErr = 0, paramErr = -50, memFullErr = -108 };

typedef long CFIndex;
typedef unsigned long CFTypeID;
typedef unsigned long CFHashCode;
typedef unsigned long CFOptionFlags;
typedef const void* CFTypeRef;

typedef struct {
  CFIndex location;
  CFIndex length;
} CFRange;

/* 'CFRangeMake()' - Make a range from a location and a length. */
CF_EXPORT CFRange CFRangeMake(CFIndex location, CFIndex length);

typedef enum { kCFCompareLessThan = -1, kCFCompareEqualTo = 0, kCFCompareGreaterThan = 1 } CFComparisonResult;

enum { kCFNotFound = -1 };

typedef const struct __CFString* CFStringRef;
typedef struct __CFString* CFMutableStringRef;
typedef const struct __CFAllocator* CFAllocatorRef;

/* Allocators. kCFAllocatorDefault (null) means the default allocator. */
CF_EXPORT extern const CFAllocatorRef kCFAllocatorDefault;
CF_EXPORT extern const CFAllocatorRef kCFAllocatorSystemDefault;
CF_EXPORT extern const CFAllocatorRef kCFAllocatorMalloc;

/* 'CFAllocatorGetDefault()' - The default allocator (borrowed). */
CF_EXPORT CFAllocatorRef CFAllocatorGetDefault(void);
/* 'CFAllocatorAllocate()' - Allocate size bytes; null when out of memory. */
CF_EXPORT void* CFAllocatorAllocate(CFAllocatorRef allocator, CFIndex size, CFOptionFlags hint);
/* 'CFAllocatorReallocate()' - Memory from CFAllocatorAllocate resized to newsize bytes, its
 * content kept up to the smaller size; a null ptr allocates, a newsize of 0 gives ptr back and
 * returns null. Null when out of memory, and ptr stays as it was. */
CF_EXPORT void* CFAllocatorReallocate(CFAllocatorRef allocator, void* ptr, CFIndex newsize,
                                      CFOptionFlags hint);
/* 'CFAllocatorDeallocate()' - Give back memory from CFAllocatorAllocate. */
CF_EXPORT void CFAllocatorDeallocate(CFAllocatorRef allocator, void* ptr);

/* 'CFRetain()' - Add a holder; returns cf. cf must not be null. */
CF_EXPORT CFTypeRef CFRetain(CFTypeRef cf);
/* 'CFRelease()' - Remove a holder; the object is freed with its last holder. */
CF_EXPORT void CFRelease(CFTypeRef cf);
/* 'CFGetRetainCount()' - Number of holders (a large constant for immortal objects). */
CF_EXPORT CFIndex CFGetRetainCount(CFTypeRef cf);
/* 'CFEqual()' - Content equality; false when either is null. */
CF_EXPORT Boolean CFEqual(CFTypeRef cf1, CFTypeRef cf2);
/* 'CFHash()' - Hash consistent with CFEqual. */
CF_EXPORT CFHashCode CFHash(CFTypeRef cf);
/* 'CFGetTypeID()' - The object's type identifier. */
CF_EXPORT CFTypeID CFGetTypeID(CFTypeRef cf);
/* 'CFCopyDescription()' - A readable description (new string). */
CF_EXPORT CFStringRef CFCopyDescription(CFTypeRef cf);
/* 'CFShow()' - Write a readable description of obj and a newline to the diagnostic stream. */
CF_EXPORT void CFShow(CFTypeRef obj);

/* Booleans and the null object are immortal constants. */
typedef const struct __CFBoolean* CFBooleanRef;
CF_EXPORT extern const CFBooleanRef kCFBooleanTrue;
CF_EXPORT extern const CFBooleanRef kCFBooleanFalse;
CF_EXPORT CFTypeID CFBooleanGetTypeID(void);
CF_EXPORT Boolean CFBooleanGetValue(CFBooleanRef boolean);

CF_EXTERN_C_END

#endif
