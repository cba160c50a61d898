/*
 * PMPrintingDialogExtensions.h - the dialog-extension protocol between the printing
 * system and a pane plug-in: identifiers, the plug-in header and the interface table.
 */
#ifndef PLATFORM_PMPRINTINGDIALOGEXTENSIONS_H
#define PLATFORM_PMPRINTINGDIALOGEXTENSIONS_H

#include <Carbon/Carbon.h>
#include <PrintCore/PMCore.h>

CF_EXTERN_C_BEGIN

#define kDialogExtensionTypeIDStr "BDB091F4-E57F-11D3-B5CC-0050E4603277"
#define kDialogExtensionIntfIDStr "A996FD7E-B738-11D3-8519-0050E4603277"

/* Pointer-sized on this platform: it carries the address of the pane's record. */
typedef uintptr_t PMPDEContext;
typedef UInt32 PMPDEFlags;
typedef SInt32 PMPDERef;

typedef struct PMPlugInAPIVersion {
  UInt32 buildVersionMajor;
  UInt32 buildVersionMinor;
  UInt32 baseVersionMajor;
  UInt32 baseVersionMinor;
} PMPlugInAPIVersion;

typedef struct PMPlugInHeaderInterface PMPlugInHeaderInterface;

typedef struct PMPlugInHeader {
  OSStatus (*Retain)(PMPlugInHeaderInterface* obj);
  OSStatus (*Release)(PMPlugInHeaderInterface** objPtr);
  OSStatus (*GetAPIVersion)(PMPlugInHeaderInterface* obj, PMPlugInAPIVersion* versionPtr);
} PMPlugInHeader;

struct PMPlugInHeaderInterface {
  const PMPlugInHeader* vtable;
};

/* The dialog-extension interface table: the plug-in header, then the seven pane entries. */
typedef struct PlugInIntfVTable {
  PMPlugInHeader plugInHeader;
  OSStatus (*Prologue)(PMPDEContext* context, OSType* creator, CFStringRef* userOptionKind,
                       CFStringRef* title, UInt32* maxH, UInt32* maxV);
  OSStatus (*Initialize)(PMPDEContext context, PMPDEFlags* flags, PMPDERef ref, ControlRef parentUserPane,
                         PMPrintSession printSession);
  OSStatus (*Sync)(PMPDEContext context, PMPrintSession printSession, Boolean syncDirection);
  OSStatus (*GetSummaryText)(PMPDEContext context, CFArrayRef* titleArray, CFArrayRef* summaryArray);
  OSStatus (*Open)(PMPDEContext context);
  OSStatus (*Close)(PMPDEContext context);
  OSStatus (*Terminate)(PMPDEContext context, OSStatus status);
} PlugInIntfVTable;

typedef struct PlugInIntf {
  PlugInIntfVTable* vtable;
} PlugInIntf;

CF_EXTERN_C_END

#endif
