/*
 * CFPropertyList.h - XML property lists: dictionaries, arrays, strings, data, numbers,
 * booleans and dates.
 */
#ifndef PLATFORM_CFPROPERTYLIST_H
#define PLATFORM_CFPROPERTYLIST_H

#include <CoreFoundation/CFBase.h>
#include <CoreFoundation/CFData.h>

CF_EXTERN_C_BEGIN

typedef CFTypeRef CFPropertyListRef;

typedef CFOptionFlags CFPropertyListMutabilityOptions;
enum {
  kCFPropertyListImmutable = 0,
  kCFPropertyListMutableContainers = 1,
  kCFPropertyListMutableContainersAndLeaves = 2
};

typedef const struct __CFDate* CFDateRef;
typedef double CFAbsoluteTime; /* seconds since 2001-01-01 00:00:00 UTC */
CF_EXPORT CFTypeID CFDateGetTypeID(void);
CF_EXPORT CFDateRef CFDateCreate(CFAllocatorRef allocator, CFAbsoluteTime at);
CF_EXPORT CFAbsoluteTime CFDateGetAbsoluteTime(CFDateRef theDate);

/* 'CFPropertyListCreateFromXMLData()' - Parse XML; null on failure, with a new error string
 * through errorString (when not null). */
CF_EXPORT CFPropertyListRef CFPropertyListCreateFromXMLData(CFAllocatorRef allocator, CFDataRef xmlData,
                                                            CFOptionFlags mutabilityOption,
                                                            CFStringRef* errorString);
/* 'CFPropertyListCreateXMLData()' - Serialise to XML; null when propertyList holds a non-plist type. */
CF_EXPORT CFDataRef CFPropertyListCreateXMLData(CFAllocatorRef allocator, CFPropertyListRef propertyList);

CF_EXTERN_C_END

#endif
