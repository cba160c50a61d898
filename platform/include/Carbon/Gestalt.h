/* Gestalt.h - system facts: the system version and the application's text encoding. */
#ifndef PLATFORM_GESTALT_H
#define PLATFORM_GESTALT_H

#include <Carbon/MacTypes.h>

CF_EXTERN_C_BEGIN

enum { gestaltSystemVersion = 'sysv', gestaltUnknownErr = -5550, gestaltUndefSelectorErr = -5551 };
/* 'Gestalt()' - 'sysv' gives the host's system version in packed decimal (0x1030 for 10.3.0). */
CF_EXPORT OSErr Gestalt(OSType selector, SInt32* response);
/* 'GetApplicationTextEncoding()' - The host application's text encoding (0 Mac Roman, 1 Mac Japanese). */
CF_EXPORT TextEncoding GetApplicationTextEncoding(void);

CF_EXTERN_C_END

#endif
