// PlugInInterface.h - the dialog-extension interface object and its plug-in header entries.
#pragma once

#include <PrintCore/PMPrintingDialogExtensions.h>

// The interface object: its own table (allocated separately) and a holder count.
struct JobRoutingPlugInInterface {
  PlugInIntfVTable* vtable;
  UInt32 refCount;
};

// 'CreatePlugInInterface()' - Build one interface object with count 1 and store it, or
// null when memory runs out, through objPtr. Always 0.
OSStatus CreatePlugInInterface(PlugInIntf** objPtr);
// 'Retain()' - Add a holder to the interface object.
OSStatus Retain(PMPlugInHeaderInterface* obj);
// 'Release()' - Clear the caller's pointer, remove a holder, free table and object at 0.
OSStatus Release(PMPlugInHeaderInterface** objPtr);
// 'GetAPIVersion()' - Report version 1.0 (build and base).
OSStatus GetAPIVersion(PMPlugInHeaderInterface* obj, PMPlugInAPIVersion* versionPtr);
