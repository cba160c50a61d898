/*
 * Resources.h - resource files: the current file and the chain searched for templates.
 * A bundle's resource file is opened with CFBundleOpenBundleResourceMap. Templates are
 * found in the current file and in the files opened before it, never in later ones.
 */
#ifndef PLATFORM_RESOURCES_H
#define PLATFORM_RESOURCES_H

#include <Carbon/MacTypes.h>

CF_EXTERN_C_BEGIN

enum {
  resFNotFound = -193,
  resNotFound = -192,
  mapReadErr = -199,
  kResFileNotOpened = -1,
  kSystemResFile = 0
};

/* 'CurResFile()' - Reference number of the current resource file (0, the system file, at start). */
CF_EXPORT SInt16 CurResFile(void);
/* 'UseResFile()' - Make refNum current; an unknown number sets ResError to resFNotFound and changes nothing.
 */
CF_EXPORT void UseResFile(SInt16 refNum);
/* 'ResError()' - Status of the last resource call. */
CF_EXPORT OSErr ResError(void);

CF_EXTERN_C_END

#endif
