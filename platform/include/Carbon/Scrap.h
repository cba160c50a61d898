/* Scrap.h - the clipboard ("scrap") as the toolbox gives it to panes: the current scrap
 * and its Unicode text flavor. */
#ifndef PLATFORM_SCRAP_H
#define PLATFORM_SCRAP_H

#include <Carbon/MacTypes.h>

CF_EXTERN_C_BEGIN

typedef struct OpaqueScrapRef* ScrapRef;
typedef FourCharCode ScrapFlavorType;

/* UTF-16 text in the native byte order, without a byte-order mark. */
enum { kScrapFlavorTypeUnicode = 'utxt' };
enum { noScrapErr = -100, noTypeErr = -102 };

/* 'GetCurrentScrap()' - The scrap as it is now; paramErr for a null argument. */
CF_EXPORT OSStatus GetCurrentScrap(ScrapRef* scrap);
/* 'GetScrapFlavorSize()' - The byte count of a flavor; noTypeErr when the scrap holds none. */
CF_EXPORT OSStatus GetScrapFlavorSize(ScrapRef scrap, ScrapFlavorType flavorType, Size* byteCount);
/* 'GetScrapFlavorData()' - Copy up to *byteCount bytes of a flavor into destination;
 * *byteCount becomes the count copied. noTypeErr when the scrap holds no such flavor. */
CF_EXPORT OSStatus GetScrapFlavorData(ScrapRef scrap, ScrapFlavorType flavorType, Size* byteCount,
                                      void* destination);

CF_EXTERN_C_END

#endif
