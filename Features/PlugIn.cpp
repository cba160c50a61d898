// PlugIn.cpp - the exported factory, the instance's identity protocol and the
// dialog-extension interface object of the Printer Features pane.
#include <cfref/CFRef.h>

#include <new>

#include "FeaturesContext.h"

namespace features {
namespace {

using cf::CFRef;

// The factory instance: registered with the plug-in mechanism while it has holders.
struct Instance {
  IUnknownVTbl* vtable;
  CFRef<CFUUIDRef> factoryID;
  ULONG holders = 1;
};

// The interface object: a shared, constant table and its own holder count.
struct Interface {
  const PlugInIntfVTable* vtable;
  UInt32 holders = 1;
};

// 'UUIDOf()' - A new identifier from its text.
CFRef<CFUUIDRef> UUIDOf(CFStringRef text) {
  return CFRef<CFUUIDRef>::adopt(CFUUIDCreateFromString(kCFAllocatorDefault, text));
}

OSStatus RetainInterface(PMPlugInHeaderInterface* obj) {
  if (obj) ++reinterpret_cast<Interface*>(obj)->holders;
  return noErr;
}

// 'ReleaseInterface()' - Clears the caller's pointer first; the last holder frees it.
OSStatus ReleaseInterface(PMPlugInHeaderInterface** objPtr) {
  if (!objPtr || !*objPtr) return noErr;
  auto* object = reinterpret_cast<Interface*>(*objPtr);
  *objPtr = nullptr;
  if (object->holders > 0 && --object->holders == 0) delete object;
  return noErr;
}

OSStatus InterfaceVersion(PMPlugInHeaderInterface*, PMPlugInAPIVersion* version) {
  if (version) *version = PMPlugInAPIVersion{1, 0, 1, 0};
  return noErr;
}

const PlugInIntfVTable kInterfaceTable = {
    {RetainInterface, ReleaseInterface, InterfaceVersion},
    Prologue,
    Initialize,
    Sync,
    GetSummaryText,
    Open,
    Close,
    Terminate,
};

ULONG AddHolder(void* obj) {
  return obj ? ++static_cast<Instance*>(obj)->holders : 0;
}

// 'RemoveHolder()' - The last holder unregisters and frees the instance.
ULONG RemoveHolder(void* obj) {
  auto* instance = static_cast<Instance*>(obj);
  if (!instance || instance->holders == 0) return 0;
  if (--instance->holders > 0) return instance->holders;
  CFPlugInRemoveInstanceForFactory(instance->factoryID.get());
  delete instance;
  return 0;
}

// 'Query()' - The instance for IUnknown, a new interface object for the dialog-extension
// interface, else E_NOINTERFACE with null.
HRESULT Query(void* obj, REFIID iID, LPVOID* answer) {
  if (!answer) return E_NOINTERFACE;
  *answer = nullptr;
  auto requested = CFRef<CFUUIDRef>::adopt(CFUUIDCreateFromUUIDBytes(kCFAllocatorDefault, iID));
  if (!requested) return E_NOINTERFACE;
  if (obj && CFEqual(requested.get(), IUnknownUUID)) {
    AddHolder(obj);
    *answer = obj;
    return S_OK;
  }
  CFRef<CFUUIDRef> dialogExtension = UUIDOf(CFSTR(kDialogExtensionIntfIDStr));
  if (!dialogExtension || !CFEqual(requested.get(), dialogExtension.get())) return E_NOINTERFACE;
  // Without memory the answer is a null interface, still S_OK, as the printing system expects.
  *answer = new (std::nothrow) Interface{&kInterfaceTable};
  return S_OK;
}

IUnknownVTbl kInstanceTable = {nullptr, Query, AddHolder, RemoveHolder};

}  // namespace
}  // namespace features

extern "C" {
// 'KorvaneFeaturesPluginFactory()' - A new, registered factory instance for the
// dialog-extension type; null for any other type or without memory.
__attribute__((visibility("default"))) void* KorvaneFeaturesPluginFactory(CFAllocatorRef,
                                                                          CFUUIDRef reqTypeID) {
  using namespace features;
  CFRef<CFUUIDRef> typeID = UUIDOf(CFSTR(kDialogExtensionTypeIDStr));
  CFRef<CFUUIDRef> factoryID = UUIDOf(CFSTR(kFeaturesFactoryIDStr));
  if (!typeID || !factoryID || !reqTypeID || !CFEqual(reqTypeID, typeID.get())) return nullptr;
  auto* instance = new (std::nothrow) Instance{&kInstanceTable, factoryID};
  if (!instance) return nullptr;
  CFPlugInAddInstanceForFactory(instance->factoryID.get());
  return instance;
}
}
