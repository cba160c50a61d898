// PlugInFactory.h - the factory instance and its identity protocol (COM-style IUnknown).
#pragma once

#include <CoreFoundation/CoreFoundation.h>

// The plug-in's own factory identifier, as declared in the bundle's Info.plist.
#define kJobRoutingFactoryIDStr "482EB5EA-3D3E-4883-8E37-0AD7E30C7E4A"

// The factory instance: its table lives inside the record.
struct IUnknownInstance {
  IUnknownVTbl* vtable;  // always &vtableStorage
  IUnknownVTbl vtableStorage;
  CFUUIDRef factoryID;  // held from creation until the instance is freed
  ULONG refCount;
};

extern "C" {
// 'JobRoutingPluginFactory()' - A new factory instance for the dialog-extension type,
// registered with the plug-in mechanism; null for any other type or without memory.
__attribute__((visibility("default"))) void* JobRoutingPluginFactory(CFAllocatorRef allocator,
                                                                     CFUUIDRef reqTypeID);
}

// 'QueryInterface()' - The instance itself for IUnknown, a new interface object for the
// dialog-extension interface, else E_NOINTERFACE with null.
HRESULT QueryInterface(void* obj, REFIID iID, LPVOID* intfPtr);
// 'IUnknownAddRef()' - Add a holder; the new count (0 for null).
ULONG IUnknownAddRef(void* obj);
// 'IUnknownRelease()' - Remove a holder; at 0 unregister and free the instance.
ULONG IUnknownRelease(void* obj);
