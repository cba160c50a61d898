/*
 * CFBundle.h - bundles: a folder with Contents/Info.plist, Contents/Linux/<executable>,
 * Contents/Resources/<name>.rsrc and Contents/Resources/<Language>.lproj/<table>.strings.
 */
#ifndef PLATFORM_CFBUNDLE_H
#define PLATFORM_CFBUNDLE_H

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFBase.h>
#include <CoreFoundation/CFDictionary.h>
#include <CoreFoundation/CFURL.h>

CF_EXTERN_C_BEGIN

typedef struct __CFBundle* CFBundleRef;
typedef SInt16 ResFileRefNum;

CF_EXPORT CFTypeID CFBundleGetTypeID(void);
/* 'CFBundleCreate()' - Open the bundle at bundleURL (a folder with Contents/Info.plist);
 * null when it is missing or its Info.plist is malformed. Creating the same folder twice
 * gives the same bundle object, retained. */
CF_EXPORT CFBundleRef CFBundleCreate(CFAllocatorRef allocator, CFURLRef bundleURL);
/* 'CFBundleGetBundleWithIdentifier()' - A bundle that this process created (borrowed). */
CF_EXPORT CFBundleRef CFBundleGetBundleWithIdentifier(CFStringRef bundleID);
CF_EXPORT CFStringRef CFBundleGetIdentifier(CFBundleRef bundle);
CF_EXPORT CFDictionaryRef CFBundleGetInfoDictionary(CFBundleRef bundle);
CF_EXPORT CFTypeRef CFBundleGetValueForInfoDictionaryKey(CFBundleRef bundle, CFStringRef key);
CF_EXPORT CFURLRef CFBundleCopyBundleURL(CFBundleRef bundle);
CF_EXPORT CFURLRef CFBundleCopyExecutableURL(CFBundleRef bundle);
CF_EXPORT CFURLRef CFBundleCopyResourcesDirectoryURL(CFBundleRef bundle);

/* Executable loading (dlopen of Contents/Linux/<CFBundleExecutable>.so, RTLD_LOCAL) and
 * symbol lookup. Loading twice is harmless; unloading is refused while one of the
 * bundle's plug-in factories has live instances. */
CF_EXPORT Boolean CFBundleLoadExecutable(CFBundleRef bundle);
/* Like CFBundleLoadExecutable; on failure *error (when not null) receives a new string
 * saying why (the loader's message). */
CF_EXPORT Boolean CFBundleLoadExecutableAndReturnError(CFBundleRef bundle, CFStringRef* error);
CF_EXPORT Boolean CFBundleIsExecutableLoaded(CFBundleRef bundle);
CF_EXPORT void CFBundleUnloadExecutable(CFBundleRef bundle);
/* Loads the executable if needed; null when it will not load or lacks the function. */
CF_EXPORT void* CFBundleGetFunctionPointerForName(CFBundleRef bundle, CFStringRef functionName);

/* 'CFBundleCopyLocalizedString()' - The translation of key from tableName (null: the
 * default table "Localizable") in the first of the host's preferred languages that the
 * bundle has, the development language last; value (or key when value is null) when no
 * table has it. New string. */
CF_EXPORT CFStringRef CFBundleCopyLocalizedString(CFBundleRef bundle, CFStringRef key, CFStringRef value,
                                                  CFStringRef tableName);
#define CFCopyLocalizedStringFromTableInBundle(key, tbl, bundle, comment) \
  CFBundleCopyLocalizedString((bundle), (key), (key), (tbl))

/* 'CFBundleOpenBundleResourceMap()' - Open the bundle's control templates
 * (Contents/Resources/<executable name>.rsrc) and make them the current resource file;
 * returns its reference number, or -1 when there is none (ResError tells why). */
CF_EXPORT ResFileRefNum CFBundleOpenBundleResourceMap(CFBundleRef bundle);
CF_EXPORT void CFBundleCloseBundleResourceMap(CFBundleRef bundle, ResFileRefNum refNum);

CF_EXTERN_C_END

#endif
