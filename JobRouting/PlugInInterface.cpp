// PlugInInterface.cpp - the interface object handed out for the dialog-extension interface.
#include "PlugInInterface.h"

#include "PaneEntries.h"
#include "PaneMemory.h"

// Builds the reference-counted object through which the dialog reaches the pane's entries.
// Creation allocates the object and its table separately and sets the count to 1; Retain raises
// the count, and Release lowers it and frees both records at 0. The status is noErr on every path,
// so a caller learns of an allocation failure only from the null left in its pointer.
OSStatus CreatePlugInInterface(PlugInIntf** objPtr) {
  if (!objPtr) return noErr;
  *objPtr = nullptr;

  // The object and its table; without memory for either, nothing is handed out.
  auto* object =
      static_cast<JobRoutingPlugInInterface*>(PaneAllocateZeroed(sizeof(JobRoutingPlugInInterface)));
  if (!object) return noErr;
  auto* table = static_cast<PlugInIntfVTable*>(PaneAllocateZeroed(sizeof(PlugInIntfVTable)));
  if (!table) {
    PaneFree(object);
    return noErr;
  }
  object->refCount = 1;
  table->plugInHeader.Retain = Retain;
  table->plugInHeader.Release = Release;
  table->plugInHeader.GetAPIVersion = GetAPIVersion;
  table->Prologue = Prologue;
  table->Initialize = Initialize;
  table->Sync = Sync;
  table->GetSummaryText = GetSummaryText;
  table->Open = Open;
  table->Close = Close;
  table->Terminate = Terminate;
  object->vtable = table;
  *objPtr = reinterpret_cast<PlugInIntf*>(object);
  return noErr;
}

OSStatus Retain(PMPlugInHeaderInterface* obj) {
  if (obj) ++reinterpret_cast<JobRoutingPlugInInterface*>(obj)->refCount;
  return noErr;
}

OSStatus Release(PMPlugInHeaderInterface** objPtr) {
  if (!objPtr || !*objPtr) return noErr;
  auto* object = reinterpret_cast<JobRoutingPlugInInterface*>(*objPtr);
  *objPtr = nullptr;
  // Testing for a positive count first keeps the unsigned count from wrapping below 0. From 2 the
  // object survives with count 1; from 1 the table is freed first, while the object still holds
  // its address.
  if (object->refCount > 0 && --object->refCount == 0) {
    PaneFree(object->vtable);
    PaneFree(object);
  }
  return noErr;
}

OSStatus GetAPIVersion(PMPlugInHeaderInterface* /*obj*/, PMPlugInAPIVersion* versionPtr) {
  if (versionPtr) {
    versionPtr->buildVersionMajor = 1;
    versionPtr->buildVersionMinor = 0;
    versionPtr->baseVersionMajor = 1;
    versionPtr->baseVersionMinor = 0;
  }
  return noErr;
}
