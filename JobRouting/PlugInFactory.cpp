// PlugInFactory.cpp - the exported factory function and the instance's identity protocol.
#include "PlugInFactory.h"

#include <cfref/CFRef.h>

#include "PaneMemory.h"
#include "PlugInInterface.h"

namespace {

// 'CreateUUID()' - A new identifier from its text, default allocator.
cf::CFRef<CFUUIDRef> CreateUUID(const char* text) {
  cf::CFRef<CFStringRef> string = cf::CFRef<CFStringRef>::adopt(
      CFStringCreateWithCString(CFAllocatorGetDefault(), text, kCFStringEncodingASCII));
  if (!string) return {};
  return cf::CFRef<CFUUIDRef>::adopt(CFUUIDCreateFromString(CFAllocatorGetDefault(), string.get()));
}

}  // namespace

void* JobRoutingPluginFactory(CFAllocatorRef /*allocator*/, CFUUIDRef reqTypeID) {
  cf::CFRef<CFUUIDRef> typeID = CreateUUID(kDialogExtensionTypeIDStr);
  cf::CFRef<CFUUIDRef> factoryID = CreateUUID(kJobRoutingFactoryIDStr);
  if (!typeID || !factoryID || !reqTypeID || !CFEqual(reqTypeID, typeID.get())) return nullptr;

  // Allocate and fill the instance; it takes over the factory identifier.
  auto* instance = static_cast<IUnknownInstance*>(PaneAllocateZeroed(sizeof(IUnknownInstance)));
  if (!instance) return nullptr;
  instance->vtable = &instance->vtableStorage;
  instance->vtableStorage._reserved = nullptr;
  instance->vtableStorage.QueryInterface = QueryInterface;
  instance->vtableStorage.AddRef = IUnknownAddRef;
  instance->vtableStorage.Release = IUnknownRelease;
  instance->factoryID = factoryID.release();
  instance->refCount = 1;
  CFPlugInAddInstanceForFactory(instance->factoryID);
  return instance;
}

HRESULT QueryInterface(void* obj, REFIID iID, LPVOID* intfPtr) {
  if (!intfPtr) return E_NOINTERFACE;
  cf::CFRef<CFUUIDRef> requested =
      cf::CFRef<CFUUIDRef>::adopt(CFUUIDCreateFromUUIDBytes(CFAllocatorGetDefault(), iID));
  cf::CFRef<CFUUIDRef> interfaceID = CreateUUID(kDialogExtensionIntfIDStr);

  // IUnknown: the instance itself, with one more holder.
  if (obj && requested && CFEqual(requested.get(), IUnknownUUID)) {
    auto* instance = static_cast<IUnknownInstance*>(obj);
    instance->vtable->AddRef(instance);
    *intfPtr = instance;
    return S_OK;
  }
  // The dialog-extension interface: a new, independent interface object.
  if (requested && interfaceID && CFEqual(requested.get(), interfaceID.get())) {
    PlugInIntf* intf = nullptr;
    CreatePlugInInterface(&intf);
    *intfPtr = intf;
    return S_OK;
  }
  *intfPtr = nullptr;
  return E_NOINTERFACE;
}

ULONG IUnknownAddRef(void* obj) {
  if (!obj) return 0;
  auto* instance = static_cast<IUnknownInstance*>(obj);
  return ++instance->refCount;
}

ULONG IUnknownRelease(void* obj) {
  if (!obj) return 0;
  auto* instance = static_cast<IUnknownInstance*>(obj);
  if (instance->refCount == 0) return 0;
  if (--instance->refCount > 0) return instance->refCount;

  // Last holder: unregister, release the identifier and free the record. Nothing that
  // the platform raises here may escape into the plug-in mechanism.
  try {
    CFPlugInRemoveInstanceForFactory(instance->factoryID);
    CFUUIDRef factoryID = instance->factoryID;
    instance->factoryID = nullptr;
    CFRelease(factoryID);
  } catch (...) {
    if (instance->factoryID) {
      CFUUIDRef factoryID = instance->factoryID;
      instance->factoryID = nullptr;
      try {
        CFRelease(factoryID);
      } catch (...) {
      }
    }
  }
  PaneFree(instance);
  return 0;
}
