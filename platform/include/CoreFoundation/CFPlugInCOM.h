/*
 * CFPlugInCOM.h - the COM-style identity protocol of plug-in instances.
 */
#ifndef PLATFORM_CFPLUGINCOM_H
#define PLATFORM_CFPLUGINCOM_H

#include <CoreFoundation/CFPlugIn.h>

/* Defines the function table through which a host asks a plug-in instance for an interface by UUID
   and counts its holders. */
CF_EXTERN_C_BEGIN

typedef SInt32 HRESULT;
typedef UInt32 ULONG;
typedef CFUUIDBytes REFIID;

#define S_OK ((HRESULT)0)
/* As a signed 32-bit value this is negative, so a test for results below zero catches it. */
#define E_NOINTERFACE ((HRESULT)0x80000004)

/* Member order is the binary layout; a larger table starting with this macro can be used as
   IUnknownVTbl. */
#define IUNKNOWN_C_GUTS                                                  \
  void* _reserved;                                                       \
  HRESULT (*QueryInterface)(void* thisPointer, REFIID iid, LPVOID* ppv); \
  ULONG (*AddRef)(void* thisPointer);                                    \
  ULONG (*Release)(void* thisPointer)

typedef struct IUnknownVTbl {
  IUNKNOWN_C_GUTS;
} IUnknownVTbl;

/* 00000000-0000-0000-C000-000000000046 */
#define IUnknownUUID                                                                                        \
  CFUUIDGetConstantUUIDWithBytes(kCFAllocatorSystemDefault, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, \
                                 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46)

CF_EXTERN_C_END

#endif
