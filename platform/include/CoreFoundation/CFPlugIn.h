/*
 * CFPlugIn.h - plug-ins: bundles whose Info.plist declares factories (CFPlugInFactories:
 * factory UUID -> function name) and types (CFPlugInTypes: type UUID -> factory UUIDs).
 */
#ifndef PLATFORM_CFPLUGIN_H
#define PLATFORM_CFPLUGIN_H

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFBundle.h>
#include <CoreFoundation/CFUUID.h>

CF_EXTERN_C_BEGIN

typedef struct __CFBundle* CFPlugInRef;
typedef void* (*CFPlugInFactoryFunction)(CFAllocatorRef allocator, CFUUIDRef typeUUID);

/* 'CFPlugInCreate()' - The bundle at plugInURL, with its factories registered (new reference). */
CF_EXPORT CFPlugInRef CFPlugInCreate(CFAllocatorRef allocator, CFURLRef plugInURL);
CF_EXPORT CFBundleRef CFPlugInGetBundle(CFPlugInRef plugIn);
/* 'CFPlugInFindFactoriesForPlugInType()' - UUIDs of registered factories for typeUUID (new array). */
CF_EXPORT CFArrayRef CFPlugInFindFactoriesForPlugInType(CFUUIDRef typeUUID);
/* 'CFPlugInInstanceCreate()' - Load the factory's executable and call its function with
 * typeUUID; the function's result (null when the factory is unknown or will not load). */
CF_EXPORT void* CFPlugInInstanceCreate(CFAllocatorRef allocator, CFUUIDRef factoryUUID, CFUUIDRef typeUUID);

/* Live-instance bookkeeping; a plug-in's executable stays loaded while it has instances. */
CF_EXPORT void CFPlugInAddInstanceForFactory(CFUUIDRef factoryID);
CF_EXPORT void CFPlugInRemoveInstanceForFactory(CFUUIDRef factoryID);

CF_EXTERN_C_END

#endif
