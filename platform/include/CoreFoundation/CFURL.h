/*
 * CFURL.h - file-system locations (only what bundles and plug-ins need).
 */
#ifndef PLATFORM_CFURL_H
#define PLATFORM_CFURL_H

#include <CoreFoundation/CFBase.h>

CF_EXTERN_C_BEGIN

typedef const struct __CFURL* CFURLRef;
typedef CFIndex CFURLPathStyle;
enum { kCFURLPOSIXPathStyle = 0 };

CF_EXPORT CFTypeID CFURLGetTypeID(void);
/* 'CFURLCreateWithFileSystemPath()' - New URL for a POSIX path; null for a null or empty path. */
CF_EXPORT CFURLRef CFURLCreateWithFileSystemPath(CFAllocatorRef allocator, CFStringRef filePath,
                                                 CFURLPathStyle pathStyle, Boolean isDirectory);
/* 'CFURLCreateFromFileSystemRepresentation()' - New URL for bufLen bytes of a POSIX path. */
CF_EXPORT CFURLRef CFURLCreateFromFileSystemRepresentation(CFAllocatorRef allocator, const UInt8* buffer,
                                                           CFIndex bufLen, Boolean isDirectory);
/* 'CFURLCreateCopyAppendingPathComponent()' - New URL for url's path followed by "/" and pathComponent. */
CF_EXPORT CFURLRef CFURLCreateCopyAppendingPathComponent(CFAllocatorRef allocator, CFURLRef url,
                                                         CFStringRef pathComponent, Boolean isDirectory);
/* 'CFURLCopyFileSystemPath()' - The path (new string), without a trailing slash. */
CF_EXPORT CFStringRef CFURLCopyFileSystemPath(CFURLRef anURL, CFURLPathStyle pathStyle);
/* 'CFURLGetFileSystemRepresentation()' - The path, zero-terminated, into buffer; false when it does not fit.
 */
CF_EXPORT Boolean CFURLGetFileSystemRepresentation(CFURLRef url, Boolean resolveAgainstBase, UInt8* buffer,
                                                   CFIndex maxBufLen);

CF_EXTERN_C_END

#endif
