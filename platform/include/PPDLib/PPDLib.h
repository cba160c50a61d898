/*
 * PPDLib.h - the system PPD library's index lookups over an opened CUPS PPD.
 *
 * Main strings are the PPD's option keywords in file order (index 0 is the first);
 * option strings are the choice keywords of all options, flattened in the same order.
 */
#ifndef PLATFORM_PPDLIB_H
#define PLATFORM_PPDLIB_H

#include <CoreFoundation/CFBase.h>

CF_EXTERN_C_BEGIN

typedef struct PPDContextViel* PPDContext;
typedef SInt16 Mindex;
typedef SInt16 Oindex;
typedef SInt16 Tindex;
typedef SInt16 Pindex;

/* 'PPDContextCreateWithCUPSPPD()' - A context over ppd (a ppd_file_t* the caller keeps
 * open for the context's life); null when ppd is null or memory runs out. */
CF_EXPORT PPDContext PPDContextCreateWithCUPSPPD(void* ppd);
CF_EXPORT void PPDContextDispose(PPDContext context);
/* Fill buffer (256 bytes) with a length-prefixed string, in the system encoding; an
 * index out of range gives the empty string and paramErr. */
CF_EXPORT OSStatus ppdGetMainString(PPDContext context, Mindex mainIndex, StringPtr buffer);
CF_EXPORT OSStatus ppdGetOptionString(PPDContext context, Oindex optionIndex, StringPtr buffer);

CF_EXTERN_C_END

#endif
